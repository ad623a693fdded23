// RegisterAll: every Lua export of the engine, in dependency order.
#include "host/engine/engine_lua.h"

#include <vector>

namespace engine::lua {

namespace {
std::vector<std::function<void(lua_State*)>>& Registrars() {
  static std::vector<std::function<void(lua_State*)>> v;
  return v;
}
}  // namespace

void AddRegistrar(std::function<void(lua_State*)> registrar) { Registrars().push_back(std::move(registrar)); }

void RegisterAll(lua_State* L) {
  RegisterMath(L);
  RegisterLog(L);
  RegisterTime(L);
  RegisterObjects(L);
  RegisterApplication(L);
  RegisterWebRequests(L);
  RegisterAssets(L);
  RegisterSystemInfo(L);
  for (auto& r : Registrars()) r(L);
}

}  // namespace engine::lua
