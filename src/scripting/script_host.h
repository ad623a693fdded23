#pragma once
// The script host owns the game's Lua virtual machine. Awake builds the loader and the state,
// opens the native modules and binds every exported type, and runs no script; StartScripts adds
// the search paths, loads the script bundles, runs the main script and its entry function and
// attaches the per-frame looper. Restart runs the scripts' shutdown hook and builds a new state.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/engine/core/object.h"
#include "host/luakit/luakit.h"
#include "src/framework/framework_behaviour.h"
#include "src/framework/script_service.h"
#include "src/scripting/script_file_loader.h"

namespace shell {

class ScriptHost : public ManagerBehaviour, public IScriptService {
 public:
  ~ScriptHost() override;

  void Awake() override;
  void OnDestroy() override;

  // Search paths, script bundles, the state's start, the main script, the looper. A missing main
  // script, a Lua error in it or a missing entry function throws (the looper is not attached).
  void StartScripts();
  void Restart();
  void Shutdown();
  void LoadScriptBundles();
  void RunFile(const std::string& fileName);

  std::optional<std::vector<luakit::LuaValue>> CallGlobalFunction(const std::string& dottedName,
                                                                  const std::vector<luakit::LuaValue>& args) override;
  luakit::LuaFunctionRef GetTableFunction(const std::string& tableName, const std::string& key) override;
  void CollectGarbage() override;
  std::size_t LuaObjectCount() const override;
  bool HasState() const override { return luaState_ && !luaState_->disposed(); }

  // The state (null before Awake and after Shutdown).
  luakit::LuaState* luaState() const { return luaState_.get(); }
  ScriptFileLoader* loader() const { return loader_.get(); }
  engine::Component* looper() const;
  // The folder LoadScriptBundles reads from (for the chosen pointer size).
  static std::string ChooseBundleFolder(int pointerSize);

 private:
  void OpenNativeLibraries();
  void OpenJsonLibrary();
  void AddScriptPaths();
  void RunMainScript();
  void AttachLooper();
  luakit::LuaState& RequireState(const char* operation) const;

  std::unique_ptr<luakit::LuaState> luaState_;
  std::unique_ptr<ScriptFileLoader> loader_;
  engine::Ref<engine::Component> looper_;
  int gcHook_ = 0;
};

}  // namespace shell
