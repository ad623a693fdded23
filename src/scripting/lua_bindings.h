#pragma once
// The list of Lua export functions that every new Lua state gets. Each module's *_lua.cpp twin
// offers a Bind function; the start-up layer installs the whole list once (so nothing depends on
// the linker keeping a static registrar), and the script host runs it for every state it makes.

#include <functional>
#include <string>
#include <vector>

#include "host/luakit/lua_api.h"

namespace shell {

class LuaBindings {
 public:
  using BindFn = std::function<void(lua_State* L)>;
  // Adds a bind function under a name; a second Add with the same name replaces the first.
  static void Add(const std::string& name, BindFn fn);
  // Runs every bind function in the order they were added.
  static void BindAll(lua_State* L);
  static std::vector<std::string> Names();
  static void Clear();
};

}  // namespace shell
