#pragma once
// The scroll-view demos in their scenes: sample/demos is packed once per test binary
// (apps/contentpack) into a temporary app folder; each test loads a scene of its build list by
// name on the player's default screen (1334 x 750), steps frames and drives the scene with
// injected clicks, touches and typing, as a person's input would arrive. The log is kept with
// each line's level.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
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
#include "host/engine/ui/selectable.h"
#include "host/engine/ui/ui_types.h"

namespace shell::testing {

inline constexpr float kDemoDt = 1.0f / 60.0f;
inline constexpr int kDemoScreenWidth = 1334;
inline constexpr int kDemoScreenHeight = 750;
// Where every demo scene's back button sits (its centre, in screen pixels from the bottom left).
inline constexpr engine::Vector2 kDemoBackButtonCentre{100, 700};

// The packed demos, made on first use and removed at exit.
inline const std::string& DemosApp() {
  struct Packed {
    std::string dir;
    Packed() {
      dir = (std::filesystem::temp_directory_path() / ("scroll_demos_" + std::to_string(::getpid()))).string();
      std::filesystem::remove_all(dir);
      contentpack::Build(std::string(SHELL_SOURCE_DIR) + "/sample/demos", dir);
    }
    ~Packed() { std::filesystem::remove_all(dir); }
  };
  static Packed packed;
  return packed.dir;
}

class DemoSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::SceneManager::Reset();
    engine::Resources::Reset();
    engine::Input::ResetAll();
    engine::RegisterUiTypes();
    engine::Screen::SetSize(kDemoScreenWidth, kDemoScreenHeight);
    engine::Logger::Instance().Reset();
    engine::Random::InitState(15);
    logId_ = engine::Logger::Instance().AddMainThreadCallback(
        [this](std::string_view m, std::string_view, engine::LogType t) { log.push_back({t, std::string(m)}); });
    engine::Application::setDataPath(DemosApp());
    ASSERT_TRUE(engine::SceneManager::LoadBuildSettings(DemosApp()));
  }
  void TearDown() override {
    engine::Logger::Instance().RemoveMainThreadCallback(logId_);
    engine::Engine::Reset();
    engine::SceneManager::Reset();
    engine::Resources::Reset();
    engine::Input::ResetAll();
    engine::Application::Reset();
  }

  // Loads the scene (single mode) and runs its first frame, so its behaviours have started.
  void Load(const std::string& scene) {
    ASSERT_TRUE(engine::SceneManager::LoadScene(scene)) << scene << "\n" << Dump();
    Step();
  }
  static std::string ActiveScene() { return engine::SceneManager::GetActiveScene().name; }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine::Engine::Step(kDemoDt);
  }

  static engine::GameObject* Find(const std::string& path) { return engine::GameObject::Find(path); }
  template <class T>
  static T* Get(const std::string& path) {
    engine::GameObject* go = Find(path);
    return go ? go->GetComponent<T>() : nullptr;
  }
  static engine::RectTransform* RectOf(engine::GameObject* go) {
    return go ? go->GetComponent<engine::RectTransform>() : nullptr;
  }
  // The middle of an object's rect on the screen (the overlay canvas maps world to screen).
  static engine::Vector2 Centre(engine::GameObject* go) {
    engine::Vector3 c[4];
    RectOf(go)->GetWorldCorners(c);
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
  }

  // A left mouse click: down on this frame, up on the next (as the player's scripted "click").
  void Click(engine::Vector2 at) {
    engine::InputInjection::MouseDown(0, at);
    Step();
    engine::InputInjection::MouseUp(0, at);
    Step();
  }
  void Click(engine::GameObject* go) {
    ASSERT_NE(go, nullptr);
    ASSERT_NE(RectOf(go), nullptr) << go->name();
    Click(Centre(go));
  }
  void Click(const std::string& path) {
    engine::GameObject* go = Find(path);
    ASSERT_NE(go, nullptr) << path;
    Click(go);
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
  // Clicks the input field to focus it, erases what it holds and types `text`, as a person would
  // (the field's change events fire for each character). `submit` ends the edit with Return.
  void TypeInto(const std::string& path, const std::string& text, bool submit = false) {
    auto* field = Get<engine::InputField>(path);
    ASSERT_NE(field, nullptr) << path;
    Click(field->gameObject());
    ASSERT_TRUE(field->isFocused()) << path << " did not take the focus";
    engine::InputInjection::TypeText(std::string(field->text().size(), '\b') + text);
    Step();
    if (submit) {
      engine::InputInjection::KeyDown(engine::KeyCode::Return);
      Step();
      engine::InputInjection::KeyUp(engine::KeyCode::Return);
      Step();
    }
  }

  int Count(engine::LogType type, const std::string& part = "") const {
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const auto& l) {
      return l.first == type && l.second.find(part) != std::string::npos;
    }));
  }
  int Errors() const {
    return Count(engine::LogType::Error) + Count(engine::LogType::Exception) + Count(engine::LogType::Assert);
  }
  std::string Dump() const {
    std::string s;
    for (const auto& [t, m] : log) s += std::string(engine::LogTypeName(t)) + ": " + m + "\n";
    return s;
  }
  // No error, exception or failed assertion was logged.
  void ExpectNoErrors() const { EXPECT_EQ(Errors(), 0) << Dump(); }

  std::vector<std::pair<engine::LogType, std::string>> log;

 private:
  int logId_ = 0;
};

}  // namespace shell::testing
