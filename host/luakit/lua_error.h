#pragma once
// Errors between C++ and Lua.
//   - A Lua error that reaches C++ (a protected call failed) is thrown as LuaError; what() is the
//     Lua message, traceback() the Lua stack traceback at the point of the error.
//   - A C++ exception thrown inside a bound function never crosses into Lua unconverted: the binder
//     catches std::exception and raises a Lua error carrying what().

#include <stdexcept>
#include <string>

#include "host/engine/core/log.h"

namespace luakit {

// The engine logs a caught LuaError with its traceback (engine::ErrorWithStack).
class LuaError : public std::runtime_error, public engine::ErrorWithStack {
 public:
  LuaError(const std::string& message, std::string traceback = {})
      : std::runtime_error(message), traceback_(std::move(traceback)) {}
  const std::string& traceback() const { return traceback_; }
  const std::string& stackText() const override { return traceback_; }
  // Message followed by the traceback (what the log shows).
  std::string full() const { return traceback_.empty() ? what() : std::string(what()) + "\n" + traceback_; }

 private:
  std::string traceback_;
};

}  // namespace luakit
