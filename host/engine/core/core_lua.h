#pragma once
// Lua exports of the core modules (log, time, objects), and the list of registrars that other
// modules add (RegisterAll runs them after the engine's own).

#include <functional>

#include "host/engine/math/math_lua.h"

namespace engine::lua {

void RegisterLog(lua_State* L);
void RegisterTime(lua_State* L);
void RegisterObjects(lua_State* L);

// Registrars of other modules, run by RegisterAll after the engine's own (in the order added).
void AddRegistrar(std::function<void(lua_State*)> registrar);
// Runs every added registrar, in the order added.
void RunAddedRegistrars(lua_State* L);

}  // namespace engine::lua
