// Lua exports of LuaValueMap and LuaEventForwarder under the shell's module.
#include "host/engine/engine_lua.h"
#include "host/luakit/luakit.h"
#include "src/scripting/lua_event_forwarder.h"
#include "src/scripting/lua_value_map.h"
#include "src/scripting/scripting_lua.h"

namespace shell {

namespace {
// Getter half of the onChanged property. The free functions here take the object as their first
// argument, which lets a plain data member be exported as a property.
luakit::LuaFunctionRef OnChanged(const LuaValueMap& m) { return m.onChanged; }
// Replaces the function held so far. SetValue looks at the member on each call, so the new
// function is used from the next SetValue on.
void SetOnChanged(LuaValueMap& m, luakit::LuaFunctionRef fn) { m.onChanged = std::move(fn); }
luakit::LuaFunctionRef Callback(const LuaEventForwarder& f) { return f.callback; }
// Invoke likewise tests the member each time, so a change takes effect at the next event.
void SetCallback(LuaEventForwarder& f, luakit::LuaFunctionRef fn) { f.callback = std::move(fn); }
}  // namespace

// BindScriptingLua calls this with its own module name, so these classes land beside ScriptHost
// and LuaServices.
void BindLuaValueMapLua(lua_State* L, const char* moduleName) {
  luakit::Module m(L, moduleName);
  // The values map itself is not exported: scripts reach the numbers through the three methods,
  // which keeps the duplicate check and the change call in force.
  m.Class<LuaValueMap, engine::MonoBehaviour>("LuaValueMap", "Named numbers kept on a game object, with a Lua function told of each change.")
      .Static<&LuaValueMap::Add>("Add", {"Adds a value map to an object.",
                                         {"gameObject?: the object (nil: nothing is added)", "onChanged: called as onChanged(name, value) after each SetValue",
                                          "-> the map, or nil for a missing object"}})
      .Method<&LuaValueMap::AddValue>("AddValue", {"Adds a named value; raises when the name is present already.", {"name: the value's name", "value: the number"}})
      .Method<&LuaValueMap::SetValue>("SetValue", {"Stores a value (adding or replacing it), then calls onChanged(name, value).",
                                                   {"name: the value's name", "value: the number"}})
      .Method<&LuaValueMap::GetValue>("GetValue", {"A value by name.", {"name: the value's name", "-> the number, or nil"}})
      .Property<&OnChanged, &SetOnChanged>("onChanged", "The function called as onChanged(name, value) after each SetValue.");
  m.Class<LuaEventForwarder, engine::MonoBehaviour>("LuaEventForwarder", "Forwards one integer event to a Lua function.")
      .Method<&LuaEventForwarder::Invoke>("Invoke", {"Calls the callback with a value when one is set.", {"value: the integer passed on"}})
      .Property<&Callback, &SetCallback>("callback", "The function called as callback(value).");
}

}  // namespace shell
