// Lua exports of the log: engine.Debug.Log/LogWarning/LogError (any value, shown with tostring).
#include "host/engine/core/core_lua.h"
#include "host/engine/core/log.h"

namespace engine::lua {

namespace {
std::string MessageOf(lua_State* L) {
  lua_getglobal(L, "tostring");
  lua_pushvalue(L, 1);
  lua_call(L, 1, 1);
  size_t n = 0;
  const char* s = lua_tolstring(L, -1, &n);
  std::string out = s ? std::string(s, n) : std::string("nil");
  lua_pop(L, 1);
  return out;
}
template <void (*Fn)(std::string_view)>
int LogFn(lua_State* L) {
  std::string msg = MessageOf(L);
  Fn(msg);
  return 0;
}
}  // namespace

void RegisterLog(lua_State* L) {
  luakit::Module m(L, kLuaNamespace);
  m.Enum<LogType>("LogType", {{"Error", LogType::Error},
                              {"Assert", LogType::Assert},
                              {"Warning", LogType::Warning},
                              {"Log", LogType::Log},
                              {"Exception", LogType::Exception}});
  luakit::Module d(L, std::string(kLuaNamespace) + ".Debug");
  d.RawFunction("Log", &LogFn<&Debug::Log>, "(any)")
      .RawFunction("LogWarning", &LogFn<&Debug::LogWarning>, "(any)")
      .RawFunction("LogError", &LogFn<&Debug::LogError>, "(any)");
}

}  // namespace engine::lua
