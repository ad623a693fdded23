#pragma once
// Lua exports of the Lua host: ScriptHost and LuaServices under the shell's module. The later
// layers add their own getters to LuaServices' table (LuaServices.GetPanelHost, ...) in their
// bind functions, since only they know their component types.

#include "host/luakit/lua_api.h"

namespace shell {

void BindScriptingLua(lua_State* L, const char* moduleName);
// LuaValueMap and LuaEventForwarder (run by BindScriptingLua).
void BindLuaValueMapLua(lua_State* L, const char* moduleName);
// UiEventBinder, LongPressListener, PointerEventRelay and TrackEventKind: a binding of its own,
// run after the engine's UI exports and the kits' (their classes are its bases and arguments).
void BindUiEventBinderLua(lua_State* L, const char* moduleName);

}  // namespace shell
