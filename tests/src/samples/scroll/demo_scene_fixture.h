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

#include "tests/src/packed_scene_fixture.h"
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

// The packed demos.
inline const std::string& DemosApp() { return PackedContent("sample/demos", "scroll_demos"); }

class DemoSceneTest : public PackedSceneTest {
 protected:
  DemoSceneTest() : PackedSceneTest("sample/demos", "scroll_demos", kDemoScreenWidth, kDemoScreenHeight) {}

  // Loads the scene (single mode) and runs its first frame, so its behaviours have started.
  void Load(const std::string& scene) {
    ASSERT_TRUE(engine::SceneManager::LoadScene(scene)) << scene << "\n" << Dump();
    Step();
  }
  static std::string ActiveScene() { return engine::SceneManager::GetActiveScene().name; }
  template <class T>
  static T* Get(const std::string& path) {
    engine::GameObject* go = Find(path);
    return go ? go->GetComponent<T>() : nullptr;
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

  int Errors() const {
    return Count(engine::LogType::Error) + Count(engine::LogType::Exception) + Count(engine::LogType::Assert);
  }
  // No error, exception or failed assertion was logged.
  void ExpectNoErrors() const { EXPECT_EQ(Errors(), 0) << Dump(); }
};

}  // namespace shell::testing
