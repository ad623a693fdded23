/*
 * Runs the demo menu: Start pairs the children of ButtonContainer with Entries by position, giving
 * each button a title and a click that loads its scene. The frame-rate label is created separately
 * and survives scene loads, so it has to be looked for each time the menu starts.
 */
#include "src/samples/scroll/scroll_demo_menu.h"

#include "host/engine/assets/scene_manager.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/ui/selectable.h"
#include "host/engine/ui/text.h"
#include "src/samples/scroll/demo_support.h"
#include "src/samples/scroll/names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(ScrollDemoMenu, "ScrollDemoMenu", engine::MonoBehaviour) {
  t.Field("ButtonContainer", &ScrollDemoMenu::ButtonContainer);
}

// The order is the button order. An entry beyond kEntryCount fails to compile, while a missing one
// would leave an empty title and scene name, so change the constant together with the table.
const std::array<DemoPairRecord, ScrollDemoMenu::kEntryCount>& ScrollDemoMenu::DefaultEntries() {
  static const std::array<DemoPairRecord, kEntryCount> entries = {{
      {"List View Simple", "DemoListSimple"},
      {"List View Expand", "DemoListExpand"},
      {"List View Chat", "DemoListChat"},
      {"List View Load More", "DemoListLoadMore"},
      {"List View Select Delete", "DemoListSelectDelete"},
      {"List View Rows Of Three", "DemoListRowsOfThree"},
      {"Grid View Select Delete", "DemoGridSelectDelete"},
      {"Grid View Simple", "DemoGridSimple"},
      {"List View Control Panel", "DemoListControlPanel"},
      {"List View Fade And Scale", "DemoListFadeScale"},
      {"List View Page", "DemoListPage"},
      {"List View Pull Refresh", "DemoListPullRefresh"},
      {"Grid View Adaptive Rows", "DemoGridAdaptiveRows"},
      {"List View Tree", "DemoListTree"},
      {"Grid View Pull Refresh", "DemoGridPullRefresh"},
      {"List View Snap Star Rows", "DemoListSnapStarRows"},
      {"List View Endless Picker", "DemoListEndlessPicker"},
      {"Staggered View", "DemoStaggered"},
  }};
  return entries;
}

ScrollDemoMenu::ScrollDemoMenu() : Entries(DefaultEntries()) {}
ScrollDemoMenu::~ScrollDemoMenu() = default;

void ScrollDemoMenu::EnsureFpsLabel() {
  // A label from an earlier visit to the menu is still alive, so without this check each return
  // would add another. Inactive or disabled labels do not count.
  for (DemoFpsLabel* label : engine::GameObject::FindObjectsOfType<DemoFpsLabel>())
    if (label->isActiveAndEnabled()) return;
  engine::GameObject* go = engine::GameObject::Create(std::string(demo_names::kFpsLabelObject));
  go->AddComponent<DemoFpsLabel>();
  engine::Object::DontDestroyOnLoad(go);
}

void ScrollDemoMenu::OpenScene(const std::string& sceneName) {
  engine::SceneManager::LoadSceneAsync(sceneName, engine::LoadSceneMode::Single);
}

// The label comes first, so it exists even when no container is set.
void ScrollDemoMenu::Start() {
  EnsureFpsLabel();
  engine::Transform* container = ButtonContainer.get();
  if (!container) return;
  int n = container->childCount();
  for (int i = 0; i < n; ++i) {
    engine::GameObject* child = container->GetChild(i)->gameObject();
    // Indices 0 to 17 have an entry; child 18 and later are hidden.
    if (i >= kEntryCount) {
      child->SetActive(false);
      continue;
    }
    child->SetActive(true);
    const DemoPairRecord entry = Entries[static_cast<size_t>(i)];
    // The lambda owns a copy of the scene name, since entry is gone after this loop pass.
    if (auto* button = child->GetComponent<engine::Button>())
      button->onClick().AddListener([scene = entry.SceneName] { OpenScene(scene); });
    if (engine::Transform* labelObject = child->transform()->Find(demo_names::kMenuButtonLabelPath))
      if (auto* label = labelObject->GetComponent<engine::Text>()) label->setText(entry.Title);
  }
}

}  // namespace shell
