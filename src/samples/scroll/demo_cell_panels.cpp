/*
 * Drives two lists that pack several cells into one row and a grid with one cell per record. Start
 * gives the view a count and an item callback; the view then asks OnGetItemByIndex for a row or
 * cell, which is taken from a prefab and filled. In the row panels CellCount is the shared state:
 * it sets the number of rows and also decides which cells of the last row stay hidden, so it must
 * be right before the view asks for rows. The grid panel keeps no count of its own and reads it
 * from the view.
 */
#include "src/samples/scroll/demo_cell_panels.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "host/engine/core/type_registry.h"
#include "host/engine/ui/text.h"
#include "src/samples/scroll/demo_data_source.h"
#include "src/samples/scroll/demo_items.h"
#include "src/samples/scroll/demo_panel_controls.h"
#include "src/samples/scroll/demo_panel_rules.h"
#include "src/samples/scroll/names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(DemoCellRowsPanel, "DemoCellRowsPanel", engine::MonoBehaviour) {
  t.Field("ListView", &DemoCellRowsPanel::ListView);
}
ENGINE_REGISTER_COMPONENT(ListViewDemo08, "ListViewDemo08", DemoCellRowsPanel) {}
ENGINE_REGISTER_COMPONENT(ListViewDemo09, "ListViewDemo09", DemoCellRowsPanel) {
  // CellCount is declared in the base, so its address has the type int DemoCellRowsPanel::*; the
  // cast turns it into a member pointer of the class being registered.
  t.Field("CellCount", static_cast<int ListViewDemo09::*>(&ListViewDemo09::CellCount));
}
ENGINE_REGISTER_COMPONENT(GridViewDemo02, "GridViewDemo02", engine::MonoBehaviour) {
  t.Field("GridView", &GridViewDemo02::GridView);
}

namespace {

// Clamps a sum of two counts into the 32-bit range (the setters bound it further).
int SaturatedSum(int a, int b) {
  // The sum is made in 64 bits because 2147483647 + 1 would overflow an int; here it becomes
  // 2147483648 and is clamped back to 2147483647.
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  return static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

DemoCellRowsPanel::~DemoCellRowsPanel() = default;

// The count is stored even when no list is set. The refresh is needed because the row number may
// stay the same while the cells in the last row change: going from 4 to 5 cells keeps two rows but
// must reveal one more cell.
void DemoCellRowsPanel::SetCellCount(int v) {
  CellCount = demo_rules::ClampCellCount(v, demo_panel::RecordCount());
  if (!ListView) return;
  ListView->SetItemCount(demo_rules::RowCount(CellCount), false);
  ListView->RefreshVisibleItems();
}

// --- ListViewDemo08 ---

ListViewDemo08::~ListViewDemo08() = default;

// CellCount is set before Initialize, since both the row count and the row callback read it. The
// controls are wired even without a list.
void ListViewDemo08::Start() {
  CellCount = demo_panel::RecordCount();
  if (ListView)
    ListView->Initialize(demo_rules::RowCount(CellCount), demo_panel::ListItems(this));
  demo_panel::WireCountControls(this);
}

// A null result means there is no row to show. A row that lacks its script is still returned, just
// not filled.
RecycledListItem* ListViewDemo08::OnGetItemByIndex(RecycledListView* view, int row) {
  if (row < 0 || !view) return nullptr;
  DemoItem15* script = nullptr;
  RecycledListItem* item = demo_panel::PreparedRow(view, demo_names::kRowPrefab, script);
  if (!item || !script) return item;
  FillCellRow(script->Cells, row, CellCount, demo_panel::ShowRecordCell<DemoItem14>);
  return item;
}

void ListViewDemo08::OnJumpClicked() {
  std::optional<int> n = demo_panel::ReadInt(JumpInput.get());
  if (!n || !ListView) return;
  ListView->ScrollToItem(demo_rules::RowOfRecord(*n), 0);
}

void ListViewDemo08::OnAddClicked() {
  std::optional<int> n = demo_panel::ReadInt(AddInput.get());
  if (!n) return;
  // A negative input removes cells: with 5 cells, -10 gives -5, which SetCellCount raises to 0.
  SetCellCount(SaturatedSum(CellCount, *n));
}

void ListViewDemo08::OnSetCountClicked() {
  std::optional<int> n = demo_panel::ReadInt(CountInput.get());
  if (!n) return;
  SetCellCount(*n);
}

void ListViewDemo08::OnBackClicked() { demo_panel::BackToMenu(); }

// --- ListViewDemo09 ---

ListViewDemo09::ListViewDemo09() { CellCount = demo_names::kTextCellCount; }
ListViewDemo09::~ListViewDemo09() = default;

void ListViewDemo09::Start() {
  if (!ListView) return;
  ListView->Initialize(demo_rules::RowCount(CellCount), demo_panel::ListItems(this));
}

RecycledListItem* ListViewDemo09::OnGetItemByIndex(RecycledListView* view, int row) {
  if (row < 0 || !view) return nullptr;
  DemoItem06* script = nullptr;
  RecycledListItem* item = demo_panel::PreparedRow(view, demo_names::kTextRowPrefab, script);
  if (!item || !script) return item;
  // Activation comes first because a reused cell may have been hidden by an earlier fill. The
  // result is true for any k, so only the count hides cells: with 100 cells, row 33 shows cell 99
  // and hides the other two.
  FillCellRow(script->Cells, row, CellCount, [](DemoItem07* cell, int k) {
    cell->gameObject()->SetActive(true);
    if (cell->Label) cell->Label->setText(std::string(demo_names::kItemNamePrefix) + std::to_string(k));
    return true;
  });
  return item;
}

// --- GridViewDemo02 ---

GridViewDemo02::~GridViewDemo02() = default;

void GridViewDemo02::Start() {
  if (GridView)
    GridView->InitGrid(demo_panel::RecordCount(), demo_panel::GridItems(this));
  demo_panel::WireCountControls(this);
}

RecycledGridItem* GridViewDemo02::OnGetItemByIndex(RecycledGridView* view, int index, int row, int column) {
  return demo_panel::RecordCell<DemoItem09>(view, index, row, column, demo_names::kThirdPrefab);
}

void GridViewDemo02::OnJumpClicked() {
  std::optional<int> n = demo_panel::ReadInt(JumpInput.get());
  if (!n || !GridView) return;
  GridView->MoveToItem(*n, 0, 0);
}

void GridViewDemo02::OnAddClicked() {
  std::optional<int> n = demo_panel::ReadInt(AddInput.get());
  if (!n || !GridView) return;
  // The sum starts from the view's current count; when the rule yields no value, the grid is left
  // as it is.
  if (std::optional<int> count = demo_rules::GridAddCount(GridView->ItemCount(), *n))
    GridView->SetItemCount(*count, false);
}

void GridViewDemo02::OnSetCountClicked() {
  std::optional<int> n = demo_panel::ReadInt(CountInput.get());
  if (!n || !GridView) return;
  GridView->SetItemCount(demo_rules::GridSetCount(*n, demo_panel::RecordCount()), true);
}

void GridViewDemo02::OnBackClicked() { demo_panel::BackToMenu(); }

}  // namespace shell
