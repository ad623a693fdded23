#pragma once
// ParticleSpeedSetter: sets the simulation speed of the particle system on its object; a system
// added after the setter woke is found at the next SetSpeed.

#include "host/engine/core/behaviour.h"
#include "host/engine/core/object.h"

namespace engine {
class ParticleSystem;
}

namespace shell {

class ParticleSpeedSetter : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::ParticleSystem> particleSystem;

  void Awake() override;
  // The main module's simulation speed (a negative speed is refused by the system, with an
  // error); nothing without a particle system on the object.
  void SetSpeed(float speed);
};

}  // namespace shell
