#pragma once
// Lua exports of the launch manager under the shell's module: LaunchManager (CheckShippedFiles,
// StartUpdate, DownloadFolders, IsAnyFolderMissing, GetFoldersSize), the update message names
// (UpdateMessages.*) and the getter LuaServices.GetLaunchManager.

#include "host/luakit/lua_api.h"

namespace shell {

void BindLaunchLua(lua_State* L, const char* moduleName);

}  // namespace shell
