// Animation clips sampled onto transforms; animator controllers' clips.
#include <gtest/gtest.h>

#include "host/engine/core/game_object.h"
#include "host/engine/core/transform.h"
#include "host/engine/media/animator.h"
#include "tests/host/engine/core/core_test_util.h"

namespace engine {
namespace {

using AnimatorTest = testing::CoreTest;

// Samples clips onto transforms and checks that a controller hands its clips back through an
// animator. Each curve names its target by a path from the sampled object: the empty path is the
// object itself and "arm" the child of that name, so one SampleAnimation call moves both.
TEST_F(AnimatorTest, SampleSetsLocalPositionFromKeyedCurves) {
  AnimationClip* clip = AnimationClip::Create("move");
  clip->SetCurve("", "Transform", "localPosition.x", AnimationCurve::Linear(0, 0, 2, 10));
  clip->SetCurve("arm", "Transform", "localPosition.y", AnimationCurve({Keyframe(0, 1), Keyframe(1, 3)}));
  // The length is the latest key time over both curves: 2 s from the x curve, against 1 s for the
  // arm.
  EXPECT_FLOAT_EQ(clip->length(), 2.0f);

  auto* go = GameObject::Create("body");
  auto* arm = GameObject::Create("arm");
  arm->transform()->SetParent(go->transform());
  go->transform()->setLocalPosition({0, 7, 0});
  // The line from 0 at 0 s to 10 at 2 s gives 10 * 0.5 / 2 = 2.5 here.
  clip->SampleAnimation(go, 0.5f);
  EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 2.5f);
  EXPECT_FLOAT_EQ(go->transform()->localPosition().y, 7.0f);  // unkeyed axes stay
  // Flat tangents: the hermite half-way value is the mean.
  EXPECT_FLOAT_EQ(arm->transform()->localPosition().y, 1.0f + 2.0f * 0.5f * 0.5f * (3 - 2 * 0.5f));
  clip->SampleAnimation(go, 99);  // clamped to the end
  EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 10.0f);
  EXPECT_FLOAT_EQ(arm->transform()->localPosition().y, 3.0f);

  // The unsupported property and the missing object are each reported in the log, which makes two
  // errors, and neither call throws.
  clip->SetCurve("", "Transform", "color.r", AnimationCurve::Linear(0, 0, 1, 1));
  clip->SampleAnimation(nullptr, 0);
  EXPECT_EQ(Count(LogType::Error), 2u);
}

TEST_F(AnimatorTest, ControllerListsItsClips) {
  AnimationClip* a = AnimationClip::Create("a");
  AnimationClip* b = AnimationClip::Create("b");
  auto* animator = GameObject::Create("x")->AddComponent<Animator>();
  EXPECT_EQ(animator->runtimeAnimatorController(), nullptr);
  animator->setRuntimeAnimatorController(RuntimeAnimatorController::Create("ctl", {a, b}));
  auto clips = animator->runtimeAnimatorController()->animationClips();
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_EQ(clips.back(), b);
  // A destroyed clip drops out of the list without the controller being set again.
  Object::DestroyImmediate(a, true);
  EXPECT_EQ(animator->runtimeAnimatorController()->animationClips().size(), 1u);
}

}  // namespace
}  // namespace engine
