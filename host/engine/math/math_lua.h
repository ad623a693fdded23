#pragma once
// Lua exports of the math types: the value types (Vector2/3/4, Vector2Int/3Int, Quaternion, Color,
// Color32, Rect) travel as plain copies (luakit::ValueTraits below), and every engine export
// lives under the global table `engine` (kLuaNamespace).

#include "host/engine/math/math.h"
#include "host/luakit/luakit.h"

template <>
struct luakit::ValueTraits<engine::Vector2> {
  static constexpr bool kValue = true;
};
template <>
struct luakit::ValueTraits<engine::Vector3> {
  static constexpr bool kValue = true;
};
template <>
struct luakit::ValueTraits<engine::Vector4> {
  static constexpr bool kValue = true;
};
template <>
struct luakit::ValueTraits<engine::Vector2Int> {
  static constexpr bool kValue = true;
};
template <>
struct luakit::ValueTraits<engine::Vector3Int> {
  static constexpr bool kValue = true;
};
template <>
struct luakit::ValueTraits<engine::Quaternion> {
  static constexpr bool kValue = true;
};
template <>
struct luakit::ValueTraits<engine::Color> {
  static constexpr bool kValue = true;
};
template <>
struct luakit::ValueTraits<engine::Color32> {
  static constexpr bool kValue = true;
};
template <>
struct luakit::ValueTraits<engine::Rect> {
  static constexpr bool kValue = true;
};

namespace engine::lua {

inline constexpr const char* kLuaNamespace = "engine";

void RegisterMath(lua_State* L);

}  // namespace engine::lua
