/*
 * Exports the script host and the echo services to Lua. Most entries bind members directly; the
 * wrappers adapt optional arguments or delay calls that would close the running state.
 * BindScriptingLua registers both classes and then has BindLuaValueMapLua add the value map and
 * event forwarder to the same module.
 */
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
  // The posted function runs after this one has returned and the host may be destroyed by then;
  // the reference then yields null and nothing happens.
  engine::Ref<ScriptHost> ref(&host);
  engine::Engine::Post([ref] {
    if (ScriptHost* h = ref.get()) h->Shutdown();
  });
}
void RestartFromLua(ScriptHost& host) {
  // Restart calls the scripts' shutdown hook and then destroys the state, so it needs the same
  // delay and the same check that the host still exists.
  engine::Ref<ScriptHost> ref(&host);
  engine::Engine::Post([ref] {
    if (ScriptHost* h = ref.get()) h->Restart();
  });
}
std::optional<std::vector<luakit::LuaValue>> CallGlobalFunction(ScriptHost& host, const std::string& dottedName,
                                                                std::optional<std::vector<luakit::LuaValue>> args) {
  // Omitted arguments become an empty list, because the host's method takes a list in every case.
  return host.CallGlobalFunction(dottedName, args.value_or(std::vector<luakit::LuaValue>{}));
}
void EchoBuffer(const luakit::LuaByteBuffer& buffer, std::optional<luakit::LuaFunctionRef> fn) {
  // An omitted function becomes an empty reference, which fails the valid() test in LuaServices,
  // so just the length is logged.
  LuaServices::EchoBuffer(buffer, fn.value_or(luakit::LuaFunctionRef()));
}
void EchoText(const std::string& text, std::optional<luakit::LuaFunctionRef> fn) {
  LuaServices::EchoText(text, fn.value_or(luakit::LuaFunctionRef()));
}
}  // namespace

// One call registers all four classes for one state; it has to be repeated for each new state,
// since the exports live in the state they were bound to.
void BindScriptingLua(lua_State* L, const char* moduleName) {
  luakit::Module module(L, moduleName);
  // Restart and Shutdown must stay bound to the posting wrappers: the members themselves would
  // free the state while the calling script is still on its stack.
  module.Class<ScriptHost, engine::MonoBehaviour>("ScriptHost", "The component that owns the scripts' Lua state: it loads the scripts, runs the main script and calls into Lua.")
      .Method<&ScriptHost::StartScripts>("StartScripts", "Loads the script bundles, runs the main script and starts its entry function; raises when the main script or its entry function is missing or fails.")
      .Method<&RestartFromLua>("Restart", "Closes the Lua state and starts the scripts again, at the start of the next frame (outside every Lua call).")
      .Method<&ShutdownFromLua>("Shutdown", "Closes the Lua state at the start of the next frame (outside every Lua call).")
      .Method<&ScriptHost::LoadScriptBundles>("LoadScriptBundles", "Reloads the script bundles of the folder for this device's pointer size (nothing when scripts are read as plain files).")
      .Method<&ScriptHost::RunFile>("RunFile", {"Runs a script file in the state.", {"fileName: the script's name as the loader finds it"}})
      .Method<&CallGlobalFunction>("CallGlobalFunction", {"Calls a global function by its dotted name.",
                                                          {"name: \"Table.fn\" or \"fn\"", "args?: an array of arguments", "-> an array of its results"}})
      .Method<&GetTableFunction>("GetTableFunction", {"A function stored in a global table.",
                                                      {"table: the global table's name", "key: the function's key", "-> the function, or nil"}})
      .Method<&ScriptHost::CollectGarbage>("CollectGarbage", "Runs a full Lua garbage collection.");
  // Has static functions only, so scripts call them on the class and need no object. The Get
  // template is left out, as it needs a C++ type.
  module.Class<LuaServices>("LuaServices", "The game's services as the scripts reach them, and two echo helpers for tests of the binding.")
      .Static<&EchoBuffer>("EchoBuffer", {"Calls a function with a byte buffer, then logs the buffer's length as a warning.",
                                          {"buffer: the bytes", "fn?: called as fn(buffer)"}})
      .Static<&EchoText>("EchoText", {"Logs a text and its length as a warning, then calls a function with it.",
                                      {"text: the text", "fn?: called as fn(text)"}});
  // Passing moduleName on keeps the classes together under whatever name the caller chose.
  BindLuaValueMapLua(L, moduleName);
}

}  // namespace shell
