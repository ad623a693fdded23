#pragma once
// The entry behaviour: the shell's first own code. In Awake it copies the inspector settings into
// AppConfig, records the device identifier and restricts the engine's logger; in Start it boots
// the hub, which attaches the hub components.

#include <cstdint>
#include <string>

#include "host/engine/core/behaviour.h"

namespace shell {

class BootBehaviour : public engine::MonoBehaviour {
 public:
  // Inspector settings.
  std::string entryText;
  std::int32_t developmentSetting = 1;
  std::int32_t debugSetting = 1;
  std::int32_t modeSetting = 0;

  void Awake() override;
  void Start() override;
};

}  // namespace shell
