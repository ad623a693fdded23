// The list demo scenes as packed content, driven by injected clicks and typing: each starts with
// its records shown, its controls act, and its back button returns to the menu, with no error.

#include <string>

#include "host/engine/ui/canvas.h"
#include "src/samples/scroll/demo_chat_data_source.h"
#include "src/samples/scroll/demo_control_panel_lists.h"
#include "src/samples/scroll/demo_data_source.h"
#include "src/samples/scroll/demo_items.h"
#include "src/samples/scroll/list_view_demo05.h"
#include "src/samples/scroll/names.h"
#include "src/ui/scroll/recycled_list_view.h"
#include "tests/src/samples/scroll/demo_scene_fixture.h"

namespace shell::testing {
namespace {

namespace n = demo_names;

// The list is looked up again on each call because a test may load several scenes in turn, and a
// pointer kept from one scene would not belong to the next.
class ListDemoSceneTest : public DemoSceneTest {
 protected:
  RecycledListView* List() { return engine::GameObject::FindObjectOfType<RecycledListView>(); }
  void Type(std::string_view input, const std::string& text) { TypeInto(std::string(input), text); }
  void Press(std::string_view button) { Click(std::string(button)); }
  // The item's top edge below the viewport's top edge.
  float Offset(RecycledListItem* item) { return -List()->ItemCornerInViewport(item, 1).y; }
  // Tests call this last: it leaves the demo scene, so List() no longer finds that scene's list.
  // Its error check covers what the scene logged up to and including the return to the menu.
  void ExpectBackToMenu() {
    Click(kDemoBackButtonCentre);
    Step(2);
    EXPECT_EQ(ActiveScene(), std::string(n::kMenuScene));
    ExpectNoErrors();
  }
};

TEST_F(ListDemoSceneTest, StandardControlPanelScenes) {
  // The three scenes use the same control names and start with the same count, so one script of
  // inputs serves them all.
  for (const char* scene : {"DemoListSimple", "DemoListExpand", "DemoListControlPanel"}) {
    SCOPED_TRACE(scene);
    Load(scene);
    Step(5);
    ASSERT_NE(List(), nullptr);
    EXPECT_EQ(List()->ItemCount(), 10000);
    ASSERT_GT(List()->VisibleItemCount(), 3);
    Type(n::kJumpInput, "7");
    Press(n::kJumpButton);
    Step(5);
    ASSERT_NE(List()->FindVisibleItem(7), nullptr);
    EXPECT_NEAR(Offset(List()->FindVisibleItem(7)), 0, 0.5);
    Type(n::kCountInput, "12");
    Press(n::kSetCountButton);
    EXPECT_EQ(List()->ItemCount(), 12);
    // Adding a negative number removes items: 12 - 5 = 7.
    Type(n::kAddInput, "-5");
    Press(n::kAddButton);
    EXPECT_EQ(List()->ItemCount(), 7);
    // 7 - 8 would be below zero, so the request is refused whole and the count stays 7 instead of
    // dropping to 0.
    Type(n::kAddInput, "-8");
    Press(n::kAddButton);
    EXPECT_EQ(List()->ItemCount(), 7);
    // One more than the 10000 items the list began with is refused too, not cut down to 10000.
    Type(n::kCountInput, "10001");
    Press(n::kSetCountButton);
    EXPECT_EQ(List()->ItemCount(), 7);
    Step(10);
    ExpectBackToMenu();
  }
}

TEST_F(ListDemoSceneTest, ExpandClickGrowsTheRowInTheList) {
  Load("DemoListExpand");
  Step(5);
  RecycledListItem* first = List()->FindVisibleItem(0);
  ASSERT_NE(first, nullptr);
  // Row 1's offset is taken before the click, so the later difference is purely the growth of row
  // 0 above it.
  const float below = Offset(List()->FindVisibleItem(1));
  Click(first->GetComponent<DemoItem17>()->ExpandButton->gameObject());
  Step(2);
  EXPECT_NEAR(first->ItemSize(), n::kExpandedHeight, 0.01);
  EXPECT_NEAR(Offset(List()->FindVisibleItem(1)) - below, n::kExpandedHeight - n::kCollapsedHeight, 0.5);
  // The expanded state must also reach the record, because a row object is recycled and can't keep
  // the state of one index.
  EXPECT_TRUE(DemoDataSource::Instance()->GetItemByIndex(0)->IsExpanded);
  ExpectBackToMenu();
}

TEST_F(ListDemoSceneTest, FadeScaleSceneJumpsTwoItemsBeforeAndFades) {
  Load("DemoListFadeScale");
  Step(5);
  Type(n::kJumpInput, "10");
  Press(n::kJumpButton);
  Step(60);
  RecycledListView* list = List();
  // The jump goes two items early: 10 - 2 = 8.
  ASSERT_NE(list->FindVisibleItem(8), nullptr);
  // The row nearest the snap point is whole, the others fade and shrink with their distance.
  RecycledListItem* nearest = list->FindVisibleItem(list->NearestItemIndex);
  ASSERT_NE(nearest, nullptr);
  bool faded = false;
  for (const auto& item : list->VisibleItems()) {
    auto* row = item->GetComponent<DemoItem14>();
    // The expected value comes from the row's current snap distance, so this checks that each row
    // applied the factor for where it is now, not that the formula itself is right.
    const float v = DemoSnapFade(item->SnapDistance);
    EXPECT_NEAR(row->Content->GetComponent<engine::CanvasGroup>()->alpha(), v, 1e-4);
    EXPECT_NEAR(row->Content->transform()->localScale().x, v, 1e-4);
    faded = faded || v < 0.99f;
  }
  // Without this the loop would also pass if every row were at full size and no fading took place.
  EXPECT_TRUE(faded);
  EXPECT_NEAR(nearest->GetComponent<DemoItem14>()->Content->transform()->localScale().x, DemoSnapFade(nearest->SnapDistance), 1e-4);
  ExpectBackToMenu();
}

TEST_F(ListDemoSceneTest, ChatScenesJumpAppendAndResize) {
  for (const char* scene : {"DemoListChat", "ListViewDemo04"}) {
    SCOPED_TRACE(scene);
    Load(scene);
    Step(5);
    EXPECT_EQ(List()->ItemCount(), 100);
    for (const auto& item : List()->VisibleItems()) {
      const DemoChatMessage* m = DemoChatDataSource::Instance()->GetMessage(item->ItemIndex);
      // Speaker 0 gets the first row prefab and any other speaker the second.
      EXPECT_EQ(item->PrefabName, m->SpeakerId == 0 ? n::kRowPrefab : n::kSecondRowPrefab);
      EXPECT_GE(item->ItemSize(), n::kChatRowMinHeight);
    }
    Type(n::kJumpInput, "40");
    Press(n::kJumpButton);
    Step(5);
    ASSERT_NE(List()->FindVisibleItem(40), nullptr);
    EXPECT_NEAR(Offset(List()->FindVisibleItem(40)), 0, 0.5);
    Press(n::kAppendButton);
    Step(5);
    EXPECT_EQ(List()->ItemCount(), 101);
    // Messages 0 to 99 existed and item 40 was at the top, so seeing index 100 shows that
    // appending also scrolls to the new message.
    EXPECT_NE(List()->FindVisibleItem(100), nullptr);
    ExpectBackToMenu();
  }
  // Dragging the grip band below the chat list makes the list shorter, and the list refills for it.
  Load("DemoListChat");
  Step(5);
  engine::GameObject* frame = Find("ResizeFrame");
  ASSERT_NE(frame, nullptr);
  engine::Vector3 c[4];
  RectOf(frame)->GetWorldCorners(c);
  const float height = RectOf(frame)->rect().height;
  const float lastBefore = Offset(List()->VisibleItems().back().get());
  // Corners 0 and 3 are the bottom left and bottom right, so the drag starts midway along the
  // bottom edge, 10 above it, and goes up by 200.
  Drag({(c[0].x + c[3].x) / 2, c[0].y + 10}, {0, 200}, 10);
  Step(3);
  EXPECT_LT(RectOf(frame)->rect().height, height - 150);
  // Rows that lie far below the shorter viewport went back to their pools.
  EXPECT_LT(Offset(List()->VisibleItems().back().get()), lastBefore - 100);
  EXPECT_LE(Offset(List()->VisibleItems().back().get()), List()->ViewLength() + 300);
  ExpectBackToMenu();
}

TEST_F(ListDemoSceneTest, LoadMoreSceneLoadsOnClickAndReturnsToIdle) {
  Load("DemoListLoadMore");
  Step(5);
  // 10000 records plus one extra row for loading more, which therefore has index 10000.
  EXPECT_EQ(List()->ItemCount(), 10001);
  Type(n::kJumpInput, "10000");
  Press(n::kJumpButton);
  Step(5);
  RecycledListItem* row = List()->FindVisibleItem(10000);
  ASSERT_NE(row, nullptr);
  auto* tip = row->GetComponent<DemoItem02>();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->TipText->text(), n::kLoadMoreIdleText);
  Click(tip->LoadButton->gameObject());
  auto* panel = engine::GameObject::FindObjectOfType<ListViewDemo05>();
  EXPECT_EQ(panel->LoadState, ListViewDemo05::kLoading);
  EXPECT_EQ(tip->TipText->text(), n::kLoadMoreLoadingText);
  EXPECT_TRUE(tip->Spinner->activeSelf());
  // A second click during loading must not start another load: the count below grows by 20 once,
  // to 10020.
  Click(tip->LoadButton->gameObject());
  Step(70);
  EXPECT_EQ(panel->LoadState, ListViewDemo05::kIdle);
  EXPECT_EQ(DemoDataSource::Instance()->Count(), 10020);
  EXPECT_EQ(List()->ItemCount(), 10021);
  ExpectBackToMenu();
}

}  // namespace
}  // namespace shell::testing
