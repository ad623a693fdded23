/*
 * Checks that a tick belongs to the record and not to the pooled object that happens to show it,
 * for a plain list, a list of three-cell rows and a grid. Setting a toggle writes IsChecked in the
 * record, and an object that comes into view takes its toggle state from its record again. The
 * panel buttons change the records and must update the shown objects during the press, so those
 * checks run without a frame in between. Objects are reused while scrolling, so the tests look up
 * rows and cells by index each time they need them.
 */
#include <gtest/gtest.h>

#include "src/samples/scroll/demo_check_panels.h"
#include "tests/src/samples/scroll/cell_panel_fixture.h"

namespace shell::testing {
namespace {

// Each Make method fills either list or grid and leaves the other null, so RowToggle and Cell07
// need a list and GridCell needs a grid.
class CheckPanelTest : public PanelTest {
 protected:
  // A template, so that the three panel types need only have the same field names. It is called
  // from the MakePanel callback, next to the line that sets the view.
  template <class Panel>
  void WireButtons(Panel* p) {
    p->BackButton = Control<engine::Button>(demo_names::kBackButton);
    p->CheckAllButton = Control<engine::Button>("CheckAll");
    p->UncheckAllButton = Control<engine::Button>("UncheckAll");
    p->DeleteCheckedButton = Control<engine::Button>("DeleteChecked");
  }
  ListViewDemo06* MakeList06() {
    list = MakeList(CheckRowTemplate());
    return MakePanel<ListViewDemo06>([&](ListViewDemo06* p) {
      p->ListView = list;
      WireButtons(p);
    });
  }
  ListViewDemo07* MakeList07() {
    list = MakeList(CheckCellRowTemplate());
    return MakePanel<ListViewDemo07>([&](ListViewDemo07* p) {
      p->ListView = list;
      WireButtons(p);
    });
  }
  GridViewDemo01* MakeGrid01() {
    grid = MakeGrid(GridCellTemplate<DemoItem10>());
    return MakePanel<GridViewDemo01>([&](GridViewDemo01* p) {
      p->GridView = grid;
      WireButtons(p);
    });
  }
  // The check toggle of the shown row of that index (lists of DemoItem12 rows).
  engine::Toggle* RowToggle(int index) {
    // Null when the row is not shown. The toggle sits on a pooled row, so a pointer kept across a
    // scroll may belong to another record afterwards.
    RecycledListItem* item = list->FindVisibleItem(index);
    return item ? item->GetComponent<DemoItem12>()->CheckToggle.get() : nullptr;
  }
  // Record 4 is in row 4 / 3 = 1, column 4 % 3 = 1. Only the row is tested for being shown, so an
  // inactive cell of a shown row is returned too.
  DemoItem18* Cell07(int record) {
    RecycledListItem* item = list->FindVisibleItem(record / 3);
    return item ? item->GetComponent<DemoItem01>()->Columns[static_cast<size_t>(record % 3)].get() : nullptr;
  }
  // Null when the cell is not shown, which the tests also use to prove that an index has left the
  // view.
  DemoItem10* GridCell(int index) {
    RecycledGridItem* item = grid->GetShownItemByIndex(index);
    return item ? item->GetComponent<DemoItem10>() : nullptr;
  }
  int CheckedRecords() const {
    int n = 0;
    // Adds each bool as 0 or 1, over all records and not just the shown ones.
    for (const auto& r : source->Records) n += r->IsChecked;
    return n;
  }

  RecycledListView* list = nullptr;
  RecycledGridView* grid = nullptr;
};

TEST_F(CheckPanelTest, ListRowCheckSurvivesRecyclingAndTheButtonsRefreshTheShownRows) {
  ListViewDemo06* panel = MakeList06();
  Frames();
  ASSERT_EQ(list->ItemCount(), 10000);
  // Ends the test here if row 1 is not shown, since the next line dereferences the toggle.
  ASSERT_NE(RowToggle(1), nullptr);
  RowToggle(1)->setIsOn(true);
  EXPECT_TRUE(source->GetItemByIndex(1)->IsChecked);
  // Far away and back: the rows' objects have shown other records meanwhile.
  list->ScrollToItem(5000, 0);
  Frames();
  EXPECT_EQ(list->FindVisibleItem(1), nullptr);
  // Record 5000 was never ticked, so a tick here would be left over from an object that showed row
  // 1.
  EXPECT_FALSE(RowToggle(5000)->isOn());
  list->ScrollToItem(0, 0);
  Frames();
  EXPECT_TRUE(RowToggle(1)->isOn());
  // The neighbours are read too, so that a tick restored on the wrong row would be noticed.
  EXPECT_FALSE(RowToggle(0)->isOn());
  EXPECT_FALSE(RowToggle(2)->isOn());
  EXPECT_LE(Created(*list), 12) << "rows are pooled";

  Press(panel->CheckAllButton);
  // The records are counted apart from the toggles, since most of the 10000 have no row on screen.
  EXPECT_EQ(CheckedRecords(), 10000);
  for (const auto& item : list->VisibleItems()) EXPECT_TRUE(item->GetComponent<DemoItem12>()->CheckToggle->isOn());
  Press(panel->UncheckAllButton);
  EXPECT_EQ(CheckedRecords(), 0);
  for (const auto& item : list->VisibleItems()) EXPECT_FALSE(item->GetComponent<DemoItem12>()->CheckToggle->isOn());
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(CheckPanelTest, ListDeleteCheckedShrinksTheListAndShowsTheRecordsThatFollow) {
  ListViewDemo06* panel = MakeList06();
  Frames();
  // Nothing checked: nothing changes.
  Press(panel->DeleteCheckedButton);
  EXPECT_EQ(list->ItemCount(), 10000);
  RowToggle(0)->setIsOn(true);
  RowToggle(2)->setIsOn(true);
  Press(panel->DeleteCheckedButton);
  EXPECT_EQ(source->Count(), 9998);
  EXPECT_EQ(list->ItemCount(), 9998);
  // Has no null check, so it may be used only for rows that are in view.
  auto name = [&](int i) { return list->FindVisibleItem(i)->GetComponent<DemoItem12>()->NameText->text(); };
  // Records 0 and 2 are gone, so Item1 moves up to index 0 and Item3 to index 1.
  EXPECT_EQ(name(0), "Item1");
  EXPECT_EQ(name(1), "Item3");
  // The row at index 0 was ticked before the deletion, but the record it shows now was not.
  EXPECT_FALSE(RowToggle(0)->isOn());
  // Everything checked and deleted: an empty list that shows nothing.
  Press(panel->CheckAllButton);
  Press(panel->DeleteCheckedButton);
  EXPECT_EQ(list->ItemCount(), 0);
  // Checked at once and again after some frames: the press has to take the rows away, and later
  // updates must not bring them back.
  EXPECT_EQ(list->VisibleItemCount(), 0);
  Frames();
  EXPECT_EQ(list->VisibleItemCount(), 0);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(CheckPanelTest, RowsOfThreeCheckCells) {
  ListViewDemo07* panel = MakeList07();
  Frames();
  EXPECT_EQ(panel->CellCount, 10000);
  EXPECT_EQ(list->ItemCount(), 3334);
  // Cell 1 of row 0, checked, then the row scrolls away and comes back on whatever object.
  ASSERT_NE(Cell07(1), nullptr);
  Cell07(1)->CheckToggle->setIsOn(true);
  EXPECT_TRUE(source->GetItemByIndex(1)->IsChecked);
  // Row 3333 is the partly filled one, so going there makes pooled rows hide cells that have to be
  // active again at the top.
  list->ScrollToItem(3333, 0);
  Frames();
  // The last row shows record 9999 and hides its other two cells.
  RecycledListItem* last = list->FindVisibleItem(3333);
  ASSERT_NE(last, nullptr);
  auto& cells = last->GetComponent<DemoItem01>()->Columns;
  // The row starts at record 3333 * 3 = 9999, the last one, which leaves columns 1 and 2 without a
  // record.
  EXPECT_TRUE(cells[0]->gameObject()->activeSelf());
  EXPECT_EQ(cells[0]->NameText->text(), "Item9999");
  EXPECT_FALSE(cells[1]->gameObject()->activeSelf());
  EXPECT_FALSE(cells[2]->gameObject()->activeSelf());
  list->ScrollToItem(0, 0);
  Frames();
  EXPECT_TRUE(Cell07(1)->CheckToggle->isOn());
  EXPECT_FALSE(Cell07(0)->CheckToggle->isOn());
  EXPECT_TRUE(Cell07(1)->gameObject()->activeSelf()) << "a cell hidden on the last row shows again";

  // Two checked records deleted: 9998 cells in 3333 rows, the shown rows re-read.
  Cell07(4)->CheckToggle->setIsOn(true);
  Press(panel->DeleteCheckedButton);
  EXPECT_EQ(panel->CellCount, 9998);
  // 9998 cells fill 3332 rows and leave two cells for one more.
  EXPECT_EQ(list->ItemCount(), 3333);
  // Without records 1 and 4 the order is 0, 2, 3, 5, so cell 1 shows Item2 and cell 3 shows Item5.
  EXPECT_EQ(Cell07(1)->NameText->text(), "Item2");
  EXPECT_EQ(Cell07(3)->NameText->text(), "Item5");
  EXPECT_FALSE(Cell07(1)->CheckToggle->isOn());

  // Cell 2 stands for the shown cells here: it was never ticked by hand, so its state can come
  // only from the buttons.
  Press(panel->CheckAllButton);
  EXPECT_TRUE(Cell07(2)->CheckToggle->isOn());
  Press(panel->UncheckAllButton);
  EXPECT_FALSE(Cell07(2)->CheckToggle->isOn());
  Press(panel->CheckAllButton);
  Press(panel->DeleteCheckedButton);
  EXPECT_EQ(panel->CellCount, 0);
  EXPECT_EQ(list->ItemCount(), 0);
  EXPECT_EQ(list->VisibleItemCount(), 0);
  Frames();
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(CheckPanelTest, GridCheckCells) {
  GridViewDemo01* panel = MakeGrid01();
  Frames();
  ASSERT_EQ(grid->ItemCount(), 10000);
  ASSERT_NE(GridCell(4), nullptr);
  GridCell(4)->CheckToggle->setIsOn(true);
  EXPECT_TRUE(source->GetItemByIndex(4)->IsChecked);
  grid->MoveToItem(6000);
  Frames();
  EXPECT_EQ(GridCell(4), nullptr);
  // Makes sure that the far cell is shown before its toggle is read.
  ASSERT_NE(GridCell(6000), nullptr);
  EXPECT_FALSE(GridCell(6000)->CheckToggle->isOn());
  grid->MoveToItem(0);
  Frames();
  EXPECT_TRUE(GridCell(4)->CheckToggle->isOn());
  EXPECT_FALSE(GridCell(3)->CheckToggle->isOn());
  // Bounds the objects made for 10000 cells, after a move to cell 6000 and back.
  EXPECT_LE(Created(*grid), 40) << "cells are pooled";

  Press(panel->CheckAllButton);
  // Shown gives the indexes in view at this moment, so GridCell finds an object for each of them.
  for (int i : Shown(*grid)) EXPECT_TRUE(GridCell(i)->CheckToggle->isOn()) << i;
  Press(panel->UncheckAllButton);
  for (int i : Shown(*grid)) EXPECT_FALSE(GridCell(i)->CheckToggle->isOn()) << i;

  // Uncheck all has just cleared every tick, so this deletion must leave the 10000 cells alone.
  Press(panel->DeleteCheckedButton);
  EXPECT_EQ(grid->ItemCount(), 10000);
  GridCell(0)->CheckToggle->setIsOn(true);
  Press(panel->DeleteCheckedButton);
  EXPECT_EQ(grid->ItemCount(), 9999);
  // Record 0 is deleted while it is in view, so its cell has to take over Item1 during the press.
  EXPECT_EQ(GridCell(0)->NameText->text(), "Item1");
  EXPECT_FALSE(GridCell(0)->CheckToggle->isOn());
  Press(panel->CheckAllButton);
  Press(panel->DeleteCheckedButton);
  EXPECT_EQ(grid->ItemCount(), 0);
  // Asked before any frame runs: the press itself has to clear the cells.
  EXPECT_TRUE(Shown(*grid).empty());
  Frames();
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace shell::testing
