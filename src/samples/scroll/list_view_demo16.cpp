/*
 * Lays records out as a grid by making one list item per row and fitting the number of cells to
 * the view width. UpdateRowTemplate edits the row prefab and sets ItemsPerRow; SetTotalCount then
 * turns TotalItems into rows and refreshes the list, so the two run in that order at start and
 * after a resize. OnGetItemByIndex maps row and cell back to a record index, and jump, add and set
 * count work in cells, not rows.
 */
#include "src/samples/scroll/list_view_demo16.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/ui/rect_transform.h"
#include "src/samples/scroll/demo_data_source.h"
#include "src/samples/scroll/demo_items.h"
#include "src/samples/scroll/demo_panel_controls.h"
#include "src/samples/scroll/names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(ListViewDemo16, "ListViewDemo16", engine::MonoBehaviour) {
  t.Field("List", &ListViewDemo16::List).Field("ResizeHandle", &ListViewDemo16::ResizeHandle);
}

ListViewDemo16::~ListViewDemo16() = default;

namespace {

using demo_panel::RecordCount;

// Brings a 64-bit sum back into int range by saturating, so adding to a count near the limit stops
// there instead of wrapping.
int Clamp64(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

// A view of 500 with cells of 150 gives floor(3.33) = 3 cells and a gap of (500 - 450) / 4 = 12.5.
// A view of 100 gives one cell, and its gap of -25 becomes 0.
ListViewDemo16::RowFit ListViewDemo16::FitRow(float viewWidth, float cellWidth) {
  RowFit fit;
  // A cell without a positive width fits once (no division by it).
  if (cellWidth > 0 && viewWidth > 0) {
    const float quotient = std::floor(viewWidth / cellWidth);
    // The cap is compared as a float before the conversion, because a tiny cell width can give a
    // quotient too large for an int.
    fit.Cells = quotient >= static_cast<float>(demo_names::kMaxCellsPerRow) ? demo_names::kMaxCellsPerRow
                                                                            : std::max(1, static_cast<int>(quotient));
  }
  const float width = std::max(cellWidth, 0.0f);
  fit.Gap = std::max((viewWidth - width * static_cast<float>(fit.Cells)) / static_cast<float>(fit.Cells + 1), 0.0f);
  return fit;
}

// Rounds up: 10 items at 3 per row take 4 rows. A per-row count below one is treated as one, which
// avoids dividing by zero.
int ListViewDemo16::Rows(int items) const {
  if (items <= 0) return 0;
  const int per = std::max(ItemsPerRow, 1);
  return items / per + (items % per > 0 ? 1 : 0);
}

void ListViewDemo16::Start() {
  // Set before Initialize, as the row callback hides cells at or beyond TotalItems.
  TotalItems = RecordCount();
  engine::Ref<ListViewDemo16> self(this);
  if (RecycledListView* list = List.get()) list->Initialize(Rows(TotalItems), demo_panel::ListItems(this));
  // Comes before the wiring below, which reads the button and input members.
  demo_panel::FindCountControls(*this);
  auto with = [self](void (ListViewDemo16::*member)(int)) {
    return [self, member](int n) {
      if (self) (self.get()->*member)(n);
    };
  };
  demo_panel::OnClickWithNumber(JumpButton.get(), JumpInput.get(), with(&ListViewDemo16::OnJump));
  demo_panel::OnClickWithNumber(AddButton.get(), AddInput.get(), with(&ListViewDemo16::OnAdd));
  demo_panel::OnClickWithNumber(SetCountButton.get(), CountInput.get(), with(&ListViewDemo16::OnSetCount));
  demo_panel::OnClickBack(BackButton.get());
  if (DemoResizeHandle* handle = ResizeHandle.get())
    handle->EndDragAction = [self] {
      if (self) self->OnViewResized();
    };
  // The list started with the initial ItemsPerRow; this refits the template, and the next call
  // recomputes the rows from the new value.
  UpdateRowTemplate();
  SetTotalCount(TotalItems);
}

void ListViewDemo16::UpdateRowTemplate() {
  RecycledListView* list = List.get();
  if (!list) return;
  const std::string prefabName(demo_names::kRowPrefab);
  std::shared_ptr<ListPrefabEntry> entry = list->FindPrefabConfig(prefabName);
  engine::GameObject* prefab = entry ? entry->Prefab.get() : nullptr;
  auto* row = prefab ? prefab->GetComponent<DemoItem15>() : nullptr;
  auto* rowRect = prefab ? prefab->GetComponent<engine::RectTransform>() : nullptr;
  if (!row || !rowRect) return;
  // Empty references are dropped first, so that front() is a real cell and the size counts only
  // cells that exist.
  std::erase_if(row->Cells, [](const engine::Ref<DemoItem14>& c) { return !c; });
  if (row->Cells.empty()) return;
  if (prefab->isTemplate()) {
    // A prefab asset cannot take scene objects as children: the rows keep the cells they have.
    ItemsPerRow = static_cast<int>(row->Cells.size());
    engine::Debug::LogError(std::string(demo_names::kAssetRowTemplateError));
    return;
  }
  DemoItem14* first = row->Cells.front().get();
  auto* firstRect = first->GetComponent<engine::RectTransform>();
  if (!firstRect) return;

  const float viewWidth = list->ViewWidth();
  const float cellWidth = firstRect->rect().width;
  const RowFit fit = FitRow(viewWidth, cellWidth);
  // From here on Rows and the row callback use the new value, so the caller has to set the item
  // count again afterwards.
  ItemsPerRow = fit.Cells;
  rowRect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, viewWidth);

  // Copies are made from the first cell and parented under the row. The new entry is added
  // whatever the component lookup returns, so the loop ends after the missing number of cells.
  while (static_cast<int>(row->Cells.size()) < fit.Cells) {
    engine::GameObject* copy = engine::GameObject::Instantiate(first->gameObject(), engine::Vector3(0, 0, 0),
                                                               engine::Quaternion::identity(), rowRect);
    auto* copyRect = copy->GetComponent<engine::RectTransform>();
    copy->transform()->setLocalRotation(engine::Quaternion::identity());
    copy->transform()->setLocalScale(engine::Vector3(1, 1, 1));
    if (copyRect) copyRect->setAnchoredPosition({0, 0});
    row->Cells.push_back(copy->GetComponent<DemoItem14>());
  }
  // Surplus cells leave the vector first and are destroyed at once, so they are gone before the
  // pool is rebuilt from this template.
  while (static_cast<int>(row->Cells.size()) > fit.Cells) {
    engine::Ref<DemoItem14> last = row->Cells.back();
    row->Cells.pop_back();
    if (last) engine::Object::DestroyImmediate(last->gameObject());
  }

  // With a width of 150 and a gap of 12.5 the step is 162.5, which puts three cells at 12.5, 175
  // and 337.5.
  const float step = std::max(cellWidth, 0.0f) + fit.Gap;
  float x = fit.Gap;
  for (auto& cell : row->Cells) {
    if (auto* rt = cell ? cell->GetComponent<engine::RectTransform>() : nullptr) rt->setAnchoredPosition({x, 0});
    x += step;
  }
  // Last, once the cells and their positions are final, because the pooled rows are made from this
  // template.
  list->RebuildPrefabPool(prefabName);
}

// Limits the count to 0 up to the record count. The refresh is needed even when the number of rows
// stays the same: going from 10 to 11 items at 3 per row keeps 4 rows, but the last one must show
// a second cell.
void ListViewDemo16::SetTotalCount(int count) {
  TotalItems = std::min(std::max(count, 0), RecordCount());
  if (RecycledListView* list = List.get()) {
    list->SetItemCount(Rows(TotalItems), false);
    list->RefreshVisibleItems();
  }
}

void ListViewDemo16::OnViewResized() {
  UpdateRowTemplate();
  // Passing the same total is not idle work: 10 items going from 3 to 5 cells per row shrink from
  // 4 rows to 2.
  SetTotalCount(TotalItems);
}

RecycledListItem* ListViewDemo16::OnGetItemByIndex(RecycledListView* list, int row) {
  if (!list || row < 0) return nullptr;
  RecycledListItem* item = list->NewItemByPrefab(std::string(demo_names::kRowPrefab));
  if (!item) return nullptr;
  auto* script = item->gameObject()->GetComponent<DemoItem15>();
  if (!script) return item;
  if (!item->IsPrepared()) {
    item->SetIsPrepared(true);
    script->Init();
  }
  DemoDataSource* source = DemoDataSource::Instance();
  for (int i = 0; i < ItemsPerRow; ++i) {
    DemoItem14* cell = i < static_cast<int>(script->Cells.size()) ? script->Cells[static_cast<size_t>(i)].get() : nullptr;
    if (!cell) continue;
    // Row 3 at 3 per row covers items 9, 10 and 11; with TotalItems at 10 only item 9 is shown.
    // The product is 64-bit, so a large row cannot overflow before the range check.
    const std::int64_t d = static_cast<std::int64_t>(row) * ItemsPerRow + i;
    DemoItemRecord* record = (d < TotalItems && source) ? source->GetItemByIndex(static_cast<int>(d)) : nullptr;
    cell->gameObject()->SetActive(record != nullptr);
    if (record) cell->SetItemData(*record, static_cast<int>(d));
  }
  return item;
}

void ListViewDemo16::OnJump(int n) {
  RecycledListView* list = List.get();
  if (!list) return;
  // Turns a zero-based item into a count, then into its row: item 7 becomes 8 items, 3 rows, and
  // so row 2. Negative input goes to row 0.
  const int a = Clamp64(static_cast<std::int64_t>(std::max(n, 0)) + 1);
  list->ScrollToItem(std::max(Rows(a) - 1, 0), 0);
}

// A negative n removes cells from the end; the sum is taken in 64 bits and SetTotalCount limits
// the result.
void ListViewDemo16::OnAdd(int n) { SetTotalCount(Clamp64(static_cast<std::int64_t>(TotalItems) + n)); }

void ListViewDemo16::OnSetCount(int n) { SetTotalCount(n); }

}  // namespace shell
