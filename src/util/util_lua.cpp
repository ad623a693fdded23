/*
 * Binds the utilities' Lua exports, handing each binder the same state and module name.
 */
#include "src/util/util_lua.h"

namespace shell {

void BindUtilLua(lua_State* L, const char* moduleName) {
  BindBase64CodecLua(L, moduleName);
  BindCryptoHelperLua(L, moduleName);
  BindTimerSchedulerLua(L, moduleName);
  BindSoundPlayerLua(L, moduleName);
  BindGeometryUtilLua(L, moduleName);
}

}  // namespace shell
