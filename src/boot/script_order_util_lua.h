#pragma once
// Lua exports of the script dependency order under the shell's module: ScriptOrderUtil (its
// constructor and every operation).

#include "host/luakit/lua_api.h"

namespace shell {

void BindScriptOrderUtilLua(lua_State* L, const char* moduleName);

}  // namespace shell
