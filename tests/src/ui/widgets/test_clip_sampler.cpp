// The clip sampler on a fixed frame clock: the last clip of the animator sampled over the set
// duration, one scaled world position reported per frame, and the sampler's end (its id off the
// mixer, its object gone) when the clip is over, when there is no clip, and with no duration.
// Then a Spawn through the mixer starting a sampler on the new instance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/transform.h"
#include "host/engine/media/animation_clip.h"
#include "host/engine/media/animator.h"
#include "src/ui/widgets/clip_sampler.h"
#include "src/ui/widgets/transform_behaviours.h"
#include "tests/host/engine/ui/ui_fixture.h"

namespace shell::testing {
namespace {

constexpr float kDt = 0.25f;  // exact in binary

// A clip that moves the sampled object's local x from 0 to `to` over `length` seconds.
engine::AnimationClip* MoveX(float length, float to) {
  engine::AnimationClip* clip = engine::AnimationClip::Create("MoveX");
  clip->SetCurve("", "Transform", "localPosition.x", engine::AnimationCurve::Linear(0, 0, length, to));
  return clip;
}

// A still clip that holds local x at 100 (so that a sampler playing it instead of the last
// clip shows).
engine::AnimationClip* Hold() {
  engine::AnimationClip* clip = engine::AnimationClip::Create("Hold");
  clip->SetCurve("", "Transform", "localPosition.x", engine::AnimationCurve::Linear(0, 100, 1, 100));
  return clip;
}

void GiveClips(engine::GameObject* go, std::vector<engine::AnimationClip*> clips) {
  go->AddComponent<engine::Animator>()->setRuntimeAnimatorController(
      engine::RuntimeAnimatorController::Create("Controller", std::move(clips)));
}

class ClipSamplerTest : public engine::testing::UiTest {
 protected:
  static void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) engine::Engine::Step(kDt);
  }

  // A mixer at world x = 10 moving a separate target that starts at (7, 7, 7).
  void MakeMixer() {
    target = engine::GameObject::Create("Target")->transform();
    target->setLocalPosition({7, 7, 7});
    mixer = engine::GameObject::Create("Mixer")->AddComponent<ClipOffsetMixer>();
    mixer->target = target;
    mixer->transform()->setPosition({10, 0, 0});
  }

  engine::Transform* target = nullptr;
  ClipOffsetMixer* mixer = nullptr;
};

TEST_F(ClipSamplerTest, PlaysTheLastClipOverTheDurationAndEnds) {
  struct Case {
    std::string name;
    bool animator;
    std::vector<float> lengths;  // the clips before the last hold still; the last moves x to 4
    float a, b;
    std::vector<float> reports;  // the target's x after each frame: that frame's report
  };
  const std::vector<Case> cases = {
      // x runs 0..4 over 1 s: times 0, .25, .5, .75 are sampled; the time reaches 1 in frame 4.
      {"last of two clips, 1 s", true, {1, 1}, 10000, 1000, {10, 11, 12, 13}},
      // A 4 s clip played in 2 s: the time advances 0.5 a frame, 8 frames; offsets at half scale.
      {"4 s clip in 2 s", true, {4}, 5000, 2000, {5, 5.25f, 5.5f, 5.75f, 6, 6.25f, 6.5f, 6.75f}},
      // The last clip alone, played in a quarter second: one frame.
      {"quarter second", true, {1}, 10000, 250, {10}},
      // No duration: the first frame reports the start and the time jumps to the clip's end.
      {"duration 0", true, {1}, 10000, 0, {10}},
      // No clip to play: the sampler ends in its first frame, reporting nothing.
      {"no clips", true, {}, 10000, 1000, {}},
      {"no animator", false, {}, 10000, 1000, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Engine::Reset();
    // The sampler's object comes first, so its report reaches the target in the same frame.
    engine::GameObject* go = engine::GameObject::Create("Sampled");
    if (c.animator) {
      std::vector<engine::AnimationClip*> clips;
      for (size_t i = 0; i < c.lengths.size(); ++i) {
        clips.push_back(i + 1 == c.lengths.size() ? MoveX(c.lengths[i], 4) : Hold());
      }
      GiveClips(go, clips);
    }
    auto* sampler = go->AddComponent<ClipSampler>();
    MakeMixer();
    go->transform()->SetParent(mixer->transform(), false);
    mixer->AddId(3);
    mixer->AddId(8);
    sampler->Begin(mixer, 3, c.a, c.b);
    EXPECT_TRUE(sampler->playing);
    EXPECT_EQ(sampler->clips.size(), c.animator ? c.lengths.size() : 0u);
    EXPECT_FLOAT_EQ(sampler->offsetScale, c.a / 10000);
    EXPECT_FLOAT_EQ(sampler->duration, c.b / 1000);

    engine::Ref<engine::GameObject> alive(go);
    const size_t frames = c.reports.empty() ? 1 : c.reports.size();
    for (size_t f = 0; f < frames; ++f) {
      SCOPED_TRACE("frame " + std::to_string(f + 1));
      ASSERT_TRUE(alive) << "the sampler ended early";
      EXPECT_EQ(mixer->ids, (std::vector<int>{3, 8}));
      Frame();
      if (!c.reports.empty()) {
        EXPECT_NEAR(target->localPosition().x, c.reports[f], 1e-4);
      }
    }
    // Gone in the frame in which the clip ended, its id taken off the mixer (the other one kept).
    EXPECT_FALSE(alive);
    EXPECT_EQ(mixer->ids, (std::vector<int>{8}));
    const engine::Vector3 last = target->localPosition();
    if (c.reports.empty()) {
      EXPECT_EQ(last, engine::Vector3(7, 7, 7));
    }
    Frame();
    EXPECT_EQ(target->localPosition(), last);  // nothing reported any more
    EXPECT_TRUE(logs.empty()) << logs.front();
  }
}

TEST_F(ClipSamplerTest, SpawnStartsASamplerOnTheInstance) {
  MakeMixer();
  engine::GameObject* prefab = engine::GameObject::CreateTemplate("Burst");
  GiveClips(prefab, {Hold(), MoveX(1, 4)});
  mixer->prefab = prefab;

  engine::GameObject* instance = mixer->Spawn(7, 20000, 1000);
  ASSERT_NE(instance, nullptr);
  auto* sampler = instance->GetComponent<ClipSampler>();
  ASSERT_NE(sampler, nullptr);
  EXPECT_TRUE(sampler->playing);
  EXPECT_EQ(sampler->mixer.get(), mixer);
  EXPECT_EQ(sampler->id, 7);
  EXPECT_FLOAT_EQ(sampler->offsetScale, 2);
  EXPECT_FLOAT_EQ(sampler->duration, 1);
  EXPECT_EQ(sampler->clips.size(), 2u);
  EXPECT_EQ(mixer->ids, (std::vector<int>{7}));
  EXPECT_EQ(prefab->GetComponent<ClipSampler>(), nullptr);  // the prefab itself is left alone

  // The mixer updates before the instance, so each report shows a frame later.
  engine::Ref<engine::GameObject> alive(instance);
  Frame(3);
  ASSERT_TRUE(alive);
  EXPECT_NEAR(target->localPosition().x, 2 * 11, 1e-4);  // the report at time 0.25
  Frame();
  EXPECT_FALSE(alive);
  EXPECT_TRUE(mixer->ids.empty());
  Frame();
  EXPECT_NEAR(target->localPosition().x, 2 * 13, 1e-4);  // the last report, at time 0.75
  EXPECT_TRUE(logs.empty()) << logs.front();
}

}  // namespace
}  // namespace shell::testing
