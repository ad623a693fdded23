// Silent audio: playback state on the engine clock.
#include <gtest/gtest.h>

#include "host/engine/assets/audio_clip.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/time.h"
#include "host/engine/core/transform.h"
#include "host/engine/media/audio_listener.h"
#include "host/engine/media/audio_source.h"
#include "tests/host/engine/core/core_test_util.h"

namespace engine {
namespace {

// Drives audio sources without sound and checks the play state they derive from the engine clock,
// which Frames steps by a count and a frame length. The fixture's clip is short enough that three
// 0.1 s frames run past its end. The tests follow the main clip, the one-shots that play beside
// it, the limits on settings, and the temporary object behind PlayClipAtPoint.
class AudioTest : public testing::CoreTest {
 protected:
  // 0.25 s at 8 kHz.
  AudioClip* Click() { return AudioClip::Create("click", 2000, 1, 8000); }
};

TEST_F(AudioTest, ClickPlaysForTheClipLengthThenStops) {
  auto* go = GameObject::Create("button");
  auto* source = go->AddComponent<AudioSource>();
  AudioClip* click = Click();
  // 2000 samples at 8000 a second last 0.25 s.
  ASSERT_FLOAT_EQ(click->length(), 0.25f);
  source->setClip(click);
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  Frames(2, 0.1f);  // 0.2 s
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.2f, 1e-4f);
  Frames(1, 0.1f);  // 0.3 s
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, PitchLoopPauseAndTimeScale) {
  auto* source = GameObject::Create("s")->AddComponent<AudioSource>();
  source->setClip(Click());
  // At double pitch the clip is still playing after one 0.1 s frame and over after the second.
  source->setPitch(2.0f);  // 0.125 s of playback
  source->Play();
  Frames(1, 0.1f);
  EXPECT_TRUE(source->isPlaying());
  Frames(1, 0.1f);
  EXPECT_FALSE(source->isPlaying());

  // Audio runs on unscaled time.
  source->setPitch(1.0f);
  // With scaled time frozen, the three frames still carry playback 0.3 s on and end the clip.
  Time::setTimeScale(0.0f);
  source->Play();
  Frames(3, 0.1f);
  EXPECT_FALSE(source->isPlaying());
  Time::setTimeScale(1.0f);

  source->setLoop(true);
  source->Play();
  Frames(4, 0.1f);
  EXPECT_TRUE(source->isPlaying());
  // Four frames make 0.4 s, and wrapping at 0.25 s leaves 0.15 s.
  EXPECT_NEAR(source->time(), 0.15f, 1e-4f);

  source->setLoop(false);
  // Play restarts a source that is already playing, so the next frame leaves it at 0.1 s and not
  // at the old 0.15 s plus 0.1 s.
  source->Play();
  Frames(1, 0.1f);
  source->Pause();
  Frames(5, 0.1f);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.1f, 1e-4f);
  // Playback goes on from 0.1 s, so two more frames reach 0.3 s and pass the end.
  source->UnPause();
  EXPECT_TRUE(source->isPlaying());
  Frames(2, 0.1f);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, OneShotsAndStop) {
  auto* source = GameObject::Create("s")->AddComponent<AudioSource>();
  AudioClip* click = Click();
  source->PlayOneShot(click, 0.5f);
  EXPECT_TRUE(source->isPlaying());
  // A one-shot counts as playing but does not take over the source's own clip.
  EXPECT_EQ(source->clip(), nullptr);
  EXPECT_EQ(source->lastOneShotClip(), click);
  // This clip lasts 1 s, so after 0.3 s only the click has ended and the count falls from 2 to 1.
  source->PlayOneShot(AudioClip::Create("long", 8000, 1, 8000));
  EXPECT_EQ(source->oneShotCount(), 2);
  Frames(3, 0.1f);
  EXPECT_EQ(source->oneShotCount(), 1);
  EXPECT_TRUE(source->isPlaying());
  // Stop ends the running one-shots too.
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->oneShotCount(), 0);

  source->PlayOneShot(nullptr);
  EXPECT_EQ(Count(LogType::Warning), 1u);
}

TEST_F(AudioTest, DisabledSourceDoesNotPlayAndSettingsClamp) {
  auto* go = GameObject::Create("s");
  auto* source = go->AddComponent<AudioSource>();
  source->setClip(Click());
  source->Play();
  source->setEnabled(false);
  EXPECT_FALSE(source->isPlaying());
  // Play on a disabled source is refused with a warning.
  source->Play();
  EXPECT_EQ(Count(LogType::Warning), 1u);
  source->setEnabled(true);
  // Play on awake starts the clip when the source becomes enabled.
  EXPECT_TRUE(source->isPlaying());

  source->setVolume(3);
  source->setPitch(-9);
  source->setSpatialBlend(2);
  source->setReverbZoneMix(5);
  EXPECT_EQ(source->volume(), 1.0f);
  EXPECT_EQ(source->pitch(), -3.0f);
  EXPECT_EQ(source->spatialBlend(), 1.0f);
  EXPECT_FLOAT_EQ(source->reverbZoneMix(), 1.1f);
  AudioListener::setVolume(-1);
  EXPECT_EQ(AudioListener::volume(), 0.0f);
  // The listener volume is static, so it is put back for the tests that follow.
  AudioListener::setVolume(1);
}

TEST_F(AudioTest, PlayClipAtPointPlaysOnceAndRemovesItsObject) {
  AudioClip* click = Click();
  AudioSource* s = AudioSource::PlayClipAtPoint(click, {1, 2, 3}, 0.5f);
  ASSERT_NE(s, nullptr);
  // The Ref reads as null once the object is destroyed, so the test can watch for its removal.
  Ref<GameObject> go = s->gameObject();
  EXPECT_EQ(go->name(), "One shot audio");
  EXPECT_EQ(go->transform()->position(), Vector3(1, 2, 3));
  EXPECT_EQ(s->spatialBlend(), 1.0f);
  EXPECT_EQ(s->volume(), 0.5f);
  EXPECT_TRUE(s->isPlaying());
  Frames(2, 0.1f);
  EXPECT_TRUE(go != nullptr);
  // The third frame passes 0.25 s, and the object goes with the finished clip.
  Frames(1, 0.1f);
  EXPECT_TRUE(go == nullptr);
  EXPECT_EQ(AudioSource::PlayClipAtPoint(nullptr, {}), nullptr);
}

}  // namespace
}  // namespace engine
