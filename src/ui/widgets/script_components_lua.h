#pragma once
// Lua exports of the script-facing widgets, under the shell's module:
//   LuaListAdapter       Init(fill or nil, prefab, size, count), Refill(), Clear(), ScrollTo(index),
//                        OnCell(list, index), GetCellSize(list, index), GetCount(list); scrollList
//                        (a RecycledScrollRect or nil, read and write). Init, Refill, Clear and
//                        ScrollTo take 1-based indices; OnCell and GetCellSize the list's 0-based
//                        ones.
//   ButtonAutoBinder     SetEnabled(bool)
//   ParticleSpeedSetter  SetSpeed(speed)
//   SharedConstants      the nine hub message names, read-only: BootMessage, NetMessage,
//                        UpdateBegin, UpdateProgress, UpdateList, ExtractRequest, UpdateSpeed,
//                        UpdateDone, UpdateMessage
// The engine's classes and the recycled scroll rect's exports must be bound first.

#include "host/luakit/lua_api.h"

namespace shell {

void BindLuaListAdapterLua(lua_State* L, const char* moduleName);
void BindButtonAutoBinderLua(lua_State* L, const char* moduleName);
void BindParticleSpeedSetterLua(lua_State* L, const char* moduleName);
void BindSharedConstantsLua(lua_State* L, const char* moduleName);

// All four.
void BindScriptComponentsLua(lua_State* L, const char* moduleName);

}  // namespace shell
