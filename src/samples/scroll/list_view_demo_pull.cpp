/*
 * Drives three list panels whose header and footer tips are ordinary list items placed around the
 * records. Start gives the list its item count and callbacks; from then on drags, the data
 * source's answers and the frame timer go through the demo_pull functions, which receive a Tip
 * built from the panel's state and height fields. The record count is read afresh at each step,
 * because the tips' item indices and the total depend on it. A header shifts record r to item r +
 * 1, and a footer sits right after the last record.
 */
#include "src/samples/scroll/list_view_demo_pull.h"

#include <cstdint>
#include <limits>
#include <string>

#include "host/engine/core/time.h"
#include "host/engine/core/type_registry.h"
#include "src/samples/scroll/demo_data_source.h"
#include "src/samples/scroll/demo_items.h"
#include "src/samples/scroll/demo_panel_controls.h"
#include "src/samples/scroll/names.h"

namespace shell {

// The footer state and the controls are not registered: the state starts idle and Start finds the
// controls by name.
ENGINE_REGISTER_COMPONENT(ListViewDemo13, "ListViewDemo13", engine::MonoBehaviour) {
  t.Field("List", &ListViewDemo13::List)
      .Field("TipHeight", &ListViewDemo13::TipHeight)
      .Field("LoadMoreCount", &ListViewDemo13::LoadMoreCount);
}
ENGINE_REGISTER_COMPONENT(ListViewDemo14, "ListViewDemo14", engine::MonoBehaviour) {
  t.Field("List", &ListViewDemo14::List)
      .Field("HeaderHeight", &ListViewDemo14::HeaderHeight)
      .Field("FooterHeight", &ListViewDemo14::FooterHeight)
      .Field("LoadMoreCount", &ListViewDemo14::LoadMoreCount);
}
ENGINE_REGISTER_COMPONENT(ListViewDemo15, "ListViewDemo15", engine::MonoBehaviour) {
  t.Field("List", &ListViewDemo15::List).Field("HeaderHeight", &ListViewDemo15::HeaderHeight);
}

ListViewDemo13::~ListViewDemo13() = default;
ListViewDemo14::~ListViewDemo14() = default;
ListViewDemo15::~ListViewDemo15() = default;

namespace {

using demo_panel::RecordCount;

// count + extra, kept within the int range.
int Plus(int count, int extra) {
  // Summed in 64 bits because a count at the int limit would overflow. The extras used here are 1
  // and 2, so the upper end is the one that needs a bound.
  const std::int64_t sum = static_cast<std::int64_t>(count) + extra;
  return sum > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(sum);
}

// A record row for record r, its script set up once per pooled object; none without the record.
RecycledListItem* RecordRow(RecycledListView* list, std::string_view prefab, int record) {
  // The record is looked up before a row is requested, so a missing record does not take an object
  // from the pool that would go unused.
  DemoDataSource* source = DemoDataSource::Instance();
  DemoItemRecord* data = source ? source->GetItemByIndex(record) : nullptr;
  if (!data) return nullptr;
  RecycledListItem* item = list->NewItemByPrefab(std::string(prefab));
  if (!item) return nullptr;
  if (auto* row = item->gameObject()->GetComponent<DemoItem11>()) {
    if (!item->IsPrepared()) {
      item->SetIsPrepared(true);
      row->Init();
    }
    // Outside the one-time setup, since a reused row must be given its new record on each fetch.
    row->SetItemData(*data, record);
  }
  return item;
}

// Header and footer share one prefab, so a pooled object may last have served as the other tip;
// applying the tip on each fetch brings it in line with the current one.
RecycledListItem* TipRow(RecycledListView* list, const demo_pull::Tip& tip) {
  RecycledListItem* item = list->NewItemByPrefab(std::string(demo_names::kTipPrefab));
  demo_pull::ApplyTip(item, tip);
  return item;
}

// Wires the view's drag callbacks to the panel (through a handle, so a destroyed panel is skipped).
template <class Panel>
void WireList(RecycledListView* list, Panel* panel, bool withBeginDrag) {
  engine::Ref<Panel> self(panel);
  // The start of a drag needs no work; the tips react to the movement and to the release.
  if (withBeginDrag) list->BeginDragHandler = [] {};
  list->DragHandler = [self] {
    if (self) self->OnDrag();
  };
  list->EndDragHandler = [self] {
    if (self) self->OnEndDrag();
  };
}

// Binds a member taking a number to its panel through a handle that is tested at call time, so a
// click after the panel is destroyed does nothing.
template <class Panel>
std::function<void(int)> WithNumber(Panel* panel, void (Panel::*member)(int)) {
  engine::Ref<Panel> self(panel);
  return [self, member](int n) {
    if (self) (self.get()->*member)(n);
  };
}

}  // namespace

// --- ListViewDemo13: records, then the footer ---

void ListViewDemo13::Start() {
  if (RecycledListView* list = List.get()) {
    // One item more than the records, for the footer: 50 records make 51 items, with rows at 0 to
    // 49 and the footer at 50.
    list->Initialize(Plus(RecordCount(), 1), demo_panel::ListItems(this));
    WireList(list, this, true);
  }
  JumpButton = demo_panel::FindButton(demo_names::kJumpButton);
  JumpInput = demo_panel::FindInput(demo_names::kJumpInput);
  // The controls must be found before this, since the pointers are read here and not at the click.
  demo_panel::OnClickWithNumber(JumpButton.get(), JumpInput.get(), WithNumber(this, &ListViewDemo13::OnJump));
  BackButton = demo_panel::FindButton(demo_names::kBackButton);
  demo_panel::OnClickBack(BackButton.get());
}

RecycledListItem* ListViewDemo13::OnGetItemByIndex(RecycledListView* list, int index) {
  const int n = RecordCount();
  if (!list || index < 0) return nullptr;
  if (index == n) return TipRow(list, Footer());
  RecycledListItem* row = RecordRow(list, demo_names::kRowPrefab, index);
  // The last record has the footer directly after it, so no gap is left between them.
  if (row && index == n - 1) row->Padding = 0;
  return row;
}

void ListViewDemo13::OnDrag() {
  if (RecycledListView* list = List.get()) {
    const demo_pull::Tip tip = Footer();
    const int n = RecordCount();
    // Passes the footer's item index, then that of the last record: 50 and 49 for 50 records.
    demo_pull::FooterDrag(*list, tip, n, n - 1);
  }
}

void ListViewDemo13::OnEndDrag() {
  RecycledListView* list = List.get();
  if (!list) return;
  const demo_pull::Tip tip = Footer();
  // The request is handed over as a callback, leaving TipEndDrag to decide whether the release
  // calls for it. Without a data source, nothing is requested.
  demo_pull::TipEndDrag(*list, tip, RecordCount(), [this] {
    if (DemoDataSource* source = DemoDataSource::Instance())
      source->RequestLoadMore(LoadMoreCount, demo_panel::Call(this, &ListViewDemo13::OnLoadMoreFinished));
  });
}

void ListViewDemo13::OnLoadMoreFinished() {
  if (RecycledListView* list = List.get()) {
    const demo_pull::Tip tip = Footer();
    // The count is read again here because the answer may have changed it; the 1 keeps the
    // footer's place.
    demo_pull::FooterLoaded(*list, tip, Plus(RecordCount(), 1));
  }
}

void ListViewDemo13::OnJump(int n) {
  if (n < 0) return;
  // Records start at item 0 in this panel, so the number is the item index without a shift.
  if (RecycledListView* list = List.get()) list->ScrollToItem(n, 0);
}

// --- ListViewDemo14: header, records, footer ---

void ListViewDemo14::Start() {
  if (RecycledListView* list = List.get()) {
    // Two items more than the records: with 50 records the header is item 0, the rows are 1 to 50
    // and the footer is 51.
    list->Initialize(Plus(RecordCount(), 2), demo_panel::ListItems(this));
    WireList(list, this, false);
  }
  JumpButton = demo_panel::FindButton(demo_names::kJumpButton);
  JumpInput = demo_panel::FindInput(demo_names::kJumpInput);
  demo_panel::OnClickWithNumber(JumpButton.get(), JumpInput.get(), WithNumber(this, &ListViewDemo14::OnJump));
  BackButton = demo_panel::FindButton(demo_names::kBackButton);
  demo_panel::OnClickBack(BackButton.get());
}

// Runs each frame because the refreshed tip has to time out without any drag or answer to trigger
// it.
void ListViewDemo14::Update() { UpdateRefreshedTimer(engine::Time::deltaTime()); }

RecycledListItem* ListViewDemo14::OnGetItemByIndex(RecycledListView* list, int index) {
  const int n = RecordCount();
  if (!list || index < 0) return nullptr;
  if (index == 0) return TipRow(list, Header());
  if (index == n + 1) return TipRow(list, Footer());
  RecycledListItem* row = RecordRow(list, demo_names::kSecondRowPrefab, index - 1);
  // With the header in front, the last record is item n, not n - 1.
  if (row && index == n) row->Padding = 0;
  return row;
}

void ListViewDemo14::OnDrag() {
  RecycledListView* list = List.get();
  if (!list) return;
  const demo_pull::Tip header = Header();
  demo_pull::HeaderDrag(*list, header);
  const demo_pull::Tip footer = Footer();
  const int n = RecordCount();
  // Both indices are one higher than in ListViewDemo13 because of the header: 51 and 50 for 50
  // records.
  demo_pull::FooterDrag(*list, footer, n + 1, n);
}

void ListViewDemo14::OnEndDrag() {
  RecycledListView* list = List.get();
  if (!list) return;
  const demo_pull::Tip header = Header();
  // Both tips are offered the release, each with its own item index and request, so neither
  // machine needs to know the other's state.
  demo_pull::TipEndDrag(*list, header, 0, [this] {
    if (DemoDataSource* source = DemoDataSource::Instance())
      source->RequestRefresh(demo_panel::Call(this, &ListViewDemo14::OnRefreshFinished));
  });
  const demo_pull::Tip footer = Footer();
  demo_pull::TipEndDrag(*list, footer, RecordCount() + 1, [this] {
    if (DemoDataSource* source = DemoDataSource::Instance())
      source->RequestLoadMore(LoadMoreCount, demo_panel::Call(this, &ListViewDemo14::OnLoadMoreFinished));
  });
}

void ListViewDemo14::OnRefreshFinished() {
  if (RecycledListView* list = List.get()) {
    const demo_pull::Tip header = Header();
    demo_pull::HeaderRefreshed(*list, header, RefreshedTimer);
  }
}

void ListViewDemo14::UpdateRefreshedTimer(float dt) {
  if (RecycledListView* list = List.get()) {
    const demo_pull::Tip header = Header();
    demo_pull::HeaderTimer(*list, header, RefreshedTimer, dt);
  }
}

void ListViewDemo14::OnLoadMoreFinished() {
  if (RecycledListView* list = List.get()) {
    const demo_pull::Tip footer = Footer();
    // Header and footer are both counted again: once the source holds 70 records, the list gets 72
    // items.
    demo_pull::FooterLoaded(*list, footer, Plus(RecordCount(), 2));
  }
}

void ListViewDemo14::OnJump(int n) {
  if (n < 0) return;
  // Skips the header, so record 0 is item 1; Plus keeps the largest int from overflowing.
  if (RecycledListView* list = List.get()) list->ScrollToItem(Plus(n, 1), 0);
}

// --- ListViewDemo15: header, then records ---

void ListViewDemo15::Start() {
  if (RecycledListView* list = List.get()) {
    list->Initialize(Plus(RecordCount(), 1), demo_panel::ListItems(this));
    WireList(list, this, true);
  }
  // Fills the inherited buttons and inputs, so it has to come before the wiring below reads them.
  demo_panel::FindCountControls(*this);
  demo_panel::OnClickWithNumber(JumpButton.get(), JumpInput.get(), WithNumber(this, &ListViewDemo15::OnJump));
  demo_panel::OnClickWithNumber(AddButton.get(), AddInput.get(), WithNumber(this, &ListViewDemo15::OnAdd));
  demo_panel::OnClickWithNumber(SetCountButton.get(), CountInput.get(),
                                   WithNumber(this, &ListViewDemo15::OnSetCount));
  demo_panel::OnClickBack(BackButton.get());
}

void ListViewDemo15::Update() { UpdateRefreshedTimer(engine::Time::deltaTime()); }

RecycledListItem* ListViewDemo15::OnGetItemByIndex(RecycledListView* list, int index) {
  if (!list || index < 0) return nullptr;
  if (index == 0) return TipRow(list, Header());
  // The header shifts the records to items 1 to RecordCount(), so the last valid index equals the
  // count.
  if (index > RecordCount()) return nullptr;
  return RecordRow(list, demo_names::kRowPrefab, index - 1);
}

void ListViewDemo15::OnDrag() {
  if (RecycledListView* list = List.get()) {
    const demo_pull::Tip header = Header();
    demo_pull::HeaderDrag(*list, header);
  }
}

void ListViewDemo15::OnEndDrag() {
  RecycledListView* list = List.get();
  if (!list) return;
  const demo_pull::Tip header = Header();
  // The header is item 0 whatever the number of records, so no count is needed here.
  demo_pull::TipEndDrag(*list, header, 0, [this] {
    if (DemoDataSource* source = DemoDataSource::Instance())
      source->RequestRefresh(demo_panel::Call(this, &ListViewDemo15::OnRefreshFinished));
  });
}

void ListViewDemo15::OnRefreshFinished() {
  if (RecycledListView* list = List.get()) {
    const demo_pull::Tip header = Header();
    // Unlike a finished load in the other panels, this passes no item count, so a count chosen
    // through OnAdd or OnSetCount is not replaced from here.
    demo_pull::HeaderRefreshed(*list, header, RefreshedTimer);
  }
}

void ListViewDemo15::UpdateRefreshedTimer(float dt) {
  if (RecycledListView* list = List.get()) {
    const demo_pull::Tip header = Header();
    demo_pull::HeaderTimer(*list, header, RefreshedTimer, dt);
  }
}

void ListViewDemo15::OnJump(int n) {
  if (n < 0) return;
  if (RecycledListView* list = List.get()) list->ScrollToItem(Plus(n, 1), 0);
}

// Changes the item count, header included, by n, which may be negative. With 50 records and 51
// items, -10 gives 41, while 1 gives 52 and is refused as more than the records and header need. A
// list with a negative count is left alone.
void ListViewDemo15::OnAdd(int n) {
  RecycledListView* list = List.get();
  if (!list || list->ItemCount() < 0) return;
  // Widened before adding, so that a large typed number cannot overflow ahead of the range check.
  const std::int64_t count = static_cast<std::int64_t>(list->ItemCount()) + n;
  if (count < 0 || count > static_cast<std::int64_t>(RecordCount()) + 1) return;
  list->SetItemCount(static_cast<int>(count), false);
}

// Here n counts records without the header, unlike the total in OnAdd: 20 gives 21 items, and 0
// leaves the header alone on the list.
void ListViewDemo15::OnSetCount(int n) {
  RecycledListView* list = List.get();
  if (!list || n < 0 || n > RecordCount()) return;
  list->SetItemCount(n + 1, false);
}

}  // namespace shell
