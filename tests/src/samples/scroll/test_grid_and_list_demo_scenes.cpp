// The scenes of the pull-to-refresh grid, the control-panel lists and the append/prepend list as
// packed from sample/demos, driven by injected input: each starts with no error, its controls
// reach the panel, a pull by touch refreshes, and the back button opens the menu.

#include <string>

#include "src/samples/scroll/demo_data_source.h"
#include "src/samples/scroll/demo_items.h"
#include "src/samples/scroll/list_view_control_demos.h"
#include "src/samples/scroll/list_view_demo17.h"
#include "src/samples/scroll/list_view_demo21.h"
#include "src/samples/scroll/names.h"
#include "src/samples/scroll/scroll_demo_menu.h"
#include "src/ui/scroll/recycled_list_view.h"
#include "tests/src/samples/scroll/demo_scene_fixture.h"

namespace shell::testing {
namespace {

namespace n = demo_names;

class GridAndListScenesTest : public DemoSceneTest {
 protected:
  static RecycledListView* List() {
    engine::GameObject* go = engine::GameObject::Find("List");
    return go ? go->GetComponent<RecycledListView>() : nullptr;
  }
  // The shown item nearest the viewport's top.
  static int AtTop(RecycledListView* view) {
    int best = -1;
    float bestDistance = 1e9f;
    for (const auto& ref : view->VisibleItems()) {
      float d = std::abs(view->ItemCornerInViewport(ref.get(), 1).y);
      if (d < bestDistance) {
        bestDistance = d;
        best = ref->ItemIndex;
      }
    }
    return best;
  }
  void Back() {
    Click(kDemoBackButtonCentre);
    Step(2);
    EXPECT_EQ(ActiveScene(), std::string(n::kMenuScene));
  }
  static std::string MenuScene(int slot) { return ScrollDemoMenu::DefaultEntries()[static_cast<size_t>(slot - 1)].SceneName; }
};

TEST_F(GridAndListScenesTest, GridPullRefreshSceneRefreshesLoadsMoreAndResizes) {
  Load(MenuScene(15));
  Step(5);
  auto* panel = engine::GameObject::FindObjectOfType<ListViewDemo17>();
  RecycledListView* view = List();
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(view, nullptr);
  // 660 wide with 200-wide cells: three a row.
  EXPECT_EQ(panel->ItemsPerRow, 3);
  EXPECT_EQ(view->ItemCount(), 3336);
  ASSERT_NE(view->FindVisibleItem(1), nullptr);

  // A long pull down in the list, released: the header refreshes, then closes.
  Drag({550, 500}, {0, -420}, 40);
  Step(1);
  EXPECT_EQ(panel->HeaderState, 3);
  Step(70);
  EXPECT_EQ(panel->HeaderState, 4);
  Step(50);
  EXPECT_EQ(panel->HeaderState, 0);

  // The jump: record 7 is in row 3.
  TypeInto(std::string(n::kJumpInput), "7");
  Click(std::string(n::kJumpButton));
  Step(5);
  EXPECT_EQ(AtTop(view), 3);

  // Narrowing the frame by its grip (its right edge, x 880..900): fewer cells a row.
  Drag({890, 300}, {-250, 0}, 20);
  Step(3);
  EXPECT_EQ(panel->ItemsPerRow, 2);
  EXPECT_EQ(view->ItemCount(), 5002);
  ExpectNoErrors();
  Back();
  ExpectNoErrors();
}

TEST_F(GridAndListScenesTest, GridLoadMoreGrowsTheListBy20Records) {
  Load(MenuScene(15));
  Step(3);
  auto* panel = engine::GameObject::FindObjectOfType<ListViewDemo17>();
  RecycledListView* view = List();
  ASSERT_NE(panel, nullptr);
  view->ScrollToItem(view->ItemCount() - 1, 0);
  Step(5);
  // Pull the end up and release.
  Drag({550, 200}, {0, 420}, 40);
  Step(1);
  EXPECT_EQ(panel->FooterState, 3);
  Step(70);
  EXPECT_EQ(panel->FooterState, 0);
  EXPECT_EQ(DemoDataSource::Instance()->Count(), 10020);
  EXPECT_EQ(view->ItemCount(), 3342);
  ExpectNoErrors();
}

TEST_F(GridAndListScenesTest, ControlListScenesJumpAddSetCountAndGoBack) {
  struct Case {
    std::string scene;
    int jumpTo, expectAtTop;
  };
  for (const Case& c : {Case{MenuScene(16), 10, -1}, Case{"ListViewDemo18", 40, 40}, Case{"ListViewDemo20", 40, 40}}) {
    SCOPED_TRACE(c.scene);
    Load(c.scene);
    Step(3);
    RecycledListView* view = List();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->ItemCount(), 10000);
    TypeInto(std::string(n::kJumpInput), std::to_string(c.jumpTo));
    Click(std::string(n::kJumpButton));
    Step(5);
    if (c.expectAtTop >= 0) {
      EXPECT_EQ(AtTop(view), c.expectAtTop);
    } else {
      // The snapping list: the jump lands two early and is snapped at once.
      EXPECT_EQ(view->SnapInfo.Status, ListSnapStatus::Finished);
      EXPECT_NE(view->FindVisibleItem(c.jumpTo), nullptr);
    }
    TypeInto(std::string(n::kCountInput), "30");
    Click(std::string(n::kSetCountButton));
    Step(2);
    EXPECT_EQ(view->ItemCount(), 30);
    TypeInto(std::string(n::kAddInput), "-5");
    Click(std::string(n::kAddButton));
    Step(2);
    EXPECT_EQ(view->ItemCount(), 25);
    TypeInto(std::string(n::kCountInput), "10001");
    Click(std::string(n::kSetCountButton));
    Step(2);
    EXPECT_EQ(view->ItemCount(), 25);
    ExpectNoErrors();
    Back();
  }
  ExpectNoErrors();
}

TEST_F(GridAndListScenesTest, AppendPrependSceneByClicks) {
  Load("ListViewDemo21");
  Step(3);
  auto* panel = engine::GameObject::FindObjectOfType<ListViewDemo21>();
  RecycledListView* view = List();
  ASSERT_NE(panel, nullptr);
  Click(std::string(n::kPrependButton));
  Click(std::string(n::kPrependButton));
  Click(std::string(n::kAppendButton));
  Step(2);
  ASSERT_EQ(panel->Entries.size(), 103u);
  EXPECT_EQ(view->ItemCount(), 103);
  RecycledListItem* top = view->FindVisibleItem(0);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->GetComponent<DemoItem07>()->Label->text(),
            std::string(n::kPrependPrefix) + "2" + std::string(n::kPrependSuffix));
  EXPECT_EQ(panel->Entries.back().Text, "Item102");
  TypeInto(std::string(n::kJumpInput), "60");
  Click(std::string(n::kJumpButton));
  Step(5);
  EXPECT_EQ(AtTop(view), 60);
  ExpectNoErrors();
}

}  // namespace
}  // namespace shell::testing
