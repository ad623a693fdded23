#pragma once
// Lua exports of the engine, all under the global table `engine` (kLuaNamespace).
//
// RegisterAll(L) binds every engine module that has a Lua twin (the script host calls it once per
// state, after the state is created). Each module's bindings live in its `name_lua.cpp` twin and
// are reachable one by one (RegisterMath, RegisterObjects, ...).
//
// Adding exports of another module (a twin `my_module_lua.cpp` in any library):
//
//   #include "host/engine/engine_lua.h"
//   void RegisterMyModule(lua_State* L) {
//     luakit::Module m(L, engine::lua::kLuaNamespace);          // or a namespace of your own
//     m.Class<MyComponent, engine::MonoBehaviour>("MyComponent")   // base bound first (RegisterAll)
//      .Method<&MyComponent::Play>("Play")                          // obj:Play()
//      .Property<&MyComponent::speed, &MyComponent::setSpeed>("speed")
//      .Event<&MyComponent::onDone>("onDone");                      // luakit::Event<...> member
//   }
//   engine::lua::AddRegistrar(&RegisterMyModule);   // optional: RegisterAll runs it too
//
// Value types (Vector2/3/4, Vector2Int/3Int, Quaternion, Color, Color32, Rect) are plain copies
// (luakit::ValueTraits below): fields read and write on the Lua copy; pass them back to change
// an object (t.position = v). Engine objects keep identity and read as destroyed (IsNull) once
// gone; their methods then raise a clear error.

#include <functional>

#include "host/engine/math.h"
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

void RegisterAll(lua_State* L);

// The parts (RegisterAll calls them in this order, then the added registrars).
void RegisterMath(lua_State* L);
void RegisterLog(lua_State* L);
void RegisterTime(lua_State* L);
void RegisterObjects(lua_State* L);
void RegisterApplication(lua_State* L);
void RegisterWebRequests(lua_State* L);
void RegisterAssets(lua_State* L);
void RegisterSystemInfo(lua_State* L);

// Registrars of other modules, run by RegisterAll after the engine's own (in the order added).
void AddRegistrar(std::function<void(lua_State*)> registrar);

}  // namespace engine::lua
