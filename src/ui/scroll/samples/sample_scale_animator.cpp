/*
 * Drives a popup's scale through a chain of coroutines in which each stage starts the next: Grow
 * awaits Hold, and Hold awaits Shrink. The stages share timer_, which holds the seconds left in
 * the current stage, so only one chain may run at a time. Show therefore stops a running chain
 * before it starts a new one from scale 0.
 */
#include "src/ui/scroll/samples/sample_scale_animator.h"

#include <algorithm>

#include "host/engine/core/time.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/math/vector3.h"
#include "src/ui/scroll/samples/sample_helpers.h"
#include "src/ui/scroll/samples/sample_names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(SampleScaleAnimator, "SampleScaleAnimator", engine::MonoBehaviour) {
  t.Field("target", &SampleScaleAnimator::target)
      .Field("label", &SampleScaleAnimator::label)
      .Field("growTime", &SampleScaleAnimator::growTime)
      .Field("holdTime", &SampleScaleAnimator::holdTime)
      .Field("shrinkTime", &SampleScaleAnimator::shrinkTime);
}

namespace {
engine::Vector3 Scale(float f) { return engine::Vector3(f, f, f); }
// Elapsed share of a stage: with total 0.2 and timer 0.05 it is 0.75. A total of 0 or less gives
// 1, which avoids the division.
float Fraction(float total, float timer) { return total > 0 ? std::clamp((total - timer) / total, 0.0f, 1.0f) : 1.0f; }
}  // namespace

SampleScaleAnimator::~SampleScaleAnimator() = default;

// Falls back to this object's own transform when no target is set.
engine::Transform* SampleScaleAnimator::Target() const {
  if (engine::Transform* t = target.get()) return t;
  return transform();
}

void SampleScaleAnimator::Start() { Target()->setLocalScale(Scale(0)); }

void SampleScaleAnimator::Show(int value) {
  std::string text = sample_names::kWinFormat;
  text += std::to_string(value);
  samples::SetText(label.get(), text);
  Target()->setLocalScale(Scale(0));
  // Without this, a second Show during a run would leave two chains counting down timer_.
  StopAllCoroutines();
  timer_ = growTime;
  StartCoroutine(Grow());
}

engine::Routine SampleScaleAnimator::Grow() {
  for (;;) {
    timer_ -= engine::Time::deltaTime();
    if (timer_ <= 0) break;
    Target()->setLocalScale(Scale(Fraction(growTime, timer_)));
    co_await nullptr;
  }
  Target()->setLocalScale(Scale(1));
  timer_ = holdTime;
  co_await Hold();
}

engine::Routine SampleScaleAnimator::Hold() {
  for (;;) {
    timer_ -= engine::Time::deltaTime();
    if (timer_ <= 0) break;
    co_await nullptr;
  }
  timer_ = shrinkTime;
  co_await Shrink();
}

engine::Routine SampleScaleAnimator::Shrink() {
  for (;;) {
    timer_ -= engine::Time::deltaTime();
    if (timer_ <= 0) break;
    Target()->setLocalScale(Scale(1 - Fraction(shrinkTime, timer_)));
    co_await nullptr;
  }
  Target()->setLocalScale(Scale(0));
}

}  // namespace shell
