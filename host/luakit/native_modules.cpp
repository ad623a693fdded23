/*
 * Opens the native modules by calling each opener as a protected call and storing its result where
 * require looks first, then lists the module in the current ApiCatalog, if there is one.
 */
#include "host/luakit/native_modules.h"

#include "host/luakit/api_catalog.h"
#include "host/luakit/stack.h"

namespace luakit {

void OpenLibrary(lua_State* L, lua_CFunction opener, const char* name, const Doc& doc) {
  const int top = lua_gettop(L);
  lua_pushcfunction(L, opener);
  lua_pushstring(L, name);
  detail::ProtectedCall(L, 1, 1);
  // The registry's _LOADED is the table scripts see as package.loaded, so require(name) returns
  // this value without asking the searchers.
  lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
  lua_pushvalue(L, -2);
  lua_setfield(L, -2, name);
  lua_settop(L, top);
  // Reached only when the opener succeeded, since ProtectedCall throws otherwise.
  if (ApiCatalog* c = ApiCatalog::Current()) {
    ApiEntry e;
    e.kind = ApiKind::Native;
    e.name = name;
    e.doc = ApiDoc::From(doc);
    c->Add(std::move(e));
  }
}

void OpenJsonLibraries(lua_State* L, const char* jsonName, const char* safeName) {
  OpenLibrary(L, &luaopen_cjson, jsonName,
              "JSON text to Lua values and back: `encode(value) -> string`, `decode(text) -> value` (raises on bad JSON).");
  // If this opener fails, the module opened before it stays loaded.
  OpenLibrary(L, &luaopen_cjson_safe, safeName,
              "The same JSON functions as `cjson`, returning nil and a message instead of raising on bad input.");
}

void OpenNativeModules(lua_State* L) {
  OpenLibrary(L, &luaopen_lpeg, "lpeg", "Parsing expression grammars: patterns built with `lpeg.P`, `lpeg.S`, `lpeg.R` and matched with `lpeg.match`.");
  OpenLibrary(L, &luaopen_bit, "bit", "Bit operations on 32-bit integers: `band`, `bor`, `bxor`, `bnot`, `lshift`, `rshift`, `arshift`, `tohex`.");
  OpenJsonLibraries(L);
}

}  // namespace luakit
