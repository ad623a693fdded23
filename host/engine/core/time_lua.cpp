// Lua exports of Time (read-only clock values, writable scale and steps).
#include "host/engine/core/core_lua.h"
#include "host/engine/core/time.h"

namespace engine::lua {

void RegisterTime(lua_State* L) {
  luakit::Module m(L, kLuaNamespace);
  m.Class<Time>("Time")
      .StaticProperty<&Time::time>("time")
      .StaticProperty<&Time::deltaTime>("deltaTime")
      .StaticProperty<&Time::unscaledTime>("unscaledTime")
      .StaticProperty<&Time::unscaledDeltaTime>("unscaledDeltaTime")
      .StaticProperty<&Time::fixedTime>("fixedTime")
      .StaticProperty<&Time::fixedDeltaTime, &Time::setFixedDeltaTime>("fixedDeltaTime")
      .StaticProperty<&Time::maximumDeltaTime, &Time::setMaximumDeltaTime>("maximumDeltaTime")
      .StaticProperty<&Time::timeScale, &Time::setTimeScale>("timeScale")
      .StaticProperty<&Time::frameCount>("frameCount")
      .StaticProperty<&Time::realtimeSinceStartup>("realtimeSinceStartup");
}

}  // namespace engine::lua
