// The registrars other modules add to RegisterAll.
#include "host/engine/core/core_lua.h"

#include <vector>

namespace engine::lua {

namespace {
std::vector<std::function<void(lua_State*)>>& Registrars() {
  static std::vector<std::function<void(lua_State*)>> v;
  return v;
}
}  // namespace

void AddRegistrar(std::function<void(lua_State*)> registrar) { Registrars().push_back(std::move(registrar)); }

void RunAddedRegistrars(lua_State* L) {
  for (auto& r : Registrars()) r(L);
}

}  // namespace engine::lua
