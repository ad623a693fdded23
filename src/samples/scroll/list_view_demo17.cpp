/*
 * Shows records as a grid between a header row that refreshes the data when pulled down and a
 * footer row that loads more when pulled up. Dragging only moves HeaderState and FooterState and
 * redraws the tips; releasing in state 2 sends the request, and the source's callback moves the
 * state on from 3. The list holds RowCount() + 2 items: header at 0, grid rows from 1, footer
 * last. ItemsPerRow links the layout to the indexes, so a refit must be followed by a new item
 * count.
 */
#include "src/samples/scroll/list_view_demo17.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "host/engine/core/game_object.h"
#include "host/engine/core/time.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/ui/rect_transform.h"
#include "src/samples/scroll/demo_data_source.h"
#include "src/samples/scroll/demo_items.h"
#include "src/samples/scroll/demo_panel_controls.h"
#include "src/samples/scroll/demo_pull_tips.h"
#include "src/samples/scroll/demo_panel_rules.h"
#include "src/samples/scroll/names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(ListViewDemo17, "ListViewDemo17", engine::MonoBehaviour) {
  t.Field("List", &ListViewDemo17::List)
      .Field("HeaderHeight", &ListViewDemo17::HeaderHeight)
      .Field("FooterHeight", &ListViewDemo17::FooterHeight)
      .Field("LoadMoreCount", &ListViewDemo17::LoadMoreCount)
      .Field("ItemsPerRow", &ListViewDemo17::ItemsPerRow)
      .Field("ResizeHandle", &ListViewDemo17::ResizeHandle);
}

ListViewDemo17::~ListViewDemo17() = default;

namespace {

using Axis = engine::RectTransform::Axis;

using demo_panel::RecordCount;

void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

void SetAnchoredPosition(RecycledListItem* item, float y) {
  if (engine::RectTransform* rt = item->RectTransform()) rt->setAnchoredPosition3D(engine::Vector3(0, y, 0));
}

}  // namespace

// Rounds up and leaves out the header and footer: 10 records at 3 per row are 4 rows, so the list
// has 6 items. With no records it is 0 and the footer sits at index 1.
int ListViewDemo17::RowCount() const {
  int count = RecordCount();
  int k = ItemsPerRow > 0 ? ItemsPerRow : 1;
  if (count <= 0) return 0;
  return count / k + (count % k != 0 ? 1 : 0);
}

// The drag methods rely on this as their null check for List too.
bool ListViewDemo17::ShowsItems() const { return List && List->VisibleItemCount() > 0; }

void ListViewDemo17::Start() {
  RecycledListView* list = List.get();
  if (!list) return;
  list->Initialize(RowCount() + 2, [this](RecycledListView* v, int i) { return OnGetItemByIndex(v, i); });
  if (DemoResizeHandle* handle = ResizeHandle.get()) handle->EndDragAction = [this] { OnViewResized(); };
  list->DragHandler = [this] { OnDrag(); };
  list->EndDragHandler = [this] { OnEndDrag(); };
  // Fits the template to the real view width; until here the list uses the ItemsPerRow value it
  // was set up with.
  OnViewResized();
  JumpButton = demo_panel::FindButton(demo_names::kJumpButton);
  JumpInput = demo_panel::FindInput(demo_names::kJumpInput);
  BackButton = demo_panel::FindButton(demo_names::kBackButton);
  if (JumpButton) JumpButton->onClick().AddListener([this] { OnJumpClicked(); });
  if (BackButton) BackButton->onClick().AddListener([this] { OnBackClicked(); });
}

void ListViewDemo17::Update() { UpdateRefreshedTimer(engine::Time::deltaTime()); }

void ListViewDemo17::OnViewResized() {
  RecycledListView* list = List.get();
  if (!list) return;
  // Must come before RowCount(), which divides by the ItemsPerRow set here. With 10 records, going
  // from 3 to 5 cells changes the item count from 6 to 4.
  UpdateRowTemplate();
  list->SetItemCount(RowCount() + 2, false);
  list->RefreshVisibleItems();
}

void ListViewDemo17::UpdateRowTemplate() {
  RecycledListView* list = List.get();
  if (!list) return;
  std::shared_ptr<ListPrefabEntry> entry = list->FindPrefabConfig(std::string(demo_names::kGridRowPrefab));
  engine::GameObject* templ = entry ? entry->Prefab.get() : nullptr;
  auto* rowRect = templ ? templ->GetComponent<engine::RectTransform>() : nullptr;
  auto* row = templ ? templ->GetComponent<DemoItem15>() : nullptr;
  // A row template without cells is not supported: leave it as it is.
  if (!rowRect || !row || row->Cells.empty() || !row->Cells.front()) return;
  DemoItem14* first = row->Cells.front().get();
  auto* firstRect = first->GetComponent<engine::RectTransform>();
  if (!firstRect) return;

  const float w = list->ViewWidth();
  const int n = static_cast<int>(row->Cells.size());
  const float c = firstRect->rect().width;
  // A view of 640 with cells of 200 gives 3 cells, and the gap below becomes (640 - 600) / 4 = 10.
  // A cell without a positive width counts as one per row.
  int k = c > 0 ? static_cast<int>(std::floor(w / c)) : 1;
  if (k <= 0) k = 1;
  // Nothing can be parented under an asset: a row template that is one keeps its cells, and the
  // rows never claim more cells than they have (no record goes unshown).
  if (templ->isTemplate() && k > n) k = n;
  // Stored after the limit above, so the row count and the record indexes match the cells a row
  // really has.
  ItemsPerRow = k;
  rowRect->SetSizeWithCurrentAnchors(Axis::Horizontal, w);
  float gap = (w - c * static_cast<float>(k)) / static_cast<float>(k + 1);

  // n is the cell count before any copy, so this adds k - n cells, or none when the row already
  // has enough.
  for (int i = n; i < k; ++i) {
    engine::GameObject* copy = engine::GameObject::Instantiate(first->gameObject(), rowRect, false);
    auto* rt = copy->GetComponent<engine::RectTransform>();
    if (rt) {
      rt->setLocalScale(engine::Vector3(1, 1, 1));
      rt->setAnchoredPosition3D(engine::Vector3(0, 0, 0));
      rt->setLocalRotation(engine::Quaternion::identity());
    }
    row->Cells.push_back(copy->GetComponent<DemoItem14>());
  }
  while (static_cast<int>(row->Cells.size()) > k) {
    engine::Ref<DemoItem14> last = row->Cells.back();
    row->Cells.pop_back();
    // Cells of a template are part of an asset.
    if (last) engine::Object::DestroyImmediate(last->gameObject(), true);
  }

  // The gap is negative when even one cell is wider than the view; the cell then starts at the
  // left edge.
  if (gap <= 0) gap = 0;
  for (int i = 0; i < static_cast<int>(row->Cells.size()); ++i) {
    DemoItem14* cell = row->Cells[static_cast<size_t>(i)].get();
    auto* rt = cell ? cell->GetComponent<engine::RectTransform>() : nullptr;
    // With cells of 200 and a gap of 10 the positions are 10, 220 and 430.
    if (rt) rt->setAnchoredPosition3D(engine::Vector3(gap + static_cast<float>(i) * (c + gap), 0, 0));
  }
  // Done after the cells and positions are final, since the pooled rows are made from the
  // template.
  list->RebuildPrefabPool(std::string(demo_names::kGridRowPrefab));
}

// Index 0 is the header, 1 to rows are grid rows, rows + 1 is the footer, and anything beyond
// gives null. The tip methods accept a null item, so a failed header or footer creation simply
// returns null.
RecycledListItem* ListViewDemo17::OnGetItemByIndex(RecycledListView* view, int index) {
  if (index < 0 || !view) return nullptr;
  const int rows = RowCount();
  if (index == 0) {
    RecycledListItem* header = view->NewItemByPrefab(std::string(demo_names::kGridHeaderPrefab));
    UpdateHeaderTip(header);
    return header;
  }
  if (index == rows + 1) {
    RecycledListItem* footer = view->NewItemByPrefab(std::string(demo_names::kGridFooterPrefab));
    UpdateFooterTip(footer);
    return footer;
  }
  if (index > rows + 1) return nullptr;
  RecycledListItem* item = view->NewItemByPrefab(std::string(demo_names::kGridRowPrefab));
  if (!item) return nullptr;
  auto* row = item->GetComponent<DemoItem15>();
  if (!row) return item;
  if (!item->IsPrepared()) {
    item->SetIsPrepared(true);
    row->Init();
  }
  DemoDataSource* source = DemoDataSource::Instance();
  const int k = ItemsPerRow;
  for (int i = 0; i < k && i < static_cast<int>(row->Cells.size()); ++i) {
    DemoItem14* cell = row->Cells[static_cast<size_t>(i)].get();
    if (!cell) continue;
    // The header takes index 0, so grid rows are shifted by one: index 2 at 3 per row covers
    // records 3 to 5. The comparison with the source's count is made in 64 bits, before narrowing.
    const std::int64_t d = static_cast<std::int64_t>(index - 1) * k + i;
    DemoItemRecord* record = source && d < source->Count() ? source->GetItemByIndex(static_cast<int>(d)) : nullptr;
    // Set for each cell on each pass, because a reused row may have had a different number of
    // cells showing. With 10 records at 3 per row the last row keeps only its first cell.
    cell->gameObject()->SetActive(record != nullptr);
    if (record) cell->SetItemData(*record, static_cast<int>(d));
  }
  return item;
}

// Draws the header for its state: in 0 and 1 it has no height and only the idle hint differs, in 2
// to 4 it shows the tip at full HeaderHeight. It resizes the rect without telling the list, so
// callers that change the height have to report it through OnItemSizeChanged.
void ListViewDemo17::UpdateHeaderTip(RecycledListItem* item) {
  if (!item || !List) return;
  engine::RectTransform* rt = item->RectTransform();
  if (rt) rt->SetSizeWithCurrentAnchors(Axis::Horizontal, List->ViewWidth());
  auto* tip = item->GetComponent<DemoItem08>();
  if (!tip) return;
  float height = 0;
  switch (HeaderState) {
    case 0:
    case 1:
      SetActive(tip->IdleHint, HeaderState == 1);
      SetActive(tip->TipRoot, false);
      break;
    case 2:
    case 3:
    case 4:
      SetActive(tip->IdleHint, false);
      demo_pull::ShowTipMessage({tip->TipRoot, tip->TipText, tip->Arrow, tip->Spinner}, HeaderState, true);
      height = HeaderHeight;
      break;
    default:
      return;
  }
  if (rt) rt->SetSizeWithCurrentAnchors(Axis::Vertical, height);
}

// Works like the header but with no pulled-a-little state: height 0 in state 0, FooterHeight in 2
// and 3. Other values leave the tip and height unchanged.
void ListViewDemo17::UpdateFooterTip(RecycledListItem* item) {
  if (!item || !List) return;
  engine::RectTransform* rt = item->RectTransform();
  if (rt) rt->SetSizeWithCurrentAnchors(Axis::Horizontal, List->ViewWidth());
  auto* tip = item->GetComponent<DemoLoadTipRow>();
  if (!tip) return;
  float height = 0;
  switch (FooterState) {
    case 0:
      SetActive(tip->Root, false);
      break;
    case 2:
    case 3:
      demo_pull::ShowTipMessage({tip->Root, tip->TipText, tip->Arrow, tip->Spinner}, FooterState, false);
      height = FooterHeight;
      break;
    default:
      return;
  }
  if (rt) rt->SetSizeWithCurrentAnchors(Axis::Vertical, height);
}

void ListViewDemo17::OnDrag() {
  DragHeader();
  DragFooter();
}

void ListViewDemo17::DragHeader() {
  // While a refresh runs (3) or its result is shown (4), dragging must not change the state.
  if (!ShowsItems() || HeaderState == 3 || HeaderState == 4) return;
  RecycledListItem* header = List->FindVisibleItem(0);
  engine::ScrollRect* scroll = List->ScrollRect();
  if (!header || !scroll || !scroll->content()) return;
  // A pull past the top makes y negative. With HeaderHeight 100, moving to -40 gives state 1, on
  // to -120 gives 2, back to -40 gives 1 again, and to 5 gives 0. State 2 is entered only from
  // state 1.
  const float y = scroll->content()->anchoredPosition().y;
  int next = HeaderState;
  if (y >= 0) {
    if (HeaderState == 1) next = 0;
  } else if (y > -HeaderHeight) {
    if (HeaderState == 0 || HeaderState == 2) next = 1;
  } else {
    if (HeaderState == 1) next = 2;
  }
  if (next == HeaderState) return;
  HeaderState = next;
  UpdateHeaderTip(header);
  // In state 2 the header has just grown to HeaderHeight, so it is offset by the same amount; the
  // list learns of the new size only on release, in EndDragHeader.
  SetAnchoredPosition(header, HeaderState == 2 ? HeaderHeight : 0);
}

void ListViewDemo17::DragFooter() {
  if (!ShowsItems() || FooterState == 3) return;
  const int rows = RowCount();
  RecycledListItem* footer = List->FindVisibleItem(rows + 1);
  // With no records this finds the header, which then serves as the last row.
  RecycledListItem* lastRow = List->FindVisibleItem(rows);
  if (!footer || !lastRow) return;
  // With a view length of 800 and a corner at -690, b is 110 and reaches a FooterHeight of 100, so
  // the footer becomes ready to load. At -720 b is 80 and it goes back to state 0.
  const float b = List->ItemCornerInViewport(lastRow, 0).y + List->ViewLength();
  if (b >= FooterHeight) {
    if (FooterState == 0) {
      FooterState = 2;
      UpdateFooterTip(footer);
    }
  } else if (FooterState == 2) {
    FooterState = 0;
    UpdateFooterTip(footer);
  }
}

void ListViewDemo17::OnEndDrag() {
  EndDragHeader();
  EndDragFooter();
}

void ListViewDemo17::EndDragHeader() {
  if (!ShowsItems()) return;
  RecycledListItem* header = List->FindVisibleItem(0);
  if (!header) return;
  // Reported before the state check, because the drag may have changed the header's height in
  // either direction without telling the list.
  List->OnItemSizeChanged(header->ItemId());
  if (HeaderState != 2) return;
  // Set before the request, since OnRefreshFinished ignores an answer in any state but 3.
  HeaderState = 3;
  UpdateHeaderTip(header);
  if (DemoDataSource* source = DemoDataSource::Instance()) source->RequestRefresh([this] { OnRefreshFinished(); });
}

void ListViewDemo17::EndDragFooter() {
  // A load already under way ends here, so releasing again cannot request a second one.
  if (!ShowsItems() || FooterState == 3) return;
  RecycledListItem* footer = List->FindVisibleItem(RowCount() + 1);
  if (!footer) return;
  List->OnItemSizeChanged(footer->ItemId());
  if (FooterState != 2) return;
  // As with the header, state 3 has to be in place before the source can answer.
  FooterState = 3;
  UpdateFooterTip(footer);
  if (DemoDataSource* source = DemoDataSource::Instance())
    source->RequestLoadMore(LoadMoreCount, [this] { OnLoadMoreFinished(); });
}

void ListViewDemo17::OnRefreshFinished() {
  // Runs whether or not the list shows anything now: a refreshing header that ignored the answer
  // would ignore every drag from then on.
  if (!List || HeaderState != 3) return;
  // States 3 and 4 share the same height, so only the tip changes here and no size change is
  // reported. The timer set next is what ends state 4.
  HeaderState = 4;
  RefreshedTimer = demo_names::kRefreshedShowTime;
  if (RecycledListItem* header = List->FindVisibleItem(0)) {
    UpdateHeaderTip(header);
    List->RefreshVisibleItems();
  }
}

void ListViewDemo17::UpdateRefreshedTimer(float dt) {
  // Counts down whether or not anything is shown, so that the header always comes back to idle.
  if (!List || HeaderState != 4) return;
  RefreshedTimer -= dt;
  // The step that reaches zero or passes it ends the state: 0.01 left and a frame of 0.016 gives
  // -0.006, and the header goes idle in that frame.
  if (RefreshedTimer > 0) return;
  HeaderState = 0;
  if (RecycledListItem* header = List->FindVisibleItem(0)) {
    // The tip update reads the new state and collapses the header to height 0; the list is told of
    // the size last, after the header has been moved.
    UpdateHeaderTip(header);
    SetAnchoredPosition(header, -HeaderHeight);
    List->OnItemSizeChanged(0);
  }
}

void ListViewDemo17::OnLoadMoreFinished() {
  if (!List || FooterState != 3) return;
  // Goes idle before the refresh, so a footer drawn by it is collapsed. The rows are counted
  // again: growing from 10 to 30 records at 3 per row takes the list from 6 items to 12.
  FooterState = 0;
  List->SetItemCount(RowCount() + 2, false);
  List->RefreshVisibleItems();
}

// Gives the list index of the row holding a zero-based record, counting the header: record 7 at 3
// per row gives (8 + 2) / 3 = 3, the row with records 6 to 8. Negative input gives the first grid
// row, index 1.
int ListViewDemo17::JumpTarget(int value, int itemsPerRow) {
  const std::int64_t k = itemsPerRow > 0 ? itemsPerRow : 1;
  const std::int64_t v = value < 0 ? 1 : static_cast<std::int64_t>(value) + 1;
  std::int64_t target = (v + k - 1) / k;
  if (target < 1) target = 1;
  return static_cast<int>(target);
}

void ListViewDemo17::OnJumpClicked() {
  if (!List || !JumpInput) return;
  std::optional<int> value = demo_rules::ParseInt(JumpInput->text());
  // Text that does not parse as a number leaves the list where it is.
  if (!value) return;
  List->ScrollToItem(JumpTarget(*value, ItemsPerRow), 0);
}

void ListViewDemo17::OnBackClicked() { demo_panel::BackToMenu(); }

}  // namespace shell
