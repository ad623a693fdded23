// Lua exports of the log: engine.Debug.Log/LogWarning/LogError (any value, shown with tostring).
#include "host/engine/core/core_lua.h"
#include "host/engine/core/log.h"

namespace engine::lua {

namespace {
// Converts the value at stack index 1 by calling the global tostring, so a __tostring metamethod
// is honoured. The explicit length keeps embedded zero bytes.
std::string MessageOf(lua_State* L) {
  lua_getglobal(L, "tostring");
  lua_pushvalue(L, 1);
  lua_call(L, 1, 1);
  size_t n = 0;
  const char* s = lua_tolstring(L, -1, &n);
  // Copied before the pop, because Lua may collect the string once it is off the stack. The
  // fallback covers a tostring that returned neither a string nor a number.
  std::string out = s ? std::string(s, n) : std::string("nil");
  lua_pop(L, 1);
  return out;
}
// The target is a template argument, so each instance is a plain function Lua can call, with no
// upvalue needed to tell the log levels apart.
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
                              {"Exception", LogType::Exception}},
                    "The kinds of log message.");
  luakit::Module d(L, std::string(kLuaNamespace) + ".Debug");
  d.RawFunction("Log", &LogFn<&Debug::Log>, "(any)",
                {"Writes a message to the log (and the console).", {"message: any value, written as tostring(message)"}})
      .RawFunction("LogWarning", &LogFn<&Debug::LogWarning>, "(any)",
                   {"Writes a warning to the log.", {"message: any value, written as tostring(message)"}})
      .RawFunction("LogError", &LogFn<&Debug::LogError>, "(any)",
                   {"Writes an error to the log.", {"message: any value, written as tostring(message)"}});
}

}  // namespace engine::lua
