/*
 * Plays the check-box, rows-of-three and grid demo scenes through clicks, drags and typed text,
 * and compares the view with the data behind it. A test loads a scene, steps some frames so that
 * it can start, and only then looks up the view and its shown items. Views are fetched anew by
 * object name, while records are reached through the data source's shared instance. Those tests
 * that use the back button finish by checking that the menu scene is active.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "src/samples/scroll/demo_cell_panels.h"
#include "src/samples/scroll/demo_check_panels.h"
#include "src/samples/scroll/demo_data_source.h"
#include "src/samples/scroll/demo_items.h"
#include "src/samples/scroll/names.h"
#include "src/ui/scroll/recycled_grid_view.h"
#include "src/ui/scroll/recycled_list_view.h"
#include "tests/src/samples/scroll/demo_scene_fixture.h"

namespace shell::testing {
namespace {

class SelectCellScenesTest : public DemoSceneTest {
 protected:
  RecycledListView* List() { return Get<RecycledListView>("List"); }
  RecycledGridView* Grid() { return Get<RecycledGridView>("Grid"); }
  static DemoDataSource* Data() { return DemoDataSource::Instance(); }
  // The check toggle's object below a shown item.
  static engine::GameObject* CheckOf(engine::Component* item, const std::string& below = "") {
    // For a row with several cells, below names the cell, so "Cell2" looks up "Cell2/Check". The
    // result is null when there is no such child.
    engine::Transform* t = item->transform()->Find(below.empty() ? "Check" : below + "/Check");
    return t ? t->gameObject() : nullptr;
  }
  // Clicks at a screen position, not on a named object, so the button must really be reachable
  // there.
  void Back() {
    Click(kDemoBackButtonCentre);
    Step(2);
    EXPECT_EQ(ActiveScene(), std::string(demo_names::kMenuScene));
  }
  // The shown list row whose top edge is on the viewport's top edge.
  int RowAtTop() {
    // Half a unit of slack absorbs rounding in the scroll position. With no row lined up that
    // closely the result is -1, so a jump that stops midway fails the test.
    for (const auto& item : List()->VisibleItems())
      if (std::abs(List()->ItemCornerInViewport(item.get(), 1).y) < 0.5f) return item->ItemIndex;
    return -1;
  }
  // Typing alone changes nothing in the panel; the button press applies the text, and one frame
  // runs before the caller checks.
  void Enter(std::string_view input, std::string_view button, const std::string& text) {
    TypeInto(std::string(input), text);
    Click(std::string(button));
    Step();
  }
};

TEST_F(SelectCellScenesTest, CheckBoxListByClicks) {
  Load("DemoListSelectDelete");
  Step(10);
  ASSERT_NE(List(), nullptr);
  EXPECT_EQ(List()->ItemCount(), 10000);
  RecycledListItem* row1 = List()->FindVisibleItem(1);
  ASSERT_NE(row1, nullptr);
  Click(CheckOf(row1));
  EXPECT_TRUE(Data()->GetItemByIndex(1)->IsChecked);
  // Scrolled away by a drag and back: the check comes back with the record.
  Drag({667, 200}, {0, 500}, 10);
  Step(60);
  // Row 1 must really have left the view. Otherwise the toggle read further down could be one that
  // was never bound again.
  EXPECT_EQ(List()->FindVisibleItem(1), nullptr);
  List()->ScrollToItem(0, 0);
  Step(2);
  EXPECT_TRUE(List()->FindVisibleItem(1)->GetComponent<DemoItem12>()->CheckToggle->isOn());
  Click("ButtonDeleteChecked");
  EXPECT_EQ(List()->ItemCount(), 9999);
  // Record 1 is gone, so index 1 now holds the record that was at 2. It keeps its own name, which
  // shows that the right record was deleted.
  EXPECT_EQ(List()->FindVisibleItem(1)->GetComponent<DemoItem12>()->NameText->text(), "Item2");
  Click("ButtonCheckAll");
  for (const auto& item : List()->VisibleItems()) EXPECT_TRUE(item->GetComponent<DemoItem12>()->CheckToggle->isOn());
  Click("ButtonUncheckAll");
  EXPECT_FALSE(Data()->GetItemByIndex(0)->IsChecked);
  Back();
  ExpectNoErrors();
}

TEST_F(SelectCellScenesTest, RowsOfThreeCheckCellsByClicks) {
  Load("ListViewDemo07");
  Step(10);
  EXPECT_EQ(List()->ItemCount(), 3334);
  RecycledListItem* row0 = List()->FindVisibleItem(0);
  ASSERT_NE(row0, nullptr);
  // Cell2 of row 0 is record 0 * 3 + 2 = 2.
  Click(CheckOf(row0, "Cell2"));
  EXPECT_TRUE(Data()->GetItemByIndex(2)->IsChecked);
  Click("ButtonDeleteChecked");
  // 10000 cells need 3334 rows, the last holding a single cell. One deletion leaves 9999, exactly
  // 3333 full rows.
  EXPECT_EQ(List()->ItemCount(), 3333);
  Click("ButtonCheckAll");
  Click("ButtonDeleteChecked");
  EXPECT_EQ(List()->ItemCount(), 0);
  // Lets the emptied list run for some frames, so that errors raised while it has no items are
  // caught below.
  Step(10);
  Back();
  ExpectNoErrors();
}

TEST_F(SelectCellScenesTest, CheckBoxGridByClicks) {
  Load("DemoGridSelectDelete");
  Step(10);
  EXPECT_EQ(Grid()->ItemCount(), 10000);
  RecycledGridItem* cell = Grid()->GetShownItemByIndex(0);
  ASSERT_NE(cell, nullptr);
  Click(CheckOf(cell));
  EXPECT_TRUE(Data()->GetItemByIndex(0)->IsChecked);
  Click("ButtonDeleteChecked");
  EXPECT_EQ(Grid()->ItemCount(), 9999);
  Back();
  ExpectNoErrors();
}

TEST_F(SelectCellScenesTest, RowsOfThreeControlsByTyping) {
  Load("DemoListRowsOfThree");
  Step(10);
  auto* panel = Get<ListViewDemo08>("Canvas");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(List()->ItemCount(), 3334);
  Enter(demo_names::kJumpInput, demo_names::kJumpButton, "7");
  // Record 7 sits in row 7 / 3 = 2, so the jump goes by record and not by row.
  EXPECT_EQ(RowAtTop(), 2);
  Enter(demo_names::kCountInput, demo_names::kSetCountButton, "20000");
  // The typed 20000 is cut to the 10000 limit and not refused, which leaves the row count as it
  // was.
  EXPECT_EQ(panel->CellCount, 10000);
  EXPECT_EQ(List()->ItemCount(), 3334);
  Enter(demo_names::kAddInput, demo_names::kAddButton, "-9995");
  // 10000 - 9995 leaves 5 cells: one full row and one with two cells.
  EXPECT_EQ(panel->CellCount, 5);
  EXPECT_EQ(List()->ItemCount(), 2);
  Step(10);
  Back();
  ExpectNoErrors();
}

TEST_F(SelectCellScenesTest, GridControlsByTyping) {
  Load("DemoGridSimple");
  Step(10);
  EXPECT_EQ(Grid()->ItemCount(), 10000);
  Enter(demo_names::kAddInput, demo_names::kAddButton, "50");
  EXPECT_EQ(Grid()->ItemCount(), 10050);
  // Goes to the last cell first, so that the count then drops to 0 while the grid is scrolled to
  // its far end.
  Enter(demo_names::kJumpInput, demo_names::kJumpButton, "10049");
  Step(10);
  Enter(demo_names::kCountInput, demo_names::kSetCountButton, "-3");
  EXPECT_EQ(Grid()->ItemCount(), 0);
  Step(10);
  Back();
  ExpectNoErrors();
}

TEST_F(SelectCellScenesTest, TextRowsStartOnTheirOwn) {
  Load("ListViewDemo09");
  Step(10);
  // 34 rows are what 100 cells need at three a row.
  EXPECT_EQ(List()->ItemCount(), 34);
  RecycledListItem* row0 = List()->FindVisibleItem(0);
  ASSERT_NE(row0, nullptr);
  EXPECT_EQ(row0->GetComponent<DemoItem06>()->Cells[1]->Label->text(), "Item1");
  ExpectNoErrors();
}

}  // namespace
}  // namespace shell::testing
