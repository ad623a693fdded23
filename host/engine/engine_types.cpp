/*
 * Puts the engine's built-in types into the type registry by calling one registrar after another
 * from a single start-up function. The registrars that the registration macro generates are
 * declared here by hand, since no header included here declares them. The order of the calls is
 * free: Behaviour goes in before Component, and the registry looks a base up when it is needed.
 */
#include "host/engine/engine_types.h"

#include "host/engine/core/game_object.h"  // the media headers use it inline
#include "host/engine/core/type_registry.h"
#include "host/engine/media/animator.h"
#include "host/engine/media/audio_source.h"
#include "host/engine/media/camera.h"
#include "host/engine/media/light.h"
#include "host/engine/media/particle_system.h"
#include "host/engine/media/physics.h"
#include "host/engine/media/tilemap.h"

namespace engine {

// Defined beside each type (ENGINE_REGISTER_COMPONENT).
void ENGINE_TYPE_REGISTRAR(ScriptableObject)();
void ENGINE_TYPE_REGISTRAR(Behaviour)();
void ENGINE_TYPE_REGISTRAR(Component)();
void ENGINE_TYPE_REGISTRAR(MonoBehaviour)();
void ENGINE_TYPE_REGISTRAR(Transform)();
void ENGINE_TYPE_REGISTRAR(AudioListener)();
void ENGINE_TYPE_REGISTRAR(Collider)();

// The media types register through a static member (their fields are private).
void RegisterEngineTypes() {
  ENGINE_TYPE_REGISTRAR(ScriptableObject)();
  ENGINE_TYPE_REGISTRAR(Behaviour)();
  ENGINE_TYPE_REGISTRAR(Component)();
  ENGINE_TYPE_REGISTRAR(MonoBehaviour)();
  ENGINE_TYPE_REGISTRAR(Transform)();
  ENGINE_TYPE_REGISTRAR(AudioListener)();
  ENGINE_TYPE_REGISTRAR(Collider)();
  // A new media type needs its own line here; otherwise its registration depends on its object
  // file being linked in.
  Animator::RegisterType();
  AudioSource::RegisterType();
  BoxCollider::RegisterType();
  Camera::RegisterType();
  Light::RegisterType();
  ParticleSystem::RegisterType();
  SphereCollider::RegisterType();
  Tilemap::RegisterType();
}

}  // namespace engine
