#include "host/engine/core/engine.h"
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
// Shutdown and Restart close the Lua state, which is the state the calling script runs in: asked
// from Lua they take effect at the start of the next frame, outside every Lua call.
void ShutdownFromLua(ScriptHost& host) {
  engine::Ref<ScriptHost> ref(&host);
  engine::Engine::Post([ref] {
    if (ScriptHost* h = ref.get()) h->Shutdown();
  });
}
void RestartFromLua(ScriptHost& host) {
  engine::Ref<ScriptHost> ref(&host);
  engine::Engine::Post([ref] {
    if (ScriptHost* h = ref.get()) h->Restart();
  });
}
std::optional<std::vector<luakit::LuaValue>> CallGlobalFunction(ScriptHost& host, const std::string& dottedName,
                                                                std::optional<std::vector<luakit::LuaValue>> args) {
  return host.CallGlobalFunction(dottedName, args.value_or(std::vector<luakit::LuaValue>{}));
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
      .Method<&RestartFromLua>("Restart")
      .Method<&ShutdownFromLua>("Shutdown")
      .Method<&ScriptHost::LoadScriptBundles>("LoadScriptBundles")
      .Method<&ScriptHost::RunFile>("RunFile")
      .Method<&CallGlobalFunction>("CallGlobalFunction")
      .Method<&GetTableFunction>("GetTableFunction")
      .Method<&ScriptHost::CollectGarbage>("CollectGarbage");
  module.Class<LuaServices>("LuaServices")
      .Static<&EchoBuffer>("EchoBuffer")
      .Static<&EchoText>("EchoText");
  BindLuaValueMapLua(L, moduleName);
}

}  // namespace shell
