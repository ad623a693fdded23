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

// The packed samples.
inline const std::string& SamplesApp() { return PackedContent("sample/scroll-samples", "scroll_samples"); }

class SampleSceneTest : public PackedSceneTest {
 protected:
  SampleSceneTest() : PackedSceneTest("sample/scroll-samples", "scroll_samples", 800, 600) {}

  // Loads the scene; its behaviours start with the next frame.
  void Load(const std::string& scene) { ASSERT_TRUE(engine::SceneManager::LoadScene(scene)); }
  using PackedSceneTest::Tap;
  void Tap(engine::GameObject* go) {
    ASSERT_NE(go, nullptr);
    Tap(Centre(go));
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

  int Problems() const {
    return Count(engine::LogType::Error) + Count(engine::LogType::Exception) + Count(engine::LogType::Warning);
  }
};

}  // namespace shell::testing
