#include "host/engine/engine_lua.h"
#include "host/luakit/luakit.h"
#include "src/scripting/lua_services.h"
#include "src/scripting/script_host.h"
#include "src/scripting/scripting_lua.h"

namespace shell {

namespace {
luakit::LuaFunctionRef GetTableFunction(ScriptHost& host, const std::string& table, const std::string& key) {
  return host.GetTableFunction(table, key);
}
void EchoBuffer(const luakit::LuaByteBuffer& buffer, std::optional<luakit::LuaFunctionRef> fn) {
  LuaServices::EchoBuffer(buffer, fn.value_or(luakit::LuaFunctionRef()));
}
void EchoText(const std::string& text, std::optional<luakit::LuaFunctionRef> fn) {
  LuaServices::EchoText(text, fn.value_or(luakit::LuaFunctionRef()));
}
}  // namespace

void BindScriptingLua(lua_State* L, const char* moduleName) {
  luakit::Module module(L, moduleName);
  module.Class<ScriptHost, engine::MonoBehaviour>("ScriptHost")
      .Method<&ScriptHost::StartScripts>("StartScripts")
      .Method<&ScriptHost::Restart>("Restart")
      .Method<&ScriptHost::Shutdown>("Shutdown")
      .Method<&ScriptHost::LoadScriptBundles>("LoadScriptBundles")
      .Method<&ScriptHost::RunFile>("RunFile")
      .Method<&GetTableFunction>("GetTableFunction")
      .Method<&ScriptHost::CollectGarbage>("CollectGarbage");
  module.Class<LuaServices>("LuaServices")
      .Static<&EchoBuffer>("EchoBuffer")
      .Static<&EchoText>("EchoText");
  BindLuaValueMapLua(L, moduleName);
}

}  // namespace shell
