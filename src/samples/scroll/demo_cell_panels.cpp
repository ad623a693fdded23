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
  t.Field("CellCount", static_cast<int ListViewDemo09::*>(&ListViewDemo09::CellCount));
}
ENGINE_REGISTER_COMPONENT(GridViewDemo02, "GridViewDemo02", engine::MonoBehaviour) {
  t.Field("GridView", &GridViewDemo02::GridView);
}

namespace {

DemoItemRecord* RecordAt(int index) {
  DemoDataSource* source = DemoDataSource::Instance();
  return source ? source->GetItemByIndex(index) : nullptr;
}

// Clamps a sum of two counts into the 32-bit range (the setters bound it further).
int SaturatedSum(int a, int b) {
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  return static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

DemoCellRowsPanel::~DemoCellRowsPanel() = default;

void DemoCellRowsPanel::SetCellCount(int v) {
  CellCount = demo_rules::ClampCellCount(v, demo_panel::RecordCount());
  if (!ListView) return;
  ListView->SetItemCount(demo_rules::RowCount(CellCount), false);
  ListView->RefreshVisibleItems();
}

// --- ListViewDemo08 ---

ListViewDemo08::~ListViewDemo08() = default;

void ListViewDemo08::Start() {
  CellCount = demo_panel::RecordCount();
  if (ListView)
    ListView->Initialize(demo_rules::RowCount(CellCount),
                         [self = engine::Ref<ListViewDemo08>(this)](RecycledListView* view, int row) -> RecycledListItem* {
                           ListViewDemo08* panel = self.get();
                           return panel ? panel->OnGetItemByIndex(view, row) : nullptr;
                         });
  using demo_panel::FindControl;
  JumpButton = FindControl<engine::Button>(demo_names::kJumpButton);
  AddButton = FindControl<engine::Button>(demo_names::kAddButton);
  SetCountButton = FindControl<engine::Button>(demo_names::kSetCountButton);
  BackButton = FindControl<engine::Button>(demo_names::kBackButton);
  JumpInput = FindControl<engine::InputField>(demo_names::kJumpInput);
  AddInput = FindControl<engine::InputField>(demo_names::kAddInput);
  CountInput = FindControl<engine::InputField>(demo_names::kCountInput);
  demo_panel::OnClick(JumpButton.get(), this, &ListViewDemo08::OnJumpClicked);
  demo_panel::OnClick(AddButton.get(), this, &ListViewDemo08::OnAddClicked);
  demo_panel::OnClick(SetCountButton.get(), this, &ListViewDemo08::OnSetCountClicked);
  demo_panel::OnClick(BackButton.get(), this, &ListViewDemo08::OnBackClicked);
}

RecycledListItem* ListViewDemo08::OnGetItemByIndex(RecycledListView* view, int row) {
  if (row < 0 || !view) return nullptr;
  RecycledListItem* item = view->NewItemByPrefab(std::string(demo_names::kRowPrefab));
  if (!item) return nullptr;
  auto* script = item->GetComponent<DemoItem15>();
  if (!item->IsPrepared()) {
    item->SetIsPrepared(true);
    if (script) script->Init();
  }
  if (!script) return item;
  FillCellRow(script->Cells, row, CellCount, [](DemoItem14* cell, int k) {
    DemoItemRecord* record = RecordAt(k);
    if (!record) return false;
    cell->gameObject()->SetActive(true);
    cell->SetItemData(*record, k);
    return true;
  });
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
  ListView->Initialize(demo_rules::RowCount(CellCount),
                       [self = engine::Ref<ListViewDemo09>(this)](RecycledListView* view, int row) -> RecycledListItem* {
                         ListViewDemo09* panel = self.get();
                         return panel ? panel->OnGetItemByIndex(view, row) : nullptr;
                       });
}

RecycledListItem* ListViewDemo09::OnGetItemByIndex(RecycledListView* view, int row) {
  if (row < 0 || !view) return nullptr;
  RecycledListItem* item = view->NewItemByPrefab(std::string(demo_names::kTextRowPrefab));
  if (!item) return nullptr;
  auto* script = item->GetComponent<DemoItem06>();
  if (!item->IsPrepared()) {
    item->SetIsPrepared(true);
    if (script) script->Init();
  }
  if (!script) return item;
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
    GridView->InitGrid(demo_panel::RecordCount(),
                       [self = engine::Ref<GridViewDemo02>(this)](RecycledGridView* view, int index, int row,
                                                                  int column) -> RecycledGridItem* {
                         GridViewDemo02* panel = self.get();
                         return panel ? panel->OnGetItemByIndex(view, index, row, column) : nullptr;
                       });
  using demo_panel::FindControl;
  JumpButton = FindControl<engine::Button>(demo_names::kJumpButton);
  AddButton = FindControl<engine::Button>(demo_names::kAddButton);
  SetCountButton = FindControl<engine::Button>(demo_names::kSetCountButton);
  BackButton = FindControl<engine::Button>(demo_names::kBackButton);
  JumpInput = FindControl<engine::InputField>(demo_names::kJumpInput);
  AddInput = FindControl<engine::InputField>(demo_names::kAddInput);
  CountInput = FindControl<engine::InputField>(demo_names::kCountInput);
  demo_panel::OnClick(JumpButton.get(), this, &GridViewDemo02::OnJumpClicked);
  demo_panel::OnClick(AddButton.get(), this, &GridViewDemo02::OnAddClicked);
  demo_panel::OnClick(SetCountButton.get(), this, &GridViewDemo02::OnSetCountClicked);
  demo_panel::OnClick(BackButton.get(), this, &GridViewDemo02::OnBackClicked);
}

RecycledGridItem* GridViewDemo02::OnGetItemByIndex(RecycledGridView* view, int index, int row, int column) {
  DemoItemRecord* record = RecordAt(index);
  if (!record || !view) return nullptr;
  RecycledGridItem* item = view->NewItemFromPool(std::string(demo_names::kThirdPrefab));
  if (!item) return nullptr;
  auto* script = item->GetComponent<DemoItem09>();
  if (!item->InitDone) {
    item->InitDone = true;
    if (script) script->Init();
  }
  if (script) script->SetItemData(*record, index, row, column);
  return item;
}

void GridViewDemo02::OnJumpClicked() {
  std::optional<int> n = demo_panel::ReadInt(JumpInput.get());
  if (!n || !GridView) return;
  GridView->MoveToItem(*n, 0, 0);
}

void GridViewDemo02::OnAddClicked() {
  std::optional<int> n = demo_panel::ReadInt(AddInput.get());
  if (!n || !GridView) return;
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
