#pragma once
// Panels that put three records (or three text cells) side by side in one list row, and the grid
// panel with the jump / add / set-count controls.
//
// ListViewDemo08: rows of three DemoItem14 cells (DemoItem15 rows); its controls work on cells:
// jump shows the row that holds record n, add and set count change CellCount (0 .. record count)
// and the list gets the rows those cells need. ListViewDemo09: rows of three text cells, CellCount
// from the scene (100 by default), no controls. GridViewDemo02: one DemoItem09 cell per record;
// add is not limited by the records (cells past the last record stay empty), set count is.
//
// Controls of ListViewDemo08 and GridViewDemo02 are found at start by their object names
// (demo_names); input that does not parse as a 32-bit integer changes nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/object.h"
#include "host/engine/ui/selectable.h"
#include "src/samples/scroll/demo_count_controls.h"
#include "src/samples/scroll/demo_panel_rules.h"
#include "src/ui/scroll/recycled_grid_view.h"
#include "src/ui/scroll/recycled_list_view.h"

namespace shell {

// A list whose rows show three cells each; CellCount cells in all.
class DemoCellRowsPanel : public engine::MonoBehaviour {
 public:
  ~DemoCellRowsPanel() override;
  engine::Ref<RecycledListView> ListView;
  int CellCount = 0;

  // v below 0 becomes 0, above the record count the record count; the list gets the rows for the
  // cells, keeping its position, and its shown rows read their records again.
  void SetCellCount(int v);
};

class ListViewDemo08 : public DemoCellRowsPanel, public DemoCountControls {
 public:
  ~ListViewDemo08() override;

  void Start() override;
  RecycledListItem* OnGetItemByIndex(RecycledListView* view, int row);
  void OnJumpClicked();
  void OnAddClicked();
  void OnSetCountClicked();
  void OnBackClicked();
};

class ListViewDemo09 : public DemoCellRowsPanel {
 public:
  ListViewDemo09();
  ~ListViewDemo09() override;
  void Start() override;
  RecycledListItem* OnGetItemByIndex(RecycledListView* view, int row);
};

class GridViewDemo02 : public engine::MonoBehaviour, public DemoCountControls {
 public:
  ~GridViewDemo02() override;
  engine::Ref<RecycledGridView> GridView;

  void Start() override;
  RecycledGridItem* OnGetItemByIndex(RecycledGridView* view, int index, int row, int column);
  void OnJumpClicked();
  void OnAddClicked();
  void OnSetCountClicked();
  void OnBackClicked();
};

// Shows the cells 3r .. 3r + 2 of a row: a cell below `cellCount` for which `fill` finds something
// to show is activated and filled, every other cell deactivated.
template <class Cell, class Fill>
void FillCellRow(const std::vector<engine::Ref<Cell>>& cells, int row, int cellCount, Fill fill) {
  for (int c = 0; c < demo_rules::kCellsPerRow; ++c) {
    Cell* cell = static_cast<size_t>(c) < cells.size() ? cells[static_cast<size_t>(c)].get() : nullptr;
    if (!cell) continue;
    const std::int64_t k = static_cast<std::int64_t>(demo_rules::kCellsPerRow) * row + c;
    if (k >= cellCount || !fill(cell, static_cast<int>(k))) cell->gameObject()->SetActive(false);
  }
}

}  // namespace shell
