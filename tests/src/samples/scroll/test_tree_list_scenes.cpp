/*
 * Plays two grouped list scenes through typed text, clicks and drags, and compares what the view
 * shows with the shared group data. Each test loads a scene, lets three frames pass, then works
 * through jumps, closing and opening, and scrolling before it leaves by the back button. The steps
 * build on each other: a later row count includes the groups closed and the items added earlier in
 * the same test. Row numbers run over headers and open children together.
 */
#include <map>

#include "src/samples/scroll/demo_group_data.h"
#include "src/samples/scroll/demo_group_item.h"
#include "src/samples/scroll/list_view_demo_tree.h"
#include "src/samples/scroll/names.h"
#include "src/ui/scroll/recycled_list_view.h"
#include "tests/src/samples/scroll/demo_scene_fixture.h"

namespace shell::testing {
namespace {

class TreeListSceneTest : public DemoSceneTest {
 protected:
  RecycledListView* View() { return Get<RecycledListView>("Canvas/List"); }
  // A row's number shifts when a group above it opens or closes. OffsetOf uses the result
  // unchecked, so assert that the row is shown before measuring it.
  RecycledListItem* Row(int row) { return View()->FindVisibleItem(row); }
  // The row's leading edge below the list's top edge.
  float OffsetOf(int row) { return -View()->ItemCornerInViewport(Row(row), 1).y; }
  // Child "0" stands for the group's header, and children count from 1. The two frames let the
  // list move before a test looks at its rows.
  void Jump(const std::string& group, const std::string& child) {
    TypeInto(std::string(demo_names::kJumpInput), group);
    TypeInto(std::string(demo_names::kJumpChildInput), child);
    Click(std::string(demo_names::kJumpButton));
    Step(2);
  }
  static std::string Name(std::string_view n) { return std::string(n); }
};

TEST_F(TreeListSceneTest, PlainTreeByInjectedInput) {
  Load("DemoListTree");
  Step(3);
  RecycledListView* view = View();
  ASSERT_NE(view, nullptr);
  DemoGroupData* data = DemoGroupData::Instance();
  ASSERT_NE(data, nullptr);
  // 20 groups of one header and 30 children: 20 * 31 = 620.
  EXPECT_EQ(view->ItemCount(), 620);
  ASSERT_NE(Row(0), nullptr);

  Jump("2", "0");
  // Groups 0 and 1 fill rows 0 to 61, so group 2's header is row 62.
  ASSERT_NE(Row(62), nullptr);
  EXPECT_NEAR(OffsetOf(62), 0, 0.5);
  // A click on group 2's header closes it, a second opens it again.
  Click(Row(62)->gameObject());
  // Closing hides the 30 children and keeps the header: 620 - 30 = 590.
  EXPECT_EQ(view->ItemCount(), 590);
  EXPECT_EQ(Row(62)->GetComponent<DemoItem03>()->Value, 2);
  Click(Row(62)->gameObject());
  EXPECT_EQ(view->ItemCount(), 620);

  Jump("2", "4");
  ASSERT_NE(Row(66), nullptr);
  EXPECT_NEAR(OffsetOf(66), 0, 0.5);
  auto* child = Row(66)->GetComponent<DemoItem04>();
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->NameText->text(), "Item2-4");
  // The jump's child 4 is item 3 in the data, which counts from 0, while the shown name counts
  // from 1.
  DemoItemRecord* record = data->GetItem(2, 3);
  // Worked out before the click, because the click changes the StarCount it depends on.
  const int expected = DemoStarRowClick(record->StarCount, 2);
  Click(child->Stars[2]->gameObject());
  EXPECT_EQ(record->StarCount, expected);

  Click(Name(demo_names::kCollapseAllButton));
  EXPECT_EQ(view->ItemCount(), 20);
  Click(Name(demo_names::kExpandAllButton));
  EXPECT_EQ(view->ItemCount(), 620);
  // A fling down the list and back to rest.
  engine::Vector2 middle = Centre(view->gameObject());
  Drag(middle - engine::Vector2(0, 200), engine::Vector2(0, 400), 8);
  Step(90);
  EXPECT_GT(view->VisibleItemCount(), 0);

  Click(kDemoBackButtonCentre);
  Step(2);
  EXPECT_EQ(ActiveScene(), Name(demo_names::kMenuScene));
  ExpectNoErrors();
}

TEST_F(TreeListSceneTest, StickyTreeByInjectedInput) {
  Load("ListViewDemo23");
  Step(3);
  RecycledListView* view = View();
  ASSERT_NE(view, nullptr);
  auto* panel = Get<ListViewDemo23>("Panel");
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->StickyHeader.get(), nullptr);
  engine::GameObject* sticky = panel->StickyHeader->gameObject();
  EXPECT_FALSE(sticky->activeSelf());
  EXPECT_FLOAT_EQ(panel->StickyHeight, 70);

  // The jump lands below the sticky header, which shows the group.
  Jump("4", "5");
  // Group 4's header is row 4 * 31 = 124, and its fifth child is row 129.
  ASSERT_NE(Row(129), nullptr);
  EXPECT_NEAR(OffsetOf(129), 70, 0.5);
  ASSERT_TRUE(sticky->activeSelf());
  EXPECT_EQ(panel->StickyHeader->Value, 4);
  EXPECT_EQ(panel->StickyHeader->TitleText->text(), "Item4");
  EXPECT_GE(Row(129)->RectTransform()->rect().height, 200);
  EXPECT_LT(Row(129)->RectTransform()->rect().height, 400);

  // The sticky header closes its group.
  Click(sticky);
  EXPECT_FALSE(panel->Model.IsExpanded(4));
  EXPECT_EQ(view->ItemCount(), 590);

  TypeInto(Name(demo_names::kAddInput), "1");
  TypeInto(Name(demo_names::kAddIndexInput), "0");
  Click(Name(demo_names::kAddButton));
  // Group 1 is open, so its new item adds a row at once: 590 + 1.
  EXPECT_EQ(view->ItemCount(), 591);
  EXPECT_EQ(DemoGroupData::Instance()->GetItem(1, 0)->Name, "New1_0");

  // Scrolling by hand: every row keeps the height it was first drawn with.
  Jump("6", "3");
  // Keyed by data record, since row objects are recycled and row numbers can shift.
  std::map<const DemoItemRecord*, float> drawn;
  auto check = [&](const char* when) {
    for (const auto& ref : view->VisibleItems()) {
      auto* child = ref->GetComponent<DemoItem04>();
      if (!child) continue;
      const DemoItemRecord* r = DemoGroupData::Instance()->GetItem(child->GroupIndex, child->ItemIndex);
      const float h = ref->RectTransform()->rect().height;
      // emplace leaves an existing entry alone, so later passes are compared with the first height
      // seen and not with the latest.
      auto [it, fresh] = drawn.emplace(r, h);
      if (!fresh) {
        EXPECT_FLOAT_EQ(h, it->second) << when << " row " << ref->ItemIndex;
      }
    }
  };
  check("before");
  engine::Vector2 middle = Centre(view->gameObject());
  for (int i = 0; i < 3; ++i) {
    Drag(middle, engine::Vector2(0, 150), 20);
    Step(20);
    check("down");
  }
  // The opposite drags bring rows back after they have left the view, when a height worked out
  // anew could differ.
  for (int i = 0; i < 3; ++i) {
    Drag(middle, engine::Vector2(0, -150), 20);
    Step(20);
    check("up");
  }
  EXPECT_TRUE(sticky->activeSelf());

  // Back at the top, no sticky header.
  Jump("0", "0");
  Step(30);
  EXPECT_FALSE(sticky->activeSelf());

  Click(kDemoBackButtonCentre);
  Step(2);
  EXPECT_EQ(ActiveScene(), Name(demo_names::kMenuScene));
  ExpectNoErrors();
}

}  // namespace
}  // namespace shell::testing
