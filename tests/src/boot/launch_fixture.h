/*
 * Gives each launch test its own folder tree and a clean engine, then lets the test decide when
 * content is built and when components start. SetUp writes a minimal source tree and points the
 * application paths at sibling folders; Pack turns the sources into the app folder, and Boot
 * creates the host object and attaches the components. Tests then advance frames through StepUntil
 * and inspect the Lua state, the captured log or the files on disk.
 */
#pragma once
// An app folder built by the content packer from a small source tree, a temp writable folder, and
// the hub components the launch manager works with (script host, bundle store, launch manager).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "apps/contentpack/contentpack.h"
#include "host/engine/assets/asset_bundle.h"
#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/platform/application.h"
#include "src/assets/bundle_store.h"
#include "src/boot/launch_manager.h"
#include "src/framework/app_config.h"
#include "src/framework/app_util.h"
#include "src/framework/component_hub.h"
#include "src/framework/names.h"
#include "src/scripting/script_host.h"

namespace shell::testing {

namespace fs = std::filesystem;

class LaunchFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::AssetBundle::UnloadAllAssetBundles(true);
    engine::Engine::Reset();
    // The process id and test name keep the folders of parallel test processes apart; anything
    // left under the same name is removed before use.
    base = (fs::temp_directory_path() / ("launch_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name()))
               .string();
    fs::remove_all(base);
    fs::create_directories(base + "/src/scripts");
    WriteSource("content.json", R"({"listVersion": 3, "scripts": {}, "streaming": "streaming"})");
    // The three beats are separate callable tables that do nothing when called. Main.Start sets
    // the global that MainStarted reads.
    WriteSource("scripts/main.lua", R"(
      Main = {}
      local function beat() return setmetatable({}, {__call = function() end}) end
      UpdateBeat, LateUpdateBeat, FixedUpdateBeat = beat(), beat(), beat()
      function Main.Start() main_started = true end
    )");
    WriteSource("streaming/data/config.txt", "config");
    engine::Application::setPersistentDataPath(base + "/data");
    engine::Application::setDataPath(base + "/app");
    engine::Application::setStreamingAssetsPath(base + "/app/StreamingAssets");
    AppUtil::ResetCaches();
    AppConfig::ResetToDefaults();
    // Set after the reset to defaults, which could otherwise overwrite it.
    AppConfig::DebugMode = false;
    // Read only once the paths above are in place, since the writable root depends on them.
    root = AppUtil::WritableRoot();
    logId = engine::Logger::Instance().AddThreadedCallback([this](std::string_view m, std::string_view, engine::LogType t) {
      logs += std::string(engine::LogTypeName(t)) + ": " + std::string(m) + "\n";
      if (t == engine::LogType::Error || t == engine::LogType::Exception) ++errors;
    });
  }
  void TearDown() override {
    // The callback captures this fixture, so it goes first; messages logged during the rest of the
    // teardown are not counted.
    engine::Logger::Instance().RemoveThreadedCallback(logId);
    Teardown();
    engine::Application::Reset();
    AppUtil::ResetCaches();
    fs::remove_all(base);
  }
  // Ends a run: the hub forgets its components, bundles are unloaded, the engine resets.
  void Teardown() {
    for (const auto& key : ComponentHub::RegisteredKeys()) ComponentHub::UnregisterComponent(key);
    engine::AssetBundle::UnloadAllAssetBundles(true);
    engine::Engine::Reset();
  }
  void WriteSource(const std::string& rel, const std::string& text) {
    fs::path p = fs::path(base) / "src" / rel;
    fs::create_directories(p.parent_path());
    // Binary mode keeps the bytes exactly as given, and the temporary stream closes at the end of
    // the statement, so Pack can read the file at once. Writing the same path again replaces its
    // content.
    std::ofstream(p, std::ios::binary) << text;
  }
  void Pack() { contentpack::Build(base + "/src", base + "/app"); }
  // The host object with the three components, attached through the hub in boot order.
  void Boot() {
    host = engine::GameObject::Create(names::kHostObject);
    GameHub::Instance().AttachComponent<ScriptHost>(names::kScriptHostKey);
    GameHub::Instance().AttachComponent<BundleStore>(names::kBundleStoreKey);
    GameHub::Instance().AttachComponent<LaunchManager>(names::kLaunchManagerKey);
  }
  // Looked up on each call, so a replaced component is found without a stale pointer.
  ScriptHost* scriptHost() { return ComponentHub::FindComponent<ScriptHost>(names::kScriptHostKey); }
  LaunchManager* launch() { return ComponentHub::FindComponent<LaunchManager>(names::kLaunchManagerKey); }
  // Steps frames until the predicate holds (or the limit).
  template <class P>
  bool StepUntil(P pred, int limit = 600) {
    // The predicate is tested before each step, so one that already holds costs no frame. The
    // default 600 steps of 1/60 second cover 10 simulated seconds, and the last check below sees
    // the result of the final step.
    for (int i = 0; i < limit; ++i) {
      if (pred()) return true;
      engine::Engine::Step(1.0f / 60);
    }
    return pred();
  }
  bool MainStarted() {
    ScriptHost* sh = scriptHost();
    if (!sh || !sh->luaState()) return false;
    // Comparing with true turns an unset global, which is nil, into false.
    return sh->luaState()->DoString("return main_started == true")[0].asBool();
  }

  std::string base, root, logs;
  int errors = 0;
  int logId = 0;
  engine::GameObject* host = nullptr;
};

}  // namespace shell::testing
