#pragma once
// Lua exports of PlayerPrefs, scenes (SceneManager, Scene, AsyncOperation) and the asset types
// (assets, bundles, the manifest, Resources, textures, sprites, text and audio assets).

#include "host/engine/core/core_lua.h"

namespace engine::lua {

void RegisterPlayerPrefs(lua_State* L);
void RegisterScenes(lua_State* L);
void RegisterAssets(lua_State* L);

}  // namespace engine::lua
