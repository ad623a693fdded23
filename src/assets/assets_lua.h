#pragma once
// Lua exports of the asset subsystem: BundleStore, PanelHost and SortingOrderTracker under the
// shell's module, and the getters LuaServices.GetBundleStore / GetPanelHost.

#include "host/luakit/lua_api.h"

namespace shell {

void BindAssetsLua(lua_State* L, const char* moduleName);

}  // namespace shell
