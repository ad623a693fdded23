// Lua exports of LuaValueMap and LuaEventForwarder under the shell's module.
#include "host/engine/engine_lua.h"
#include "host/luakit/luakit.h"
#include "src/scripting/lua_event_forwarder.h"
#include "src/scripting/lua_value_map.h"
#include "src/scripting/scripting_lua.h"

namespace shell {

namespace {
luakit::LuaFunctionRef OnChanged(const LuaValueMap& m) { return m.onChanged; }
void SetOnChanged(LuaValueMap& m, luakit::LuaFunctionRef fn) { m.onChanged = std::move(fn); }
luakit::LuaFunctionRef Callback(const LuaEventForwarder& f) { return f.callback; }
void SetCallback(LuaEventForwarder& f, luakit::LuaFunctionRef fn) { f.callback = std::move(fn); }
}  // namespace

void BindLuaValueMapLua(lua_State* L, const char* moduleName) {
  luakit::Module m(L, moduleName);
  m.Class<LuaValueMap, engine::MonoBehaviour>("LuaValueMap")
      .Static<&LuaValueMap::Add>("Add")
      .Method<&LuaValueMap::AddValue>("AddValue")
      .Method<&LuaValueMap::SetValue>("SetValue")
      .Method<&LuaValueMap::GetValue>("GetValue")
      .Property<&OnChanged, &SetOnChanged>("onChanged");
  m.Class<LuaEventForwarder, engine::MonoBehaviour>("LuaEventForwarder")
      .Method<&LuaEventForwarder::Invoke>("Invoke")
      .Property<&Callback, &SetCallback>("callback");
}

}  // namespace shell
