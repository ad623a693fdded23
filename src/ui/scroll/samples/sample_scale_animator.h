#pragma once
// SampleScaleAnimator: the slot machine's win popup. Show(value) writes the value, then grows the
// target from scale 0 to 1, holds it and shrinks it back to 0 over three set times.

#include <string>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/coroutine.h"
#include "host/engine/core/object.h"
#include "host/engine/core/transform.h"
#include "host/engine/ui/text.h"

namespace shell {

class SampleScaleAnimator : public engine::MonoBehaviour {
 public:
  ~SampleScaleAnimator() override;
  engine::Ref<engine::Transform> target;
  engine::Ref<engine::Text> label;
  float growTime = 0.2f, holdTime = 1, shrinkTime = 0.2f;

  void Start() override;
  void Show(int value);
  float timer() const { return timer_; }

 private:
  engine::Transform* Target() const;
  engine::Routine Grow();
  engine::Routine Hold();
  engine::Routine Shrink();
  float timer_ = 0;
};

}  // namespace shell
