/*
 * Looks up the console on its own object once, in Awake, and has it draw its window on each GUI
 * call; without a console it draws nothing.
 */
#include "src/debug/log_console_toggle.h"

#include "host/engine/core/game_object.h"
#include "host/engine/core/type_registry.h"
#include "src/debug/log_console.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(LogConsoleToggle, "LogConsoleToggle", engine::MonoBehaviour) {}

LogConsoleToggle::LogConsoleToggle() = default;
LogConsoleToggle::~LogConsoleToggle() = default;

void LogConsoleToggle::Awake() { console_ = gameObject()->GetComponent<LogConsole>(); }

void LogConsoleToggle::OnGUI() {
  if (LogConsole* console = console_.get()) console->DrawWindow();
}

}  // namespace shell
