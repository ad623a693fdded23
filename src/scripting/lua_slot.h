#pragma once
// LuaSlot: the one holder of a Lua function that the shell bound to an engine event. Listeners
// capture the slot, not the function, so that releasing the slot drops the registry reference at
// once even while the engine still holds the listener (which then calls nothing).

#include <memory>
#include <utility>

#include "host/luakit/luakit.h"

namespace shell {

struct LuaSlot {
  luakit::LuaFunctionRef fn;

  // Bound and its state alive.
  bool live() const { return fn.valid(); }
  void Release() { fn.Dispose(); }
  // Calls the function when it is still bound; a Lua error is thrown as luakit::LuaError.
  template <class... A>
  void Call(A&&... args) const {
    if (fn.valid()) fn.Call<void>(std::forward<A>(args)...);
  }

  static std::shared_ptr<LuaSlot> Of(luakit::LuaFunctionRef fn) {
    return std::make_shared<LuaSlot>(LuaSlot{std::move(fn)});
  }
};

using LuaSlotPtr = std::shared_ptr<LuaSlot>;

}  // namespace shell
