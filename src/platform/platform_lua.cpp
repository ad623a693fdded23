/*
 * Gathers the Lua bindings of the device and SDK bridges into one call and adds getters through
 * which scripts reach the running instances. The classes go into the module itself, the getters
 * into a submodule.
 */
#include "src/platform/platform_lua.h"

#include <string>

#include "host/luakit/luakit.h"
#include "src/framework/names.h"
#include "src/platform/avatar_bridge.h"
#include "src/platform/local_notification_scheduler.h"
#include "src/platform/sdk_manager.h"
#include "src/scripting/lua_services.h"

namespace shell {

namespace {
// Each getter looks its service up by key at every call and keeps no pointer, so a script gets
// whatever is registered at that moment.
AvatarBridge* GetAvatarBridge() { return LuaServices::Get<AvatarBridge>(names::kAvatarBridgeKey); }
SdkManager* GetSdkManager() { return LuaServices::Get<SdkManager>(names::kSdkManagerKey); }
LocalNotificationScheduler* GetLocalNotificationScheduler() {
  return LuaServices::Get<LocalNotificationScheduler>(names::kLocalNotificationKey);
}
}  // namespace

void BindPlatformLua(lua_State* L, const char* moduleName) {
  BindSdkManagerLua(L, moduleName);
  BindAvatarBridgeLua(L, moduleName);
  BindLocalNotificationLua(L, moduleName);
  BindDeviceBridgesLua(L, moduleName);
  // The submodule name is built from the parent's: "shell" gives "shell.LuaServices".
  luakit::Module services(L, std::string(moduleName) + ".LuaServices");
  services.Function<&GetAvatarBridge>("GetAvatarBridge", {"The game's avatar bridge.", {"-> the AvatarBridge, or nil when the hub has none"}})
      .Function<&GetSdkManager>("GetSdkManager", {"The game's SDK manager.", {"-> the SdkManager, or nil when the hub has none"}})
      .Function<&GetLocalNotificationScheduler>("GetLocalNotificationScheduler",
                                                {"The game's notification scheduler.", {"-> the LocalNotificationScheduler, or nil when the hub has none"}});
}

}  // namespace shell
