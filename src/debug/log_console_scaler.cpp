/*
 * Registers handlers under the console's notification names and gives the console its starting
 * size. The init handler has to run before the console loads its settings and builds its styles,
 * since a stored size replaces this one and the styles are measured from the outcome.
 */
#include "src/debug/log_console_scaler.h"

#include "host/engine/core/game_object.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/platform/screen.h"
#include "src/debug/log_console.h"
#include "src/debug/names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(LogConsoleScaler, "LogConsoleScaler", engine::MonoBehaviour) {
  t.Method(debug::kInitNotification, &LogConsoleScaler::HandleInitNotification);
  for (const char* name : {debug::kOpenNotification, debug::kCloseNotification, debug::kEntryNotification})
    t.Method(name, std::function<void(LogConsoleScaler&, const std::any&)>(
                       [](LogConsoleScaler& self, const std::any& argument) { self.HandleOtherNotifications(argument); }));
}

LogConsoleScaler::LogConsoleScaler() = default;
LogConsoleScaler::~LogConsoleScaler() = default;

void LogConsoleScaler::Bind() { console_ = gameObject()->GetComponent<LogConsole>(); }

void LogConsoleScaler::HandleInitNotification() {
  // The console initialises in its own wake, possibly before this component bound itself.
  if (!console_) Bind();
  LogConsole* console = console_.get();
  // On an object without a console there is nothing to set up.
  if (!console) return;
  console->userText = debug::kScalerUserText;
  float s = engine::Screen::width() < 1000 ? 32.0f : 48.0f;
  console->size = {s, s};
}

void LogConsoleScaler::HandleOtherNotifications(const std::any& argument) { (void)argument; }

}  // namespace shell
