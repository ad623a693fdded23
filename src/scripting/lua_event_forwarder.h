#pragma once
// LuaEventForwarder: one integer event forwarded to a Lua function.

#include <cstdint>

#include "host/engine/core/behaviour.h"
#include "host/luakit/luakit.h"

namespace shell {

class LuaEventForwarder : public engine::MonoBehaviour {
 public:
  // Calls the callback with the value when one is set.
  void Invoke(std::int32_t value);

  luakit::LuaFunctionRef callback;
};

}  // namespace shell
