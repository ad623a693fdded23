/*
 * Derived tests start from reset engine state, an empty folder and an empty log record, and put
 * the globals back afterwards. SetUp and TearDown frame the test body; in between, Frames advances
 * the engine and Count reads what the log callback stored. A fixture that overrides SetUp calls
 * this one first, because its own steps need the folder and the engine, and calls this TearDown
 * last.
 */
#pragma once
// A host object in a fresh engine, a writable root in a temp folder, a Lua state with the engine
// and platform exports, and a capture of the engine's log.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/core/settings.h"
#include "host/engine/engine_lua.h"
#include "host/engine/platform/application.h"
#include "host/luakit/luakit.h"
#include "src/framework/app_config.h"
#include "src/framework/app_util.h"
#include "src/framework/names.h"
#include "src/platform/platform_lua.h"

namespace shell::testing {

namespace fs = std::filesystem;

class PlatformFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Application::Reset();
    // The process id and test name keep the folders of test binaries running side by side apart.
    base = (fs::temp_directory_path() / ("platform_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name()))
               .string();
    fs::remove_all(base);
    fs::create_directories(base);
    engine::Application::setPersistentDataPath(base);
    AppUtil::ResetCaches();
    AppConfig::ResetToDefaults();
    root = AppUtil::WritableRoot();
    fs::create_directories(root);
    // The callback can run on other threads, so it and Count take logMutex.
    logId = engine::Logger::Instance().AddThreadedCallback(
        [this](std::string_view m, std::string_view, engine::LogType t) {
          std::lock_guard<std::mutex> lock(logMutex);
          logs.push_back({t, std::string(m)});
        });
  }
  void TearDown() override {
    engine::Logger::Instance().RemoveThreadedCallback(logId);
    // The Lua state goes before the engine whose types were registered in it.
    lua.reset();
    engine::Engine::Reset();
    engine::Application::Reset();
    AppUtil::ResetCaches();
    // With an error_code a failed removal doesn't throw out of the teardown.
    std::error_code ec;
    fs::remove_all(base, ec);
  }

  engine::GameObject* MakeHost() { return engine::GameObject::Create(names::kHostObject); }

  luakit::LuaState& Lua() {
    if (!lua) {
      lua = std::make_unique<luakit::LuaState>();
      engine::lua::RegisterAll(lua->L());
      BindPlatformLua(lua->L(), "shell");
    }
    return *lua;
  }

  void Frames(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) engine::Engine::Step(dt);
  }

  int Count(engine::LogType type, const std::string& part = {}) {
    std::lock_guard<std::mutex> lock(logMutex);
    int n = 0;
    // An empty part is found in any message, so Count(type) counts by level alone.
    for (auto& [t, m] : logs)
      if (t == type && m.find(part) != std::string::npos) ++n;
    return n;
  }

  std::string base, root;
  std::unique_ptr<luakit::LuaState> lua;
  std::mutex logMutex;
  std::vector<std::pair<engine::LogType, std::string>> logs;
  int logId = 0;
};

}  // namespace shell::testing
