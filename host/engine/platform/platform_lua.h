#pragma once
// Lua exports of Application, Screen and SystemInfo (with the GC stand-in).

#include "host/engine/core/core_lua.h"

namespace engine::lua {

void RegisterApplication(lua_State* L);
void RegisterSystemInfo(lua_State* L);

}  // namespace engine::lua
