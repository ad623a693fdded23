#include "src/scripting/script_watchdog.h"

#include <chrono>
#include <cstdio>
#include <new>
#include <string>

#include "host/luakit/lua_api.h"
#include "host/luakit/lua_state.h"
#include "src/framework/app_config.h"
#include "src/scripting/names.h"

namespace shell {

namespace {

using Clock = std::chrono::steady_clock;

char kWatchKey;

// Kept in the state's registry (it dies with the state). Trivially destructible.
struct Watch {
  luakit::LuaState* state = nullptr;
  std::uint64_t serial = 0;  // the call seen last
  Clock::time_point started;
  double limit = 0;
  bool tripped = false;  // the hook runs at every instruction until the stopped call is over
};

Watch* WatchOf(lua_State* L) {
  lua_pushlightuserdata(L, &kWatchKey);
  lua_rawget(L, LUA_REGISTRYINDEX);
  auto* w = static_cast<Watch*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  return w;
}

// "function 'spin'", "the main chunk", "function <scripts/main.lua:3>".
std::string FunctionName(const lua_Debug& ar) {
  if (ar.name && *ar.name) return std::string("function '") + ar.name + "'";
  if (ar.what && std::string(ar.what) == "main") return "the main chunk";
  return std::string("function <") + ar.short_src + ":" + std::to_string(ar.linedefined) + ">";
}

void Hook(lua_State* L, lua_Debug*) {
  Watch* w = WatchOf(L);
  if (!w || !w->state || w->state->cppCallDepth() == 0) return;
  const Clock::time_point now = Clock::now();
  if (w->state->cppCallSerial() != w->serial) {  // a new call from the shell
    w->serial = w->state->cppCallSerial();
    w->started = now;
    w->limit = AppConfig::WatchdogSeconds;
    if (w->tripped) {
      w->tripped = false;
      lua_sethook(L, &Hook, LUA_MASKCOUNT, ScriptWatchdog::kCheckInstructions);
    }
    return;
  }
  if (!(w->limit > 0) || std::chrono::duration<double>(now - w->started).count() < w->limit) return;
  lua_Debug ar{};
  std::string where, function = "a function";
  if (lua_getstack(L, 0, &ar) && lua_getinfo(L, "Sln", &ar)) {
    if (ar.currentline > 0) where = std::string(ar.short_src) + ":" + std::to_string(ar.currentline) + ": ";
    function = FunctionName(ar);
  }
  char limit[32];
  std::snprintf(limit, sizeof limit, "%g", w->limit);
  std::string message = where + scripting::kWatchdogStopped + function + scripting::kWatchdogAfter + limit +
                        scripting::kWatchdogSetting;
  // A pcall in the script may catch the error; from now on every instruction raises it again, so
  // it climbs out of every such catch and the call ends.
  if (!w->tripped) {
    w->tripped = true;
    lua_sethook(L, &Hook, LUA_MASKCOUNT, 1);
  }
  lua_pushlstring(L, message.data(), message.size());
  lua_error(L);
}

}  // namespace

bool ScriptWatchdog::Attach(luakit::LuaState& state) {
  lua_State* L = state.L();
  if (!L || !(AppConfig::WatchdogSeconds > 0)) return false;
  luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
  lua_pushlightuserdata(L, &kWatchKey);
  auto* w = new (lua_newuserdata(L, sizeof(Watch))) Watch();
  w->state = &state;
  w->serial = state.cppCallSerial();
  lua_rawset(L, LUA_REGISTRYINDEX);
  lua_sethook(L, &Hook, LUA_MASKCOUNT, kCheckInstructions);
  return true;
}

bool ScriptWatchdog::Attached(lua_State* L) { return L && lua_gethook(L) == &Hook; }

}  // namespace shell
