/*
 * Keeps one volume and one pause flag for the whole program, shared by all listeners through
 * static accessors, and registers the component type.
 */
#include "host/engine/media/audio_listener.h"

#include <algorithm>

#include "host/engine/core/type_registry.h"

namespace engine {
namespace {
float gVolume = 1.0f;
bool gPause = false;
}  // namespace

float AudioListener::volume() { return gVolume; }
// Out-of-range values are clamped: 1.5 becomes 1.
void AudioListener::setVolume(float v) { gVolume = std::clamp(v, 0.0f, 1.0f); }
bool AudioListener::pause() { return gPause; }
void AudioListener::setPause(bool v) { gPause = v; }

ENGINE_REGISTER_COMPONENT(AudioListener, "AudioListener", void) { (void)t; }

}  // namespace engine
