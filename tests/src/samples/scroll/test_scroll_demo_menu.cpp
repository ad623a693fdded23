/*
 * Builds menus in code and checks how they label, hide and wire their buttons, and that a click
 * leads to the entry's scene. The fixture registers a tiny scene source for each entry, so opening
 * one needs no packed data and leaves an object that can be found by name. The scene registry is
 * shared by the whole process and is therefore reset before and after each test. MakeMenu appends
 * to the buttons list, so a test that builds several menus clears it first.
 */
#include "host/engine/assets/scene_manager.h"
#include "host/engine/ui/rect_transform.h"
#include "host/engine/ui/selectable.h"
#include "host/engine/ui/text.h"
#include "host/engine/ui/ui_types.h"
#include "src/samples/scroll/demo_support.h"
#include "src/samples/scroll/names.h"
#include "src/samples/scroll/scroll_demo_menu.h"
#include "tests/src/samples/scroll/demo_fixture.h"

namespace shell::testing {
namespace {

// Every entry's scene is known by name and holds one object named after the scene.
class ScrollDemoMenuTest : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    engine::SceneManager::Reset();
    engine::RegisterUiTypes();
    for (const auto& e : ScrollDemoMenu::DefaultEntries()) {
      std::string scene = e.SceneName;
      // The name is captured by value, because the source runs when the scene is loaded, long
      // after this loop has ended.
      engine::SceneManager::RegisterSceneSource(scene, [scene] {
        return "{\"name\":\"" + scene + "\",\"objects\":[{\"name\":\"In" + scene + "\"}]}";
      });
    }
  }
  void TearDown() override {
    engine::SceneManager::Reset();
    DemoTest::TearDown();
  }
  // A menu whose container holds n buttons (named backwards, so names cannot match entries).
  ScrollDemoMenu* MakeMenu(int n) {
    engine::GameObject* container = engine::GameObject::Create("Buttons");
    container->AddComponent<engine::RectTransform>();
    for (int i = 0; i < n; ++i) {
      engine::GameObject* b = engine::GameObject::Create("Button" + std::to_string(n - i));
      b->AddComponent<engine::RectTransform>();
      b->AddComponent<engine::Button>();
      b->transform()->SetParent(container->transform());
      engine::GameObject* label = engine::GameObject::Create(std::string(demo_names::kMenuButtonLabelPath));
      label->AddComponent<engine::RectTransform>();
      label->AddComponent<engine::Text>();
      label->transform()->SetParent(b->transform());
      buttons.push_back(b);
    }
    engine::GameObject* go = engine::GameObject::Create("Menu");
    // The object stays inactive until ButtonContainer is set, so the menu does not wake up without
    // its container.
    go->SetActive(false);
    auto* menu = go->AddComponent<ScrollDemoMenu>();
    menu->ButtonContainer = container->transform();
    go->SetActive(true);
    Step(1.0f / 60);
    return menu;
  }
  static std::string Label(engine::GameObject* b) {
    return b->transform()->Find(demo_names::kMenuButtonLabelPath)->GetComponent<engine::Text>()->text();
  }
  static int FpsLabels() { return static_cast<int>(engine::GameObject::FindObjectsOfType<DemoFpsLabel>().size()); }
  std::vector<engine::GameObject*> buttons;
};

TEST_F(ScrollDemoMenuTest, WiresTheFirstEighteenButtonsAndHidesTheRest) {
  for (int n : {20, 10, 0}) {
    // Drops the objects of the previous round, so its label is not counted again. The list is
    // cleared with them, as its pointers are dead from here on.
    engine::Engine::Reset();
    buttons.clear();
    MakeMenu(n);
    EXPECT_EQ(FpsLabels(), 1) << n;
    for (int i = 0; i < n; ++i) {
      // With 20 buttons the last two have no entry and are hidden; with 10 the entries left over
      // are simply not shown.
      if (i < 18) {
        EXPECT_TRUE(buttons[i]->activeSelf()) << n << " " << i;
        EXPECT_EQ(Label(buttons[i]), ScrollDemoMenu::DefaultEntries()[i].Title) << n << " " << i;
      } else {
        EXPECT_FALSE(buttons[i]->activeSelf()) << n << " " << i;
      }
    }
  }
}

TEST_F(ScrollDemoMenuTest, ButtonOpensItsEntrysSceneAfterTheClickAndKeepsOneFpsLabel) {
  // First, middle and last entry. The engine is not reset between rounds, so from the second one
  // on a menu starts while the label of the round before still exists, and must not add another.
  for (int i : {0, 7, 17}) {
    buttons.clear();
    MakeMenu(18);
    const std::string scene = ScrollDemoMenu::DefaultEntries()[i].SceneName;
    buttons[i]->GetComponent<engine::Button>()->onClick().Invoke();
    // Not inside the click: the menu is still there.
    EXPECT_NE(engine::GameObject::Find("Menu"), nullptr);
    Step(1.0f / 60, 3);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, scene) << i;
    EXPECT_NE(engine::GameObject::Find("In" + scene), nullptr) << i;
    EXPECT_EQ(engine::GameObject::Find("Menu"), nullptr) << i;
    EXPECT_EQ(FpsLabels(), 1) << i;
  }
}

}  // namespace
}  // namespace shell::testing
