/*
 * Caches the particle system found on its own object and passes each requested speed to that
 * system's main module.
 */
#include "src/ui/widgets/particle_speed_setter.h"

#include "host/engine/core/game_object.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/media/particle_system.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(ParticleSpeedSetter, "ParticleSpeedSetter", engine::MonoBehaviour) {}

void ParticleSpeedSetter::Awake() { particleSystem = GetComponent<engine::ParticleSystem>(); }

void ParticleSpeedSetter::SetSpeed(float speed) {
  // Looking again here also covers a call that arrives before Awake has run.
  if (!particleSystem) particleSystem = GetComponent<engine::ParticleSystem>();
  if (engine::ParticleSystem* ps = particleSystem.get()) ps->main().setSimulationSpeed(speed);
}

}  // namespace shell
