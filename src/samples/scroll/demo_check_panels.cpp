/*
 * Shows the shared records with check boxes as a list, as a list of multi-cell rows and as a grid.
 * A button handler changes the data source first, through ChangeRecords, and touches the view only
 * if that reports a change. Checking and unchecking leave the number of records alone, so the
 * shown items are just read again; deleting also passes the new count on. The panels keep no check
 * state themselves.
 */
#include "src/samples/scroll/demo_check_panels.h"

#include <string>

#include "host/engine/core/type_registry.h"
#include "src/samples/scroll/demo_data_source.h"
#include "src/samples/scroll/demo_items.h"
#include "src/samples/scroll/demo_panel_controls.h"
#include "src/samples/scroll/demo_panel_rules.h"
#include "src/samples/scroll/names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(ListViewDemo06, "ListViewDemo06", engine::MonoBehaviour) {
  t.Field("ListView", &ListViewDemo06::ListView)
      .Field("BackButton", &ListViewDemo06::BackButton)
      .Field("CheckAllButton", &ListViewDemo06::CheckAllButton)
      .Field("UncheckAllButton", &ListViewDemo06::UncheckAllButton)
      .Field("DeleteCheckedButton", &ListViewDemo06::DeleteCheckedButton);
}
// The list reference is inherited from DemoCellRowsPanel, so only the buttons are added here.
ENGINE_REGISTER_COMPONENT(ListViewDemo07, "ListViewDemo07", DemoCellRowsPanel) {
  t.Field("BackButton", &ListViewDemo07::BackButton)
      .Field("CheckAllButton", &ListViewDemo07::CheckAllButton)
      .Field("UncheckAllButton", &ListViewDemo07::UncheckAllButton)
      .Field("DeleteCheckedButton", &ListViewDemo07::DeleteCheckedButton);
}
ENGINE_REGISTER_COMPONENT(GridViewDemo01, "GridViewDemo01", engine::MonoBehaviour) {
  t.Field("GridView", &GridViewDemo01::GridView)
      .Field("BackButton", &GridViewDemo01::BackButton)
      .Field("CheckAllButton", &GridViewDemo01::CheckAllButton)
      .Field("UncheckAllButton", &GridViewDemo01::UncheckAllButton)
      .Field("DeleteCheckedButton", &GridViewDemo01::DeleteCheckedButton);
}

namespace {

// Runs `change` on the data source; false without one.
template <class Change>
bool ChangeRecords(Change change) {
  // The result tells the caller whether its view needs updating. False covers both a missing
  // source and a change that altered nothing.
  DemoDataSource* source = DemoDataSource::Instance();
  if (!source) return false;
  return change(*source);
}

// A template because the three panels have no common base that declares these members. A panel
// used here needs the four buttons and the four handlers under exactly these names.
template <class Panel>
void WireCheckButtons(Panel* panel) {
  demo_panel::OnClick(panel->BackButton.get(), panel, &Panel::OnBackClicked);
  demo_panel::OnClick(panel->CheckAllButton.get(), panel, &Panel::OnCheckAllClicked);
  demo_panel::OnClick(panel->UncheckAllButton.get(), panel, &Panel::OnUncheckAllClicked);
  demo_panel::OnClick(panel->DeleteCheckedButton.get(), panel, &Panel::OnDeleteCheckedClicked);
}

// Reports true even if every record was checked already; the panels then refresh once without
// need, which does no harm.
bool CheckAll(DemoDataSource& s) {
  s.CheckAll();
  return true;
}
bool UncheckAll(DemoDataSource& s) {
  s.UncheckAll();
  return true;
}
// False when no record was checked, so the panels leave their count and items alone.
bool DeleteChecked(DemoDataSource& s) { return s.DeleteChecked(); }

}  // namespace

// --- ListViewDemo06 ---

ListViewDemo06::~ListViewDemo06() = default;

void ListViewDemo06::Start() {
  if (ListView)
    ListView->Initialize(demo_panel::RecordCount(), demo_panel::ListItems(this));
  WireCheckButtons(this);
}

RecycledListItem* ListViewDemo06::OnGetItemByIndex(RecycledListView* view, int index) {
  return demo_panel::RecordRow<DemoItem12>(view, index, demo_names::kRowPrefab);
}

void ListViewDemo06::OnCheckAllClicked() {
  // The records are changed even when no list is set, because ChangeRecords stands first in the
  // test. Rows out of view need no refresh: they read their record when the list next asks for
  // them.
  if (ChangeRecords(CheckAll) && ListView) ListView->RefreshVisibleItems();
}

void ListViewDemo06::OnUncheckAllClicked() {
  if (ChangeRecords(UncheckAll) && ListView) ListView->RefreshVisibleItems();
}

void ListViewDemo06::OnDeleteCheckedClicked() {
  if (!ChangeRecords(DeleteChecked) || !ListView) return;
  // The count goes first, so that the refresh asks only for records that still exist. The refresh
  // is needed because the same index now means another record: after deleting record 1 of 0..4,
  // index 1 shows the former record 2.
  ListView->SetItemCount(demo_panel::RecordCount(), false);
  ListView->RefreshVisibleItems();
}

void ListViewDemo06::OnBackClicked() { demo_panel::BackToMenu(); }

// --- ListViewDemo07 ---

ListViewDemo07::~ListViewDemo07() = default;

void ListViewDemo07::Start() {
  // Set before Initialize, because the row callback uses CellCount to tell which cells of a row
  // have a record.
  CellCount = demo_panel::RecordCount();
  if (ListView)
    ListView->Initialize(demo_rules::RowCount(CellCount), demo_panel::ListItems(this));
  WireCheckButtons(this);
}

// The index counts rows, not records; FillCellRow works out the records from the row and
// CellCount. A row without its DemoItem01 script is returned unfilled.
RecycledListItem* ListViewDemo07::OnGetItemByIndex(RecycledListView* view, int row) {
  if (row < 0 || !view) return nullptr;
  DemoItem01* script = nullptr;
  RecycledListItem* item = demo_panel::PreparedRow(view, demo_names::kRowPrefab, script);
  if (!item || !script) return item;
  FillCellRow(script->Columns, row, CellCount, demo_panel::ShowRecordCell<DemoItem18>);
  return item;
}

void ListViewDemo07::OnCheckAllClicked() {
  if (ChangeRecords(CheckAll) && ListView) ListView->RefreshVisibleItems();
}

void ListViewDemo07::OnUncheckAllClicked() {
  if (ChangeRecords(UncheckAll) && ListView) ListView->RefreshVisibleItems();
}

void ListViewDemo07::OnDeleteCheckedClicked() {
  // This list counts rows, so the new record count goes to the base class's SetCellCount and not
  // straight to the list.
  if (ChangeRecords(DeleteChecked)) SetCellCount(demo_panel::RecordCount());
}

void ListViewDemo07::OnBackClicked() { demo_panel::BackToMenu(); }

// --- GridViewDemo01 ---

GridViewDemo01::~GridViewDemo01() = default;

void GridViewDemo01::Start() {
  if (GridView)
    GridView->InitGrid(demo_panel::RecordCount(), demo_panel::GridItems(this));
  WireCheckButtons(this);
}

// The grid supplies the running index as well as row and column, so no conversion is needed here.
RecycledGridItem* GridViewDemo01::OnGetItemByIndex(RecycledGridView* view, int index, int row, int column) {
  return demo_panel::RecordCell<DemoItem10>(view, index, row, column, demo_names::kThirdPrefab);
}

void GridViewDemo01::OnCheckAllClicked() {
  if (ChangeRecords(CheckAll) && GridView) GridView->ForceRefresh();
}

void GridViewDemo01::OnUncheckAllClicked() {
  if (ChangeRecords(UncheckAll) && GridView) GridView->ForceRefresh();
}

void GridViewDemo01::OnDeleteCheckedClicked() {
  if (!ChangeRecords(DeleteChecked) || !GridView) return;
  // As in the list panel, the count is updated before the refresh, since the cells behind a
  // deleted record now show different ones.
  GridView->SetItemCount(demo_panel::RecordCount(), false);
  GridView->ForceRefresh();
}

void GridViewDemo01::OnBackClicked() { demo_panel::BackToMenu(); }

}  // namespace shell
