#pragma once
// Lua exports of the web requests (the modern request, the form and the older WWW object).

#include "host/engine/core/core_lua.h"

namespace engine::lua {

void RegisterWebRequests(lua_State* L);

}  // namespace engine::lua
