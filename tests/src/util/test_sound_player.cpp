/*
 * Runs the sound player on a real engine with silent WAV files written to a temporary folder. The
 * fixture points the engine's data path at that folder and puts an audio source and a player on
 * one object. Clips then load from the folder's Resources directory, by relative path without the
 * extension. Engine, resource cache and player preferences are process-wide, so they are reset
 * before and after each test.
 */
#include "src/util/sound_player.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/engine/assets/player_prefs.h"
#include "host/engine/assets/resources.h"
#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/gc.h"
#include "host/engine/core/transform.h"
#include "host/engine/media/audio_source.h"
#include "host/engine/platform/application.h"
#include "src/util/names.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

// A mono 16-bit PCM WAV file of `samples` silent frames at 8 kHz.
void WriteWav(const fs::path& file, int samples) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  // The value's bytes are written as they lie in memory, and WAV numbers are little-endian, so
  // this relies on a little-endian host.
  const auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  const auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples) * 2;
  out.write("RIFF", 4);
  // The RIFF size counts what follows this field: 4 bytes for WAVE, 24 for the format chunk and 8
  // for the data header make 36. For 800 samples the data is 1600 bytes and the field holds 1636.
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);         // PCM
  u16(1);         // mono
  u32(8000);      // frequency
  u32(8000 * 2);  // bytes per second
  u16(2);         // block align
  u16(16);        // bits per sample
  out.write("data", 4);
  u32(dataBytes);
  for (int i = 0; i < samples; ++i) u16(0);
}

class SoundPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    // The test's name in the folder name keeps tests of one run out of each other's files.
    root = fs::temp_directory_path() / ("s4_sound_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Files left by an interrupted run would make clips load that a test expects to be missing.
    fs::remove_all(root);
    fs::create_directories(root);
    engine::Application::setDataPath(root.string());
    engine::Resources::Reset();
    engine::PlayerPrefs::DeleteAll();
    engine::GameObject* hub = engine::GameObject::Create("Hub");
    source = hub->AddComponent<engine::AudioSource>();
    player = hub->AddComponent<SoundPlayer>();
  }
  void TearDown() override {
    engine::Engine::Reset();
    engine::Resources::Reset();
    engine::PlayerPrefs::DeleteAll();
    engine::Application::Reset();
    fs::remove_all(root);
  }

  fs::path root;
  // Borrowed pointers to components made in SetUp; the test never deletes them.
  engine::AudioSource* source = nullptr;
  SoundPlayer* player = nullptr;
};

TEST_F(SoundPlayerTest, LoadsEachClipPathOnce) {
  const fs::path file = root / "Resources" / "music" / "theme.wav";
  WriteWav(file, 800);
  engine::AudioClip* first = player->GetClip("music/theme");
  ASSERT_NE(first, nullptr);
  // 800 frames at 8000 per second last 0.1 s.
  EXPECT_FLOAT_EQ(first->length(), 0.1f);
  EXPECT_EQ(player->FindClip("music/theme"), first);

  // The resource is gone from disk and from the resource cache: the player still has it.
  fs::remove(file);
  // With both the file and the engine's cached copy gone, the same pointer can only come from the
  // player's own store.
  engine::Resources::Reset();
  EXPECT_EQ(player->GetClip("music/theme"), first);

  // A missing clip is not cached: once the file exists it loads.
  EXPECT_EQ(player->GetClip("sfx/hit"), nullptr);
  EXPECT_EQ(player->FindClip("sfx/hit"), nullptr);
  WriteWav(root / "Resources" / "sfx" / "hit.wav", 80);
  engine::AudioClip* hit = player->GetClip("sfx/hit");
  ASSERT_NE(hit, nullptr);
  // Clips are kept per path, so a second path must not return the first clip.
  EXPECT_NE(hit, first);

  // AddClip never replaces a clip and ignores null.
  player->AddClip("sfx/hit", first);
  player->AddClip("sfx/none", nullptr);
  EXPECT_EQ(player->FindClip("sfx/hit"), hit);
  EXPECT_EQ(player->FindClip("sfx/none"), nullptr);
}

TEST_F(SoundPlayerTest, SwitchesReadFromPlayerPreferences) {
  struct Case {
    const char* what;
    bool present;
    int value;
    bool on;
  };
  // Only an absent key or the value 1 means on; 2 counts as off, so the value is not read as a
  // plain non-zero flag.
  const Case cases[] = {{"absent", false, 0, true}, {"0", true, 0, false}, {"1", true, 1, true}, {"2", true, 2, false}};
  for (const auto& c : cases) {
    for (const char* key : {names::kMusicSwitchKey, names::kEffectsSwitchKey}) {
      // Clearing both keys leaves the other switch absent, hence on, which shows that each method
      // reads its own key only.
      engine::PlayerPrefs::DeleteAll();
      if (c.present) engine::PlayerPrefs::SetInt(key, c.value);
      // Going through std::string compares the text of the keys, not their addresses.
      const bool music = std::string(key) == names::kMusicSwitchKey;
      EXPECT_EQ(player->MusicEnabled(), music ? c.on : true) << c.what << " " << key;
      EXPECT_EQ(player->EffectsEnabled(), music ? true : c.on) << c.what << " " << key;
    }
  }
}

TEST_F(SoundPlayerTest, PlayMusicKeepsStartsAndStops) {
  WriteWav(root / "Resources" / "music" / "theme.wav", 8000);  // 1 s
  WriteWav(root / "Resources" / "music" / "battle.wav", 8000);
  ASSERT_EQ(player->audioSource(), source);

  player->PlayMusic("music/theme", true);
  ASSERT_NE(source->clip(), nullptr);
  EXPECT_EQ(source->clip()->name(), "theme");
  EXPECT_TRUE(source->loop());
  EXPECT_TRUE(source->isPlaying());
  // Moves playback off zero, since otherwise a restarted clip could not be told from one that went
  // on.
  engine::Engine::Step(0.25f);
  const float position = source->time();
  EXPECT_GT(position, 0.0f);

  // The path contains the current clip's name: the music goes on, not restarted.
  player->PlayMusic("other/theme_remix", true);
  EXPECT_EQ(source->clip()->name(), "theme");
  // No step runs between the two readings, so the position must be exactly the same.
  EXPECT_FLOAT_EQ(source->time(), position);

  // Another clip replaces it and starts from the beginning.
  player->PlayMusic("music/battle", true);
  EXPECT_EQ(source->clip()->name(), "battle");
  EXPECT_FLOAT_EQ(source->time(), 0.0f);

  // Without play: stopped and cleared whatever the path, and garbage collected.
  const int collections = engine::GC::CollectionCount();
  // The path does not match the playing clip "battle", so stopping cannot depend on the path.
  player->PlayMusic("unrelated", false);
  EXPECT_EQ(source->clip(), nullptr);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(engine::GC::CollectionCount(), collections + 1);

  // A missing resource: the source runs with no clip; nothing is cached.
  player->PlayMusic("music/missing", true);
  EXPECT_EQ(source->clip(), nullptr);
  EXPECT_EQ(player->FindClip("music/missing"), nullptr);
}

TEST_F(SoundPlayerTest, PlayMusicWithoutAudioSourceRaises) {
  SoundPlayer* bare = engine::GameObject::Create("Bare")->AddComponent<SoundPlayer>();
  EXPECT_EQ(bare->audioSource(), nullptr);
  EXPECT_THROW(bare->PlayMusic("music/theme", true), std::runtime_error);
  // Stopping needs the source as much as playing does, so both values of the flag raise.
  EXPECT_THROW(bare->PlayMusic("music/theme", false), std::runtime_error);
}

TEST_F(SoundPlayerTest, EffectsFollowTheirSwitch) {
  WriteWav(root / "Resources" / "sfx" / "hit.wav", 800);
  engine::AudioClip* hit = player->GetClip("sfx/hit");
  ASSERT_NE(hit, nullptr);
  const char* kOneShot = "One shot audio";

  engine::PlayerPrefs::SetInt(names::kEffectsSwitchKey, 0);
  player->PlayClipAt(hit, {1, 2, 3});
  // This has to come before the switch is turned on: a one-shot object left from an earlier call
  // would be found here.
  EXPECT_EQ(engine::GameObject::Find(kOneShot), nullptr);

  engine::PlayerPrefs::DeleteKey(names::kEffectsSwitchKey);  // absent: on
  player->PlayClipAt(hit, {1, 2, 3});
  engine::GameObject* shot = engine::GameObject::Find(kOneShot);
  ASSERT_NE(shot, nullptr);
  auto* shotSource = shot->GetComponent<engine::AudioSource>();
  ASSERT_NE(shotSource, nullptr);
  EXPECT_TRUE(shotSource->isPlaying());
  // The effect plays on an object of its own at the given position, not on the player's source.
  EXPECT_EQ(shot->transform()->position(), engine::Vector3(1, 2, 3));
}

}  // namespace
}  // namespace shell
