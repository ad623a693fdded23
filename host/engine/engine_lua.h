#pragma once
// Lua exports of the engine, all under the global table `engine` (kLuaNamespace).
//
// RegisterAll(L) binds every engine module that has a Lua twin (the script host calls it once per
// state, after the state is created). Each module's bindings live in its `name_lua.cpp` twin and
// are reachable one by one (RegisterMath, RegisterObjects, ...).
//
// Each module folder declares its registrars in its own header (math/math_lua.h, core/core_lua.h,
// platform/platform_lua.h, assets/assets_lua.h, web/web_lua.h); this header gathers them.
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
// (luakit::ValueTraits in math/math_lua.h): fields read and write on the Lua copy; pass them back to change
// an object (t.position = v). Engine objects keep identity and read as destroyed (IsNull) once
// gone; their methods then raise a clear error.

#include "host/engine/assets/assets_lua.h"
#include "host/engine/core/core_lua.h"
#include "host/engine/math/math_lua.h"
#include "host/engine/platform/platform_lua.h"
#include "host/engine/web/web_lua.h"

namespace engine::lua {

// Every engine export, in dependency order (math, log, time, objects, application, player prefs,
// scenes, web requests, assets, system info, input injection), then the registrars added with AddRegistrar.
void RegisterAll(lua_State* L);

}  // namespace engine::lua
