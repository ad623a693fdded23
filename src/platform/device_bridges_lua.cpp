/*
 * Makes the battery and clipboard classes available to Lua as static functions, so scripts need no
 * instance. The functions are bound directly because their arguments and results are plain numbers
 * and strings; the choice of platform stays in the classes themselves.
 */
#include "host/luakit/luakit.h"
#include "src/platform/battery_info.h"
#include "src/platform/clipboard_bridge.h"
#include "src/platform/platform_lua.h"

namespace shell {

void BindDeviceBridgesLua(lua_State* L, const char* moduleName) {
  luakit::Module module(L, moduleName);
  module.Class<BatteryInfo>("BatteryInfo", "The battery's charge.")
      .Static<&BatteryInfo::GetBatteryLevel>("GetBatteryLevel", {"The battery's charge in percent (100 on desktops, 0 when it cannot be read).",
                                                                 {"-> 0 to 100"}});
  module.Class<ClipboardBridge>("ClipboardBridge", "The system clipboard.")
      .Static<&ClipboardBridge::SetText>("SetText", {"Puts a text on the clipboard.", {"text: the text"}})
      .Static<&ClipboardBridge::GetText>("GetText", {"The clipboard's text.", {"-> the text (empty when there is none)"}});
}

}  // namespace shell
