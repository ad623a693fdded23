#pragma once
// Lua exports of Application, Screen, SystemInfo (with the GC stand-in) and the touch injection.

#include "host/engine/core/core_lua.h"

namespace engine::lua {

void RegisterApplication(lua_State* L);
void RegisterSystemInfo(lua_State* L);
void RegisterInput(lua_State* L);

}  // namespace engine::lua
