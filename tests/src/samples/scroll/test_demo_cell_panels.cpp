/*
 * Drives two list panels that show three cells to a row, and a grid panel, mostly the way a user
 * would: text goes into an input field, its button is pressed, and the cell count, the row count
 * and the shown texts are compared. The fixture makes the view first and hands it to the panel in
 * the MakePanel callback; controls are made before both where a test types into them. The tests
 * keep one panel through a whole sequence of inputs, so each step starts from the state the
 * previous one left. Every test ends by requiring that no error was recorded.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "src/samples/scroll/demo_cell_panels.h"
#include "tests/src/samples/scroll/cell_panel_fixture.h"

namespace shell::testing {
namespace {

// A test fills either list or grid and the other stays null, so RowAtTop and RowCells may be
// called only after a list was made.
class CellPanelTest : public PanelTest {
 protected:
  struct Controls {
    engine::Button *jump, *add, *set, *back;
    engine::InputField *jumpInput, *addInput, *countInput;
  };
  // The pointers in c start out null, so this has to run before a test hands them to Enter.
  // MakeList08 and MakeGrid02 call it; the test of the text rows doesn't and so can't use c.
  void MakeControls() {
    c.jump = Control<engine::Button>(demo_names::kJumpButton);
    c.add = Control<engine::Button>(demo_names::kAddButton);
    c.set = Control<engine::Button>(demo_names::kSetCountButton);
    c.back = Control<engine::Button>(demo_names::kBackButton);
    c.jumpInput = Input(demo_names::kJumpInput);
    c.addInput = Input(demo_names::kAddInput);
    c.countInput = Input(demo_names::kCountInput);
  }
  // The text is set before the press, so that the press acts on the new value.
  static void Enter(engine::InputField* input, engine::Button* button, const std::string& text) {
    input->setText(text);
    Press(button);
  }
  ListViewDemo08* MakeList08() {
    MakeControls();
    // Assigned before MakePanel runs, because the callback reads this member to give the panel its
    // view.
    list = MakeList(CellRowTemplate());
    return MakePanel<ListViewDemo08>([&](ListViewDemo08* p) { p->ListView = list; });
  }
  GridViewDemo02* MakeGrid02() {
    MakeControls();
    grid = MakeGrid(GridCellTemplate<DemoItem09>());
    return MakePanel<GridViewDemo02>([&](GridViewDemo02* p) { p->GridView = grid; });
  }
  // The shown row whose top edge sits on the viewport's top edge; -1 for none.
  int RowAtTop() const {
    // Half a unit of tolerance keeps float rounding in the scroll position from hiding a match.
    for (const auto& item : list->VisibleItems())
      if (std::abs(list->ItemCornerInViewport(item.get(), 1).y) < 0.5f) return item->ItemIndex;
    return -1;
  }
  // The active cells of a shown row of DemoItem15 or DemoItem06 and their names or labels.
  std::vector<std::string> RowCells(int row) const {
    std::vector<std::string> out;
    RecycledListItem* item = list->FindVisibleItem(row);
    // A marker text instead of an empty vector, so that a failed comparison tells a row that is
    // not shown from a row without active cells.
    if (!item) return {"(not shown)"};
    // The component found on the row decides where the text is read: NameText for DemoItem15,
    // Label for DemoItem06. Inactive cells are left out, so a partly filled last row gives a
    // shorter vector.
    if (auto* r = item->GetComponent<DemoItem15>()) {
      for (const auto& cell : r->Cells)
        if (cell->gameObject()->activeSelf()) out.push_back(cell->NameText->text());
    } else if (auto* t = item->GetComponent<DemoItem06>()) {
      for (const auto& cell : t->Cells)
        if (cell->gameObject()->activeSelf()) out.push_back(cell->Label->text());
    }
    return out;
  }

  Controls c{};
  RecycledListView* list = nullptr;
  RecycledGridView* grid = nullptr;
};

using CellTexts = std::vector<std::string>;

TEST_F(CellPanelTest, RowsOfThreeCountAndJumpToTheRowOfARecord) {
  ListViewDemo08* panel = MakeList08();
  Frames();
  EXPECT_EQ(panel->CellCount, 10000);
  // 10000 cells at three to a row fill 3333 rows and leave one cell for row 3333, the 3334th.
  EXPECT_EQ(list->ItemCount(), 3334);
  EXPECT_EQ(RowCells(0), (CellTexts{"Item0", "Item1", "Item2"}));
  EXPECT_EQ(RowCells(1), (CellTexts{"Item3", "Item4", "Item5"}));

  struct Case {
    std::string input;
    int row;
  };
  // The row is the record index divided by three, rounded down: 7 / 3 = 2 and 5000 / 3 = 1666. The
  // negative -4 ends at row 0.
  const Case jumps[] = {{"7", 2}, {"0", 0}, {"1", 0}, {"2", 0}, {"3", 1}, {"-4", 0}, {"5000", 1666}};
  for (const Case& j : jumps) {
    // Moves away first; otherwise a jump that did nothing would still pass for the cases that
    // expect row 0.
    list->ScrollToItem(100, 0);
    Enter(c.jumpInput, c.jump, j.input);
    // Read before a frame runs, so the press itself has to place the row.
    EXPECT_EQ(RowAtTop(), j.row) << "jump " << j.input;
    Frames(1);
  }
  // Beyond the last record: the last row shows, at the end of the list.
  for (const char* end : {"9999", "50000"}) {
    list->ScrollToItem(100, 0);
    Enter(c.jumpInput, c.jump, end);
    Frames(1);
    EXPECT_NE(list->FindVisibleItem(3333), nullptr) << "jump " << end;
  }
  // Row 3333 starts at cell 3333 * 3 = 9999, the last record, so its other two cells are inactive.
  EXPECT_EQ(RowCells(3333), (CellTexts{"Item9999"}));
  // Input that does not parse changes nothing.
  list->ScrollToItem(100, 0);
  Frames(1);
  // "7x" shows that the whole text must parse, not just its leading digits, and 99999999999 is
  // beyond the range of a 32-bit int. Each text goes through all three fields, and neither the
  // position nor the count may move.
  for (const char* bad : {"", "abc", "7x", "99999999999"}) {
    Enter(c.jumpInput, c.jump, bad);
    Enter(c.addInput, c.add, bad);
    Enter(c.countInput, c.set, bad);
    EXPECT_EQ(RowAtTop(), 100) << bad;
    EXPECT_EQ(panel->CellCount, 10000) << bad;
  }
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(CellPanelTest, RowsOfThreeSetAndAddKeepTheCellsWithinTheRecords) {
  ListViewDemo08* panel = MakeList08();
  Frames();
  struct Case {
    bool add;
    std::string input;
    int cells, rows;
  };
  // The cases build on each other: set 4 gives 2 rows, add 3 makes 7 cells in 3 rows, add -5
  // leaves 2 cells in 1 row. Results stay between 0 and the 10000 records, also at the ends of
  // int: 0 + 2147483647 becomes 10000, and 10000 - 2147483648 becomes 0.
  const Case cases[] = {
      {false, "20000", 10000, 3334}, {false, "4", 4, 2},       {true, "3", 7, 3},           {true, "-5", 2, 1},
      {false, "-3", 0, 0},           {true, "-1", 0, 0},       {true, "2147483647", 10000, 3334},
      {false, "10000", 10000, 3334}, {true, "-2147483648", 0, 0}, {false, "2", 2, 1},
  };
  for (const Case& k : cases) {
    Enter(k.add ? c.addInput : c.countInput, k.add ? c.add : c.set, k.input);
    EXPECT_EQ(panel->CellCount, k.cells) << (k.add ? "add " : "set ") << k.input;
    EXPECT_EQ(list->ItemCount(), k.rows) << (k.add ? "add " : "set ") << k.input;
    Frames(1);
  }
  // Two cells: one row that shows both and hides the third cell.
  EXPECT_EQ(RowCells(0), (CellTexts{"Item0", "Item1"}));
  Enter(c.countInput, c.set, "5");
  // Row 0 was already shown, so its third cell has to turn active during the press. Row 1 is new
  // and is read only after a frame.
  EXPECT_EQ(RowCells(0), (CellTexts{"Item0", "Item1", "Item2"}));
  Frames(1);
  EXPECT_EQ(RowCells(1), (CellTexts{"Item3", "Item4"}));
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(CellPanelTest, TextRowsShowTheirOwnCellCount) {
  list = MakeList(TextRowTemplate());
  ListViewDemo09* panel = MakePanel<ListViewDemo09>([&](ListViewDemo09* p) { p->ListView = list; });
  EXPECT_EQ(panel->CellCount, 100);
  Frames();
  // 100 cells need 34 rows: 33 full ones and row 33 with cell 99 alone.
  EXPECT_EQ(list->ItemCount(), 34);
  EXPECT_EQ(RowCells(0), (CellTexts{"Item0", "Item1", "Item2"}));
  list->ScrollToItem(33, 0);
  Frames();
  EXPECT_EQ(RowCells(33), (CellTexts{"Item99"}));
  EXPECT_EQ(RowCells(32), (CellTexts{"Item96", "Item97", "Item98"}));

  // A count from the scene, not tied to any record.
  list = MakeList(TextRowTemplate());
  MakePanel<ListViewDemo09>([&](ListViewDemo09* p) {
    p->ListView = list;
    // Set inside the callback and twice the number of records. The count is kept as given: 20000
    // cells make 6666 full rows and a last row of two, 6667 in all.
    p->CellCount = 20000;
  });
  Frames();
  EXPECT_EQ(list->ItemCount(), 6667);
  list->ScrollToItem(6666, 0);
  EXPECT_EQ(RowCells(6666), (CellTexts{"Item19998", "Item19999"}));
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(CellPanelTest, GridSetAddAndJump) {
  MakeGrid02();
  Frames();
  ASSERT_EQ(grid->ItemCount(), 10000);
  // Add 50 on the full grid: 10050 cells, the last 50 without a record stay empty.
  Enter(c.addInput, c.add, "50");
  EXPECT_EQ(grid->ItemCount(), 10050);
  Enter(c.jumpInput, c.jump, "9990");
  Frames();
  std::vector<int> shown = Shown(*grid);
  ASSERT_FALSE(shown.empty());
  // At three cells to a row, record 9999 sits in row 3333, so row 3334 and later lie past the
  // records. This makes sure that such rows are in view before the next check relies on it.
  EXPECT_GE(grid->VisibleRange().MaxRow, 3334) << "the rows past the records are in view";
  EXPECT_EQ(shown.back(), 9999) << "no cell past the records is filled";
  Enter(c.jumpInput, c.jump, "10049");
  Frames();
  EXPECT_TRUE(Shown(*grid).empty()) << "the last rows hold no record";
  // A negative sum is ignored; set count is bounded by the records and resets the position.
  Enter(c.addInput, c.add, "-20000");
  // 10050 - 20000 is below zero and the count stays as it was, whereas the list panel turns a
  // negative sum into 0.
  EXPECT_EQ(grid->ItemCount(), 10050);
  Enter(c.countInput, c.set, "20000");
  EXPECT_EQ(grid->ItemCount(), 10000);
  Frames();
  EXPECT_EQ(Shown(*grid).front(), 0);
  Enter(c.addInput, c.add, "-9990");
  EXPECT_EQ(grid->ItemCount(), 10);
  Enter(c.countInput, c.set, "-3");
  // A negative count that is set, unlike a negative sum, empties the grid.
  EXPECT_EQ(grid->ItemCount(), 0);
  Frames();
  EXPECT_TRUE(Shown(*grid).empty());
  // A jump in an empty grid has no cell to go to; it must show nothing and record no error.
  Enter(c.jumpInput, c.jump, "5");
  Frames();
  EXPECT_TRUE(Shown(*grid).empty());
  Enter(c.countInput, c.set, "10000");
  // Jump clamps the index into the grid: far beyond it shows the last cells.
  Enter(c.jumpInput, c.jump, "123456");
  Frames();
  shown = Shown(*grid);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), 9999);
  Enter(c.jumpInput, c.jump, "-7");
  Frames();
  EXPECT_EQ(Shown(*grid).front(), 0);
  for (const char* bad : {"", "x", "1.5"}) {
    Enter(c.addInput, c.add, bad);
    Enter(c.countInput, c.set, bad);
    EXPECT_EQ(grid->ItemCount(), 10000) << bad;
  }
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace shell::testing
