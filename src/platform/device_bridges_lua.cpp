#include "host/luakit/luakit.h"
#include "src/platform/battery_info.h"
#include "src/platform/clipboard_bridge.h"
#include "src/platform/platform_lua.h"

namespace shell {

void BindDeviceBridgesLua(lua_State* L, const char* moduleName) {
  luakit::Module module(L, moduleName);
  module.Class<BatteryInfo>("BatteryInfo").Static<&BatteryInfo::GetBatteryLevel>("GetBatteryLevel");
  module.Class<ClipboardBridge>("ClipboardBridge")
      .Static<&ClipboardBridge::SetText>("SetText")
      .Static<&ClipboardBridge::GetText>("GetText");
}

}  // namespace shell
