#pragma once
// The scroll-list sample panels in their scenes: sample/scroll-samples is packed once per test
// binary (apps/contentpack) into a temporary app folder; each test loads a scene from its build
// list on a screen of 800 x 600 and drives it with injected touches and keys. The log is kept
// with each line's level.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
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
#include "src/ui/scroll/nested_scroll_rect.h"
#include "src/ui/scroll/recycled_scroll_rect.h"
#include "src/ui/scroll/samples/sample_scene_switcher.h"
#include "src/ui/scroll/samples/sample_slot_machine.h"
#include "src/ui/scroll/samples/scroll_list_sample01.h"
#include "src/ui/scroll/samples/scroll_list_sample02.h"
#include "src/ui/scroll/samples/scroll_list_sample03.h"
#include "src/ui/scroll/samples/scroll_list_sample04.h"
#include "src/ui/scroll/samples/scroll_list_sample05.h"
#include "src/ui/scroll/samples/scroll_list_sample06.h"
#include "src/ui/scroll/samples/scroll_list_sample07.h"
#include "src/ui/scroll/samples/scroll_list_sample08.h"
#include "src/ui/scroll/samples/scroll_list_sample09.h"
#include "src/ui/scroll/samples/scroll_list_sample11.h"
#include "src/ui/scroll/samples/scroll_list_sample12.h"

namespace shell::testing {

inline constexpr float kDt = 1.0f / 60.0f;


// The packed samples, made on first use and removed at exit.
inline const std::string& SamplesApp() {
  struct Packed {
    std::string dir;
    Packed() {
      dir = (std::filesystem::temp_directory_path() / ("scroll_samples_" + std::to_string(::getpid()))).string();
      std::filesystem::remove_all(dir);
      contentpack::Build(std::string(SHELL_SOURCE_DIR) + "/sample/scroll-samples", dir);
    }
    ~Packed() { std::filesystem::remove_all(dir); }
  };
  static Packed packed;
  return packed.dir;
}

class SampleSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::SceneManager::Reset();
    engine::Resources::Reset();
    engine::Input::ResetAll();
    engine::RegisterUiTypes();
    engine::Screen::SetSize(800, 600);
    engine::Logger::Instance().Reset();
    engine::Random::InitState(15);
    logId_ = engine::Logger::Instance().AddMainThreadCallback(
        [this](std::string_view m, std::string_view, engine::LogType t) { log.push_back({t, std::string(m)}); });
    engine::Application::setDataPath(SamplesApp());
    ASSERT_TRUE(engine::SceneManager::LoadBuildSettings(SamplesApp()));
  }
  void TearDown() override {
    engine::Logger::Instance().RemoveMainThreadCallback(logId_);
    engine::Engine::Reset();
    engine::SceneManager::Reset();
    engine::Resources::Reset();
    engine::Input::ResetAll();
    engine::Application::Reset();
  }

  // Loads the scene; its behaviours start with the next frame.
  void Load(const std::string& scene) { ASSERT_TRUE(engine::SceneManager::LoadScene(scene)); }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine::Engine::Step(kDt);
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
  void Tap(engine::Vector2 at) {
    engine::InputInjection::TouchBegin(0, at);
    Step();
    engine::InputInjection::TouchEnd(0);
    Step();
  }
  void Tap(engine::GameObject* go) {
    ASSERT_NE(go, nullptr);
    Tap(Centre(go));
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
  // Steps until the list is at rest (no velocity, no tween).
  void Settle(RecycledScrollRect* list, int limit = 1200) {
    for (int i = 0; i < limit && (list->LinearVelocity() != 0 || list->IsTweening()); ++i) Step();
  }
  void Type(const std::string& text) {
    engine::InputInjection::TypeText(text);
    Step();
  }

  static RecycledScrollRect* ListOf(const std::string& path) {
    engine::GameObject* go = Find(path);
    return go ? go->GetComponent<RecycledScrollRect>() : nullptr;
  }
  static std::vector<RecycledCell*> Shown(RecycledScrollRect* list) {
    std::vector<RecycledCell*> out;
    for (int i = 0; i < list->ShownCells().size; ++i) out.push_back(list->ShownCells()[i].get());
    return out;
  }
  static std::vector<int> ShownData(RecycledScrollRect* list) {
    std::vector<int> out;
    for (RecycledCell* c : Shown(list)) out.push_back(c->dataIndex);
    return out;
  }
  template <class T>
  static T* ShownCellOf(RecycledScrollRect* list, int dataIndex) {
    for (RecycledCell* c : Shown(list))
      if (c->dataIndex == dataIndex) return dynamic_cast<T*>(c);
    return nullptr;
  }

  int Count(engine::LogType type, const std::string& part = "") const {
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const auto& l) {
      return l.first == type && l.second.find(part) != std::string::npos;
    }));
  }
  int Problems() const {
    return Count(engine::LogType::Error) + Count(engine::LogType::Exception) + Count(engine::LogType::Warning);
  }
  std::string Dump() const {
    std::string s;
    for (const auto& [t, m] : log) s += std::string(engine::LogTypeName(t)) + ": " + m + "\n";
    return s;
  }

  std::vector<std::pair<engine::LogType, std::string>> log;

 private:
  int logId_ = 0;
};

}  // namespace shell::testing
