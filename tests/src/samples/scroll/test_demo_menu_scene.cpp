// The demo menu scene as packed from sample/demos: its 18 buttons, where they sit, what a click
// on each opens, the frame-rate label, and the sprite table every demo scene holds.

#include <set>
#include <string>

#include "host/engine/ui/text.h"
#include "src/samples/scroll/demo_sprite_table.h"
#include "src/samples/scroll/demo_support.h"
#include "src/samples/scroll/names.h"
#include "src/samples/scroll/scroll_demo_menu.h"
#include "tests/src/samples/scroll/demo_scene_fixture.h"

namespace shell::testing {
namespace {

const std::string kMenu(demo_names::kMenuScene);

class DemoMenuSceneTest : public DemoSceneTest {
 protected:
  static engine::Transform* Container() {
    engine::GameObject* go = Find("ButtonContainer");
    return go ? go->transform() : nullptr;
  }
  static int FpsLabels() { return static_cast<int>(engine::GameObject::FindObjectsOfType<DemoFpsLabel>().size()); }
};

TEST_F(DemoMenuSceneTest, EighteenButtonsLabelledInOrderOnScreenAndClearOfTheBackButton) {
  Load(kMenu);
  engine::Transform* container = Container();
  ASSERT_NE(container, nullptr);
  ASSERT_EQ(container->childCount(), ScrollDemoMenu::kEntryCount);
  // The back button's rectangle in every demo scene (screen pixels, y up).
  const engine::Rect back(20, kDemoScreenHeight - 80, 160, 60);
  for (int i = 0; i < ScrollDemoMenu::kEntryCount; ++i) {
    engine::GameObject* button = container->GetChild(i)->gameObject();
    EXPECT_TRUE(button->activeInHierarchy()) << i;
    engine::Transform* labelObject = button->transform()->Find(demo_names::kMenuButtonLabelPath);
    ASSERT_NE(labelObject, nullptr) << i;
    EXPECT_EQ(labelObject->GetComponent<engine::Text>()->text(), ScrollDemoMenu::DefaultEntries()[i].Title) << i;
    engine::Vector3 c[4];
    RectOf(button)->GetWorldCorners(c);
    const engine::Rect r(c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y);
    EXPECT_GT(r.width, 0) << i;
    EXPECT_GT(r.height, 0) << i;
    EXPECT_GE(r.xMin(), 0) << i;
    EXPECT_GE(r.yMin(), 0) << i;
    EXPECT_LE(r.xMax(), kDemoScreenWidth) << i;
    EXPECT_LE(r.yMax(), kDemoScreenHeight) << i;
    EXPECT_FALSE(r.Overlaps(back)) << i;
  }
  ExpectNoErrors();
  EXPECT_EQ(Count(engine::LogType::Warning), 0) << Dump();
}

// Each button opens its own entry's scene. Entries whose demo scene is not in the build yet get a
// bare stand-in scene of that name, so every button's click is followed through.
TEST_F(DemoMenuSceneTest, AClickOnAButtonLoadsItsEntrysSceneAndBackReturnsToTheMenu) {
  for (const auto& e : ScrollDemoMenu::DefaultEntries())
    if (!engine::SceneManager::HasScene(e.SceneName)) {
      const std::string scene = e.SceneName;
      engine::SceneManager::RegisterSceneSource(scene, [scene] {
        return "{\"name\":\"" + scene + "\",\"objects\":[{\"name\":\"In" + scene + "\"}]}";
      });
    }
  Load(kMenu);
  for (int i = 0; i < ScrollDemoMenu::kEntryCount; ++i) {
    const std::string& scene = ScrollDemoMenu::DefaultEntries()[i].SceneName;
    ASSERT_EQ(ActiveScene(), kMenu) << i;
    Click(Container()->GetChild(i)->gameObject());
    Step(3);
    EXPECT_EQ(ActiveScene(), scene) << i;
    EXPECT_EQ(FpsLabels(), 1) << scene;
    Step(10);
    ExpectNoErrors();
    Load(kMenu);
  }
  EXPECT_EQ(FpsLabels(), 1);
}

TEST_F(DemoMenuSceneTest, TheFrameRateLabelIsMadeOnceAndOutlivesTheMenu) {
  Load(kMenu);
  ASSERT_EQ(FpsLabels(), 1);
  engine::GameObject* label = Find(std::string(demo_names::kFpsLabelObject));
  ASSERT_NE(label, nullptr);
  for (int visit = 0; visit < 3; ++visit) {
    Load(kMenu);
    Step(2);
  }
  EXPECT_EQ(FpsLabels(), 1);
  EXPECT_EQ(Find(std::string(demo_names::kFpsLabelObject)), label);
  ExpectNoErrors();
}

TEST_F(DemoMenuSceneTest, TheSpriteTableHoldsEverySpriteTheDemosName) {
  Load(kMenu);
  DemoSpriteTable* table = DemoSpriteTable::Instance();
  ASSERT_NE(table, nullptr);
  std::set<std::string> names;
  for (int i = 0; i < table->SpriteCount(); ++i) {
    engine::Sprite* sprite = table->GetSpriteByIndex(i);
    ASSERT_NE(sprite, nullptr) << "sprite " << i << " did not load";
    EXPECT_GT(sprite->rect().width, 0) << sprite->name();
    EXPECT_TRUE(names.insert(sprite->name()).second) << "two sprites named " << sprite->name();
  }
  // The records draw their icons from the first sprites: those are record icons.
  ASSERT_GE(table->SpriteCount(), demo_names::kIconSpriteCount);
  for (int i = 0; i < demo_names::kIconSpriteCount; ++i)
    EXPECT_EQ(table->GetSpriteNameByIndex(i).rfind("icon", 0), 0u) << i;
  for (std::string_view name : {demo_names::kPerson0Icon, demo_names::kPerson1Icon})
    EXPECT_NE(table->GetSprite(std::string(name)), nullptr) << name;
  for (std::string_view name : demo_names::kChatPictures)
    EXPECT_NE(table->GetSprite(std::string(name)), nullptr) << name;
  EXPECT_EQ(Count(engine::LogType::Warning), 0) << Dump();
}

}  // namespace
}  // namespace shell::testing
