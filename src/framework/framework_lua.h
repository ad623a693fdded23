#pragma once
// Lua exports of the framework: AppConfig (settings and constants) and AppUtil (static helpers),
// under the shell's module.

#include "host/luakit/lua_api.h"

namespace shell {

void BindFrameworkLua(lua_State* L, const char* moduleName);

}  // namespace shell
