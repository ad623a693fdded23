/*
 * Keeps one process-wide list of named bind functions and runs it against a Lua state. Add must
 * precede the BindAll call that is to see the entry.
 */
#include "src/scripting/lua_bindings.h"

#include <utility>

namespace shell {

namespace {
std::vector<std::pair<std::string, LuaBindings::BindFn>>& List() {
  static auto* list = new std::vector<std::pair<std::string, LuaBindings::BindFn>>();
  return *list;
}
}  // namespace

void LuaBindings::Add(const std::string& name, BindFn fn) {
  // A replaced entry keeps its place: adding a, b, then a again still binds a before b.
  for (auto& [n, f] : List()) {
    if (n == name) {
      f = std::move(fn);
      return;
    }
  }
  List().emplace_back(name, std::move(fn));
}

void LuaBindings::BindAll(lua_State* L) {
  for (const auto& [name, fn] : List()) fn(L);
}

std::vector<std::string> LuaBindings::Names() {
  std::vector<std::string> names;
  for (const auto& [n, f] : List()) names.push_back(n);
  return names;
}

void LuaBindings::Clear() { List().clear(); }

}  // namespace shell
