#pragma once
// Animator: holds the controller whose clips the object plays, and a playback speed. Clips are
// applied by sampling them (AnimationClip::SampleAnimation); the animator drives no state
// machine here.
#include "host/engine/core/behaviour.h"
#include "host/engine/media/animation_clip.h"

namespace engine {

class Animator : public Behaviour {
 public:
  // Registers the type by name (once; engine_types.h calls it at start-up).
  static bool RegisterType();
  RuntimeAnimatorController* runtimeAnimatorController() const { return controller_.get(); }
  void setRuntimeAnimatorController(RuntimeAnimatorController* c) { controller_ = c; }
  float speed() const { return speed_; }
  void setSpeed(float v) { speed_ = v; }

 private:
  static const bool registered_;
  Ref<RuntimeAnimatorController> controller_;
  float speed_ = 1.0f;
};

}  // namespace engine
