/*
 * Resets the logger and registers a callback on construction, then removes it on destruction, so a
 * capture covers one scope.
 */
#pragma once
// Collects the error-level messages logged while it lives.

#include <string>
#include <vector>

#include "host/engine/core/log.h"

namespace shell::test {

class LogCapture {
 public:
  LogCapture() {
    engine::Logger::Instance().Reset();
    id_ = engine::Logger::Instance().AddThreadedCallback(
        [this](std::string_view message, std::string_view, engine::LogType type) {
          if (type == engine::LogType::Error || type == engine::LogType::Exception)
            errors.emplace_back(message);
        });
  }
  ~LogCapture() { engine::Logger::Instance().RemoveThreadedCallback(id_); }
  // The callback holds `this`, and a copy would share id_ and remove the original's callback when
  // destroyed.
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> errors;

 private:
  int id_ = 0;
};

}  // namespace shell::test
