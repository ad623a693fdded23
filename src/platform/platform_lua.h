#pragma once
// Lua exports of the device and SDK bridges under the shell's module: SdkManager,
// AvatarBridge, LocalNotificationScheduler, BatteryInfo and ClipboardBridge, plus the getters
// LuaServices.GetAvatarBridge, GetSdkManager and GetLocalNotificationScheduler.

#include "host/luakit/lua_api.h"

namespace shell {

void BindPlatformLua(lua_State* L, const char* moduleName);

// The parts (BindPlatformLua runs them all).
void BindSdkManagerLua(lua_State* L, const char* moduleName);
void BindAvatarBridgeLua(lua_State* L, const char* moduleName);
void BindLocalNotificationLua(lua_State* L, const char* moduleName);
void BindDeviceBridgesLua(lua_State* L, const char* moduleName);

}  // namespace shell
