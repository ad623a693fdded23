#pragma once
// A clean engine on the simulated clock with a fixed heap figure, a temp app folder (scenes of
// the build list, the build-information file), player preferences in a temp data folder, and a
// record of every log message. Consoles are made on one object with their scaler.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "host/engine/assets/player_prefs.h"
#include "host/engine/assets/scene_manager.h"
#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/imgui/gui.h"
#include "host/engine/platform/application.h"
#include "host/engine/platform/input.h"
#include "host/engine/platform/screen.h"
#include "host/engine/platform/system_info.h"
#include "src/debug/log_console.h"
#include "src/debug/log_console_scaler.h"
#include "src/debug/log_console_toggle.h"
#include "src/debug/names.h"

namespace shell::testing {

namespace fs = std::filesystem;

struct Logged {
  engine::LogType type;
  std::string message;
};

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Scenes name the scaler by type: link its registration.
    [[maybe_unused]] volatile auto linkScaler = &LogConsoleScaler::Bind;
    engine::Engine::Reset();
    engine::SceneManager::Reset();
    engine::Logger::Instance().Reset();
    engine::Logger::Instance().SetMainThread();
    engine::Input::ResetAll();
    engine::GUI::ResetState();
    engine::Screen::SetSize(800, 600);
    engine::Application::Reset();
    engine::Application::setPlatform(engine::RuntimePlatform::LinuxPlayer);  // mouse unless a test says touch
    base = fs::temp_directory_path() /
           ("console_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base);
    fs::create_directories(base / "app" / "StreamingAssets");
    fs::create_directories(base / "data");
    engine::Application::setDataPath((base / "app").string());
    engine::Application::setStreamingAssetsPath((base / "app" / "StreamingAssets").string());
    engine::Application::setPersistentDataPath((base / "data").string());
    Write(base / "app" / "StreamingAssets" / debug::kBuildInfoFile, "build 42");
    engine::PlayerPrefs::Unload();
    engine::PlayerPrefs::DeleteAll();
    heapBytes = 8 * 1024 * 1024;
    LogConsole::SetHeapSourceForTesting([this] { return heapBytes.load(); });
    logId_ = engine::Logger::Instance().AddThreadedCallback([this](std::string_view m, std::string_view, engine::LogType t) {
      std::lock_guard lock(mutex_);
      logs_.push_back({t, std::string(m)});
    });
  }
  void TearDown() override {
    engine::Engine::Reset();
    engine::SceneManager::Reset();
    engine::Logger::Instance().RemoveThreadedCallback(logId_);
    engine::Logger::Instance().Reset();
    engine::Input::ResetAll();
    engine::GUI::ResetState();
    engine::Screen::Reset();
    engine::PlayerPrefs::DeleteAll();
    engine::PlayerPrefs::Unload();
    engine::Application::Reset();
    engine::SystemInfo::Reset();
    LogConsole::SetHeapSourceForTesting({});
    std::error_code ec;
    fs::remove_all(base, ec);
  }

  static void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  // Scenes of the build list, each with the given objects (JSON array text).
  void BuildScenes(const std::vector<std::pair<std::string, std::string>>& scenes) {
    std::vector<std::string> paths;
    for (const auto& [name, objects] : scenes) {
      fs::path p = base / "app" / "scenes" / (name + ".json");
      Write(p, R"({"name": ")" + name + R"(", "objects": )" + objects + "}");
      paths.push_back(p.string());
    }
    engine::SceneManager::SetBuildScenes(paths);
  }

  // A console with its scaler on a new object (the scaler first, as a scene has both before
  // either wakes). Runs one frame so that it has started.
  LogConsole* MakeConsole(const char* name = "Console", bool step = true) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->AddComponent<LogConsoleScaler>();
    LogConsole* console = go->AddComponent<LogConsole>();
    if (step) engine::Engine::Step(0.02f);
    return console;
  }

  std::vector<Logged> Logs(engine::LogType type) {
    std::lock_guard lock(mutex_);
    std::vector<Logged> out;
    for (const auto& l : logs_)
      if (l.type == type) out.push_back(l);
    return out;
  }
  std::size_t Count(engine::LogType type) { return Logs(type).size(); }
  void ClearLogs() {
    std::lock_guard lock(mutex_);
    logs_.clear();
  }

  // GUI point (y down) to an input point (y up).
  static engine::Vector2 In(float x, float y) { return {x, static_cast<float>(engine::Screen::height()) - y}; }
  static void Click(engine::Vector2 guiPoint) {
    engine::InputInjection::MouseDown(0, In(guiPoint.x, guiPoint.y));
    engine::InputInjection::MouseUp(0, In(guiPoint.x, guiPoint.y));
    engine::Engine::Step(0.02f);
  }
  static void Frames(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) engine::Engine::Step(dt);
  }

  fs::path base;
  std::atomic<std::int64_t> heapBytes{0};

 private:
  std::mutex mutex_;
  std::vector<Logged> logs_;
  int logId_ = 0;
};

}  // namespace shell::testing
