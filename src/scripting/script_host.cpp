/*
 * Runs the life of the Lua state, from building it to closing it. Awake makes the loader and a
 * state with its libraries and bindings, StartScripts feeds it scripts and attaches the looper,
 * and Shutdown takes everything down in reverse. Operations that need a live state go through
 * RequireState, which throws once it is gone. The loader, the state and the looper reference are
 * shared by these steps, and Restart repeats the cycle as far as Awake.
 */
#include "src/scripting/script_host.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "host/engine/core/game_object.h"
#include "host/engine/core/gc.h"
#include "host/engine/core/log.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/platform/application.h"
#include "host/lua_pb/lua_pb.h"
#include "host/luakit/lua_coroutine.h"
#include "host/luakit/lua_looper.h"
#include "src/framework/app_config.h"
#include "src/framework/app_util.h"
#include "src/scripting/lua_bindings.h"
#include "src/scripting/names.h"
#include "src/scripting/script_watchdog.h"

namespace shell {

namespace fs = std::filesystem;

ENGINE_REGISTER_COMPONENT(ScriptHost, "ScriptHost", engine::MonoBehaviour) {}

namespace {
bool EndsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  // An empty search text matches at every position, so the loop below would never end.
  if (from.empty()) return text;
  std::size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    // Continues behind the inserted text, so a replacement that contains the search text is not
    // replaced again.
    pos += to.size();
  }
  return text;
}
}  // namespace

ScriptHost::~ScriptHost() = default;

void ScriptHost::Awake() {
  // The loader's constructor makes it the current loader, so it is in place before the state is
  // created.
  loader_ = std::make_unique<ScriptFileLoader>();
  luaState_ = std::make_unique<luakit::LuaState>();
  OpenNativeLibraries();
  // Drops whatever the library openers left, so the bind functions start with an empty stack.
  lua_settop(luaState_->L(), 0);
  LuaBindings::BindAll(luaState_->L());
  luakit::RegisterCoroutines(*luaState_, this);
  ScriptWatchdog::Attach(*luaState_);
  // Shutdown leaves the hook in place, so the Awake inside Restart must not add a second one. The
  // hook reads luaState_ each time it runs and thus finds the new state.
  if (!gcHook_) {
    // The hook holds a reference instead of `this`, so it does nothing once the host is destroyed.
    engine::Ref<ScriptHost> self(this);
    gcHook_ = engine::GC::AddHook([self] {
      if (ScriptHost* host = self.get())
        if (host->luaState_) host->luaState_->Collect();
    });
  }
}

void ScriptHost::OnDestroy() {
  if (gcHook_) engine::GC::RemoveHook(gcHook_);
  gcHook_ = 0;
  Shutdown();
}

void ScriptHost::OpenNativeLibraries() {
  lua_State* L = luaState_->L();
  luakit::OpenLibrary(L, luaopen_pb, "pb",
                      "Protocol buffers: `pb.load(descriptorSet)`, `pb.encode(type, table) -> string`, "
                      "`pb.decode(type, data) -> table`, with `types`, `fields`, `enum`, `defaults`, `tohex`.");
  luakit::OpenLibrary(L, luaopen_lpeg, "lpeg",
                      "Parsing expression grammars: patterns built with `lpeg.P`, `lpeg.S`, `lpeg.R` and matched "
                      "with `lpeg.match`.");
  // LuaJIT's bit is built in and opened with the standard libraries; make sure it is loaded.
  lua_getglobal(L, "require");
  lua_pushstring(L, "bit");
  // No results are requested, so success leaves the stack as it was; failure leaves one error
  // message, which is popped and ignored.
  if (lua_pcall(L, 1, 0, 0) != 0) lua_pop(L, 1);
  OpenJsonLibrary();
}

void ScriptHost::OpenJsonLibrary() {
  luakit::OpenJsonLibraries(luaState_->L(), scripting::kJsonModule, scripting::kJsonSafeModule);
}

// The operation name starts the message, as in "RunFile: the Lua state is shut down". The same
// error is raised before Awake.
luakit::LuaState& ScriptHost::RequireState(const char* operation) const {
  if (!luaState_ || luaState_->disposed()) throw std::runtime_error(std::string(operation) + ": the Lua state is shut down");
  return *luaState_;
}

void ScriptHost::AddScriptPaths() {
  if (AppConfig::DebugMode && engine::Application::isEditor()) {
    loader_->AddSearchPath(fs::absolute(fs::path(AppConfig::ProjectRoot()) / scripting::kEditorScriptFolder).lexically_normal().string());
    loader_->AddSearchPath(fs::absolute(fs::path(AppConfig::ProjectRoot()) / scripting::kEditorScriptFolderB).lexically_normal().string());
  } else {
    loader_->AddSearchPath(fs::absolute(fs::path(AppUtil::WritableRoot()) / scripting::kScriptFolder).lexically_normal().string());
  }
}

std::string ScriptHost::ChooseBundleFolder(int pointerSize) {
  std::string root = AppUtil::WritableRoot();
  // The folder name is appended without a separator, so the root has to end in one: "/data/" with
  // pointer size 8 gives "/data/luabundles64".
  std::string folder = root + (pointerSize == 8 ? scripting::kBundleFolder64 : scripting::kBundleFolder32);
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) folder = root + scripting::kBundleFolderFallback;
  return folder;
}

void ScriptHost::LoadScriptBundles() {
  if (!loader_ || !loader_->bundleMode()) return;
  // Drops the bundles of an earlier load, so files removed since then are not served any more.
  loader_->UnloadBundles();
  std::string folder = ChooseBundleFolder(engine::Application::pointerSize);
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return;
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder, ec)) {
    if (entry.is_regular_file(ec) && EndsWith(entry.path().string(), AppConfig::BundleExtension)) {
      files.push_back(entry.path().string());
    }
  }
  // Directory iteration has no fixed order; sorting makes the bundles register in the same order
  // on every run.
  std::sort(files.begin(), files.end());
  for (const auto& path : files) {
    // The name is the path below the folder without the extension: if that is ".ab",
    // "/data/luabundles64/lua_ui.ab" registers as "lua_ui", the form the loader's bundle naming
    // asks for.
    std::string name = ReplaceAll(ReplaceAll(path, folder + "/", ""), AppConfig::BundleExtension, "");
    loader_->AddBundle(name, path);
  }
}

void ScriptHost::RunFile(const std::string& fileName) { RequireState("RunFile").DoFile(fileName); }

void ScriptHost::RunMainScript() {
  auto& state = RequireState("StartScripts");
  state.DoFile(scripting::kMainScript);
  // Looked up only after the main script has run, since running it is what defines the function.
  luakit::LuaFunctionRef entry = state.GetFunction(scripting::kEntryFunction);
  if (!entry.valid()) throw std::runtime_error(std::string("entry function not found: ") + scripting::kEntryFunction);
  entry.Call<void>();
  entry.Dispose();
}

void ScriptHost::AttachLooper() {
  engine::GameObject* host = gameObject();
  auto* looper = host->GetComponent<luakit::LuaLooper>();
  // The component outlives Shutdown, so starting again after a restart reuses it and hands it the
  // new state.
  if (!looper) looper = host->AddComponent<luakit::LuaLooper>();
  looper->setNames({scripting::kUpdateEvent, scripting::kLateUpdateEvent, scripting::kFixedUpdateEvent});
  // The looper gets a plain pointer and does not own the state, which is why Shutdown stops it
  // first.
  looper->SetState(luaState_.get());
  looper_ = engine::Ref<engine::Component>(looper);
}

engine::Component* ScriptHost::looper() const { return looper_.get(); }

// Paths and bundles come first because the main script is found through them. The looper comes
// last, so no frame event reaches Lua before the entry function has returned.
void ScriptHost::StartScripts() {
  RequireState("StartScripts");
  AddScriptPaths();
  LoadScriptBundles();
  luaState_->Start();
  RunMainScript();
  AttachLooper();
}

std::optional<std::vector<luakit::LuaValue>> ScriptHost::CallGlobalFunction(const std::string& dottedName,
                                                                            const std::vector<luakit::LuaValue>& args) {
  return RequireState("CallGlobalFunction").Call(dottedName, args);
}

// A missing table gives an empty reference, not an error; only a closed state throws.
luakit::LuaFunctionRef ScriptHost::GetTableFunction(const std::string& tableName, const std::string& key) {
  auto& state = RequireState("GetTableFunction");
  luakit::LuaTableRef table = state.GetTable(tableName);
  if (!table.valid()) return {};
  return table.GetFunction(key);
}

void ScriptHost::CollectGarbage() { RequireState("CollectGarbage").Collect(); }

std::size_t ScriptHost::LuaObjectCount() const { return luaState_ && !luaState_->disposed() ? luaState_->BoundObjectCount() : 0; }

// Can be called repeatedly, or before Awake: each step checks for or tolerates an empty member.
// OnDestroy and Restart both rely on it.
void ScriptHost::Shutdown() {
  if (auto* looper = dynamic_cast<luakit::LuaLooper*>(looper_.get())) looper->Stop();
  looper_.reset();
  if (luaState_ && !luaState_->disposed()) luaState_->Dispose();
  luaState_.reset();
  loader_.reset();
}

void ScriptHost::Restart() {
  // The hook needs a live state, so it runs before Shutdown; with the state already closed it is
  // skipped.
  if (luaState_ && !luaState_->disposed()) CallGlobalFunction(scripting::kShutdownHook, {});
  Shutdown();
  Awake();
}

}  // namespace shell
