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

DemoItemRecord* RecordAt(int index) {
  DemoDataSource* source = DemoDataSource::Instance();
  return source ? source->GetItemByIndex(index) : nullptr;
}

// Runs `change` on the data source; false without one.
template <class Change>
bool ChangeRecords(Change change) {
  DemoDataSource* source = DemoDataSource::Instance();
  if (!source) return false;
  return change(*source);
}

template <class Panel>
void WireCheckButtons(Panel* panel) {
  demo_panel::OnClick(panel->BackButton.get(), panel, &Panel::OnBackClicked);
  demo_panel::OnClick(panel->CheckAllButton.get(), panel, &Panel::OnCheckAllClicked);
  demo_panel::OnClick(panel->UncheckAllButton.get(), panel, &Panel::OnUncheckAllClicked);
  demo_panel::OnClick(panel->DeleteCheckedButton.get(), panel, &Panel::OnDeleteCheckedClicked);
}

bool CheckAll(DemoDataSource& s) {
  s.CheckAll();
  return true;
}
bool UncheckAll(DemoDataSource& s) {
  s.UncheckAll();
  return true;
}
bool DeleteChecked(DemoDataSource& s) { return s.DeleteChecked(); }

}  // namespace

// --- ListViewDemo06 ---

ListViewDemo06::~ListViewDemo06() = default;

void ListViewDemo06::Start() {
  if (ListView)
    ListView->Initialize(demo_panel::RecordCount(),
                         [self = engine::Ref<ListViewDemo06>(this)](RecycledListView* view, int index) -> RecycledListItem* {
                           ListViewDemo06* panel = self.get();
                           return panel ? panel->OnGetItemByIndex(view, index) : nullptr;
                         });
  WireCheckButtons(this);
}

RecycledListItem* ListViewDemo06::OnGetItemByIndex(RecycledListView* view, int index) {
  if (index < 0 || index >= demo_panel::RecordCount() || !view) return nullptr;
  DemoItemRecord* record = RecordAt(index);
  if (!record) return nullptr;
  RecycledListItem* item = view->NewItemByPrefab(std::string(demo_names::kRowPrefab));
  if (!item) return nullptr;
  auto* script = item->GetComponent<DemoItem12>();
  if (!item->IsPrepared()) {
    item->SetIsPrepared(true);
    if (script) script->Init();
  }
  if (script) script->SetItemData(*record, index);
  return item;
}

void ListViewDemo06::OnCheckAllClicked() {
  if (ChangeRecords(CheckAll) && ListView) ListView->RefreshVisibleItems();
}

void ListViewDemo06::OnUncheckAllClicked() {
  if (ChangeRecords(UncheckAll) && ListView) ListView->RefreshVisibleItems();
}

void ListViewDemo06::OnDeleteCheckedClicked() {
  if (!ChangeRecords(DeleteChecked) || !ListView) return;
  ListView->SetItemCount(demo_panel::RecordCount(), false);
  ListView->RefreshVisibleItems();
}

void ListViewDemo06::OnBackClicked() { demo_panel::BackToMenu(); }

// --- ListViewDemo07 ---

ListViewDemo07::~ListViewDemo07() = default;

void ListViewDemo07::Start() {
  CellCount = demo_panel::RecordCount();
  if (ListView)
    ListView->Initialize(demo_rules::RowCount(CellCount),
                         [self = engine::Ref<ListViewDemo07>(this)](RecycledListView* view, int row) -> RecycledListItem* {
                           ListViewDemo07* panel = self.get();
                           return panel ? panel->OnGetItemByIndex(view, row) : nullptr;
                         });
  WireCheckButtons(this);
}

RecycledListItem* ListViewDemo07::OnGetItemByIndex(RecycledListView* view, int row) {
  if (row < 0 || !view) return nullptr;
  RecycledListItem* item = view->NewItemByPrefab(std::string(demo_names::kRowPrefab));
  if (!item) return nullptr;
  auto* script = item->GetComponent<DemoItem01>();
  if (!item->IsPrepared()) {
    item->SetIsPrepared(true);
    if (script) script->Init();
  }
  if (!script) return item;
  FillCellRow(script->Columns, row, CellCount, [](DemoItem18* cell, int k) {
    DemoItemRecord* record = RecordAt(k);
    if (!record) return false;
    cell->gameObject()->SetActive(true);
    cell->SetItemData(*record, k);
    return true;
  });
  return item;
}

void ListViewDemo07::OnCheckAllClicked() {
  if (ChangeRecords(CheckAll) && ListView) ListView->RefreshVisibleItems();
}

void ListViewDemo07::OnUncheckAllClicked() {
  if (ChangeRecords(UncheckAll) && ListView) ListView->RefreshVisibleItems();
}

void ListViewDemo07::OnDeleteCheckedClicked() {
  if (ChangeRecords(DeleteChecked)) SetCellCount(demo_panel::RecordCount());
}

void ListViewDemo07::OnBackClicked() { demo_panel::BackToMenu(); }

// --- GridViewDemo01 ---

GridViewDemo01::~GridViewDemo01() = default;

void GridViewDemo01::Start() {
  if (GridView)
    GridView->InitGrid(demo_panel::RecordCount(),
                       [self = engine::Ref<GridViewDemo01>(this)](RecycledGridView* view, int index, int row,
                                                                  int column) -> RecycledGridItem* {
                         GridViewDemo01* panel = self.get();
                         return panel ? panel->OnGetItemByIndex(view, index, row, column) : nullptr;
                       });
  WireCheckButtons(this);
}

RecycledGridItem* GridViewDemo01::OnGetItemByIndex(RecycledGridView* view, int index, int row, int column) {
  DemoItemRecord* record = RecordAt(index);
  if (!record || !view) return nullptr;
  RecycledGridItem* item = view->NewItemFromPool(std::string(demo_names::kThirdPrefab));
  if (!item) return nullptr;
  auto* script = item->GetComponent<DemoItem10>();
  if (!item->InitDone) {
    item->InitDone = true;
    if (script) script->Init();
  }
  if (script) script->SetItemData(*record, index, row, column);
  return item;
}

void GridViewDemo01::OnCheckAllClicked() {
  if (ChangeRecords(CheckAll) && GridView) GridView->ForceRefresh();
}

void GridViewDemo01::OnUncheckAllClicked() {
  if (ChangeRecords(UncheckAll) && GridView) GridView->ForceRefresh();
}

void GridViewDemo01::OnDeleteCheckedClicked() {
  if (!ChangeRecords(DeleteChecked) || !GridView) return;
  GridView->SetItemCount(demo_panel::RecordCount(), false);
  GridView->ForceRefresh();
}

void GridViewDemo01::OnBackClicked() { demo_panel::BackToMenu(); }

}  // namespace shell
