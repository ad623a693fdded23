#pragma once
// LogConsoleToggle: carries the engine's GUI pass to the console of its object. The console adds
// it when it opens and destroys it when it closes, so a closed console costs no GUI pass.

#include "host/engine/core/behaviour.h"

namespace shell {

class LogConsole;

class LogConsoleToggle : public engine::MonoBehaviour {
 public:
  LogConsoleToggle();
  ~LogConsoleToggle() override;

  void Awake() override;
  void OnGUI() override;

 private:
  engine::Ref<LogConsole> console_;
};

}  // namespace shell
