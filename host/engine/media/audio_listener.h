#pragma once
// AudioListener: where sound would be heard from; holds the global listener volume and pause.
#include "host/engine/core/behaviour.h"

namespace engine {

class AudioListener : public Behaviour {
 public:
  // 0..1 (clamped).
  static float volume();
  static void setVolume(float v);
  static bool pause();
  static void setPause(bool v);
};

}  // namespace engine
