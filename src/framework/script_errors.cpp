/*
 * Writes script errors to the log with their own stack, and leaves other exceptions to the caller.
 */
#include "src/framework/script_errors.h"

#include <string>

#include "host/engine/core/log.h"

namespace shell {

bool ReportScriptError(const std::exception& e, std::string_view context) {
  auto* own = dynamic_cast<const engine::ErrorWithStack*>(&e);
  if (!own) return false;
  std::string stack = own->stackText();
  if (!context.empty()) {
    // An empty stack gets no leading newline.
    if (!stack.empty()) stack += "\n";
    stack += context;
  }
  engine::Logger::Instance().Write(engine::LogType::Exception, e.what(), stack);
  return true;
}

}  // namespace shell
