#pragma once
// Native Lua modules linked into the kit: lua-cjson (and its protected variant, which returns
// errors instead of raising them), LPeg and LuaJIT's bit.
//
//   luakit::OpenLibrary(L, luaopen_lpeg, "lpeg");     // package.loaded.lpeg = opener("lpeg")
//   luakit::OpenJsonLibraries(L, "cjson", "cjson.safe");

#include "host/luakit/api_catalog.h"
#include "host/luakit/lua_api.h"

extern "C" {
int luaopen_cjson(lua_State* L);
int luaopen_cjson_safe(lua_State* L);
int luaopen_lpeg(lua_State* L);
}

namespace luakit {

// Calls opener(name) directly on the state and stores its result in package.loaded[name];
// leaves the stack as it was. Throws LuaError when the opener fails.
void OpenLibrary(lua_State* L, lua_CFunction opener, const char* name, const Doc& doc = {});
// cjson under jsonName, cjson.safe under safeName.
void OpenJsonLibraries(lua_State* L, const char* jsonName = "cjson", const char* safeName = "cjson.safe");
// lpeg, bit (LuaJIT's), cjson and cjson.safe under their usual names.
void OpenNativeModules(lua_State* L);

}  // namespace luakit
