#pragma once
// Scenes of a packed content tree: the tree under the source folder is packed once per test
// binary (apps/contentpack) into a temporary app folder, removed at exit; each test loads scenes
// of its build list on a screen of the fixture's size, steps frames of 1/60 s and drives them with
// injected touches. The log is kept with each line's level.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "apps/contentpack/contentpack.h"
#include "host/engine/assets/resources.h"
#include "host/engine/assets/scene_manager.h"
#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/math/random.h"
#include "host/engine/platform/application.h"
#include "host/engine/platform/input.h"
#include "host/engine/platform/screen.h"
#include "host/engine/ui/rect_transform.h"
#include "host/engine/ui/ui_types.h"

namespace shell::testing {

// The app folder packed from SHELL_SOURCE_DIR/<source>, made on first use and removed at exit.
inline const std::string& PackedContent(const std::string& source, const std::string& tag) {
  struct Packed {
    std::string dir;
    Packed(const std::string& from, const std::string& name) {
      dir = (std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))).string();
      std::filesystem::remove_all(dir);
      contentpack::Build(std::string(SHELL_SOURCE_DIR) + "/" + from, dir);
    }
    ~Packed() { std::filesystem::remove_all(dir); }
  };
  static std::map<std::string, std::unique_ptr<Packed>> packed;
  auto& entry = packed[source];
  if (!entry) entry = std::make_unique<Packed>(source, tag);
  return entry->dir;
}

class PackedSceneTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  PackedSceneTest(std::string source, std::string tag, int width, int height)
      : source_(std::move(source)), tag_(std::move(tag)), width_(width), height_(height) {}

  const std::string& App() const { return PackedContent(source_, tag_); }

  void SetUp() override {
    engine::Engine::Reset();
    engine::SceneManager::Reset();
    engine::Resources::Reset();
    engine::Input::ResetAll();
    engine::RegisterUiTypes();
    engine::Screen::SetSize(width_, height_);
    engine::Logger::Instance().Reset();
    engine::Random::InitState(15);
    logId_ = engine::Logger::Instance().AddMainThreadCallback(
        [this](std::string_view m, std::string_view, engine::LogType t) { log.push_back({t, std::string(m)}); });
    engine::Application::setDataPath(App());
    ASSERT_TRUE(engine::SceneManager::LoadBuildSettings(App()));
  }
  void TearDown() override {
    engine::Logger::Instance().RemoveMainThreadCallback(logId_);
    engine::Engine::Reset();
    engine::SceneManager::Reset();
    engine::Resources::Reset();
    engine::Input::ResetAll();
    engine::Application::Reset();
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine::Engine::Step(kFrame);
  }

  static engine::GameObject* Find(const std::string& path) { return engine::GameObject::Find(path); }
  static engine::RectTransform* RectOf(engine::GameObject* go) {
    return go ? go->GetComponent<engine::RectTransform>() : nullptr;
  }
  // The middle of an object's rect on the screen (the overlay canvas maps world to screen).
  static engine::Vector2 Centre(engine::GameObject* go) {
    engine::Vector3 c[4];
    RectOf(go)->GetWorldCorners(c);
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
  }

  // A finger down and up at a point.
  void Tap(engine::Vector2 at) {
    engine::InputInjection::TouchBegin(0, at);
    Step();
    engine::InputInjection::TouchEnd(0);
    Step();
  }
  // A finger from `from` moving by `delta` over `frames` frames, then lifted.
  void Drag(engine::Vector2 from, engine::Vector2 delta, int frames = 10) {
    engine::InputInjection::TouchBegin(0, from);
    Step();
    for (int i = 1; i <= frames; ++i) {
      engine::InputInjection::TouchMove(0, from + delta * (static_cast<float>(i) / static_cast<float>(frames)));
      Step();
    }
    engine::InputInjection::TouchEnd(0);
    Step();
  }

  int Count(engine::LogType type, const std::string& part = "") const {
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const auto& l) {
      return l.first == type && l.second.find(part) != std::string::npos;
    }));
  }
  std::string Dump() const {
    std::string s;
    for (const auto& [t, m] : log) s += std::string(engine::LogTypeName(t)) + ": " + m + "\n";
    return s;
  }

  std::vector<std::pair<engine::LogType, std::string>> log;

 private:
  std::string source_, tag_;
  int width_, height_;
  int logId_ = 0;
};

}  // namespace shell::testing
