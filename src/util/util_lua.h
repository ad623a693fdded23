#pragma once
// Lua exports of the utilities, under the shell's module:
//   Base64Codec    Instance (read-only static property); codec:Encode(bytes), codec:Decode(text),
//                  codec:DecodeToBuffer(text). Bytes and Base64 text are Lua strings.
//   CryptoHelper   RandomKey, DhExchange, DhSecret, KeyedHash64, HashKey, DesEncrypt,
//                  DesDecrypt (nil when the data or its padding is invalid), Base64Encode,
//                  Base64Decode, ToHex, BytesToText. Byte arrays are Lua strings; a 64-bit value
//                  is 8 bytes, least significant first.
//   TimerEntry     New(data, fn): an entry whose target calls the Lua function fn (no arguments)
//                  at every tick; read-only tickCount, stopped, removed, data.
//   TimerScheduler Interval (property), StartTimer, StopTimer, AddTimer, RemoveTimer, StopEntry,
//                  UnmarkEntry. Scripts reach the component through its host object
//                  (GetComponent("TimerScheduler")).
//   SoundPlayer    GetClip, MusicEnabled, EffectsEnabled, PlayMusic, PlayClipAt, AddClip, FindClip
//   GeometryUtil   Distance, MoveTowards (Vector3 or Vector2), RandomPointOnCircle,
//                  DistanceOutsideRect(halfExtents, centre, point) (three Vector2),
//                  ConvexHullXZ(array of Vector3) (sorts the given array in place, returns a new one)
//   LuaServices.GetSoundPlayer()
// Audio clips travel as engine.AudioClip: when the engine's exports of this state do not bind
// that class, it is bound here (read-only name, length, samples, channels, frequency).
// The engine's classes (MonoBehaviour, Asset, Vector2, Vector3) must be bound first.

#include "host/luakit/lua_api.h"

namespace shell {

void BindUtilLua(lua_State* L, const char* moduleName);

// The parts BindUtilLua runs, in this order.
void BindBase64CodecLua(lua_State* L, const char* moduleName);
void BindCryptoHelperLua(lua_State* L, const char* moduleName);
void BindTimerSchedulerLua(lua_State* L, const char* moduleName);
void BindSoundPlayerLua(lua_State* L, const char* moduleName);
void BindGeometryUtilLua(lua_State* L, const char* moduleName);

}  // namespace shell
