// Lua exports of Time (read-only clock values, writable scale and steps).
#include "host/engine/core/core_lua.h"
#include "host/engine/core/time.h"

namespace engine::lua {

// Binds each Lua name to a static getter of Time, so a read in a script calls that getter and gets
// its current value. A property given one function has no setter; fixedDeltaTime, maximumDeltaTime
// and timeScale name a second one, so a write from a script goes through the same checks as a call
// from C++.
void RegisterTime(lua_State* L) {
  luakit::Module m(L, kLuaNamespace);
  // The values are the float getters; the AsDouble variants, the mode switch and inFixedTimeStep
  // are not bound here.
  m.Class<Time>("Time", "The frame clock: game time, real time and the time scale.")
      .StaticProperty<&Time::time>("time", "Seconds of game time at the start of this frame (scaled by timeScale).")
      .StaticProperty<&Time::deltaTime>("deltaTime", "Seconds of game time since the last frame (scaled by timeScale).")
      .StaticProperty<&Time::unscaledTime>("unscaledTime", "Seconds since the start at the start of this frame, not scaled.")
      .StaticProperty<&Time::unscaledDeltaTime>("unscaledDeltaTime", "Seconds since the last frame, not scaled.")
      .StaticProperty<&Time::fixedTime>("fixedTime", "Game time of the latest fixed step.")
      .StaticProperty<&Time::fixedDeltaTime, &Time::setFixedDeltaTime>("fixedDeltaTime", "Seconds between fixed steps (at least 0.0001; a shorter one is 0.0001).")
      .StaticProperty<&Time::maximumDeltaTime, &Time::setMaximumDeltaTime>("maximumDeltaTime", "The longest deltaTime a frame may report.")
      .StaticProperty<&Time::timeScale, &Time::setTimeScale>("timeScale", "How fast game time runs: 1 normal, 0 paused, at most 100 (a value outside 0 to 100 is refused with an error log).")
      .StaticProperty<&Time::frameCount>("frameCount", "The number of frames since the start.")
      .StaticProperty<&Time::realtimeSinceStartup>("realtimeSinceStartup", "Real seconds since the start, read now.");
}

}  // namespace engine::lua
