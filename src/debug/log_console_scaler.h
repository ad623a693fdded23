#pragma once
// LogConsoleScaler: the console's companion on the same object. It answers the console's four
// notifications: at initialisation it sets the user text and picks the row size for the screen
// (32 below 1000 pixels of width, else 48); the open, close and entry notifications need nothing.

#include <any>

#include "host/engine/core/behaviour.h"

namespace shell {

class LogConsole;

class LogConsoleScaler : public engine::MonoBehaviour {
 public:
  LogConsoleScaler();
  ~LogConsoleScaler() override;

  void Awake() override { Bind(); }
  void Bind();
  void HandleInitNotification();
  void HandleOtherNotifications(const std::any& argument);

 private:
  engine::Ref<LogConsole> console_;
};

}  // namespace shell
