// RegisterAll: every Lua export of the engine, in dependency order.
#include "host/engine/engine_lua.h"

namespace engine::lua {

void RegisterAll(lua_State* L) {
  RegisterMath(L);
  RegisterLog(L);
  RegisterTime(L);
  RegisterObjects(L);
  RegisterApplication(L);
  RegisterPlayerPrefs(L);
  RegisterScenes(L);
  RegisterWebRequests(L);
  RegisterAssets(L);
  RegisterSystemInfo(L);
  RegisterInput(L);
  RunAddedRegistrars(L);
}

}  // namespace engine::lua
