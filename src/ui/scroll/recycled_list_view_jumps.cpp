// RecycledListView: the operations that replace the shown items in one go (jumps, count changes,
// refreshes, pool rebuilds).

#include <algorithm>

#include "host/engine/core/log.h"
#include "host/engine/math/mathf.h"
#include "src/ui/scroll/names.h"
#include "src/ui/scroll/recycled_list_view.h"

namespace shell {

// Replaces the shown items in one go, for jumps, count changes, refreshes and pool rebuilds. Each
// path recycles what is shown, asks the item callback again through RequestItem, places the
// answer, records its size when the scroll bar is supported, and then updates the content's length
// before the re-layout. FlushRecycledItems comes after the requests, so the callback can get the
// items just recycled back first; the pool rebuild flushes earlier because it destroys them. A
// refused request still has to reach the flush. Destroyed items are pruned before the shown run is
// read.
void RecycledListView::ScrollToItem(int index, float offset) { JumpToItem(index, offset, true); }

// Stops movement and drops the snap even when the jump then goes nowhere. A counted list lowers an
// index past the end to the last item and ignores a negative one; an unbounded list passes any
// index on to the callback.
void RecycledListView::JumpToItem(int index, float offset, bool snapStep) {
  PruneDestroyedItems();
  if (engine::ScrollRect* sr = scrollRect_.get()) sr->StopMovement();
  ClearSnap();
  if (itemCount_ == 0 || !initialized_ || !content_) return;
  if (itemCount_ >= 1) {
    if (index >= itemCount_) index = itemCount_ - 1;
    if (index < 0) return;
  }
  // Scrolled by 500 with an offset of 40, a TopToBottom list places the item at -(500 + 40) =
  // -540. A content pulled past its start counts as scrolled by 0.
  offset = engine::Mathf::Clamp(offset, 0.0f, ViewLength());
  // The viewport's leading edge as currently scrolled, plus the offset; the content stays.
  const float coord = Direction() * (std::max(0.0f, ScrollOffset()) + offset);
  RecycleAllItems();
  RecycledListItem* item = RequestItem(index);
  if (!item) {
    FlushRecycledItems();
    return;
  }
  Place(item, coord);
  if (supportScrollBar_) RecordItemSize(index, item->ItemSize(), item->Padding);
  AppendVisible(item);
  UpdateContentSize();
  const float length = ViewLength();
  // Fills a whole viewport length beyond both edges at once. The recycle distances are 100 longer
  // than the create distances, which keeps the two thresholds apart.
  RefillVisibleItems(length + 100, length + 100, length, length);
  AdjustAfterJump();
  FlushRecycledItems();
  RequestSnapCheck();
  if (snapStep) AdvanceSnap(false, true);
}

// Runs after the refill, since both corrections measure the first and last shown items.
void RecycledListView::AdjustAfterJump() {
  engine::RectTransform* content = content_.get();
  if (visible_.empty() || !content) return;
  RelayoutVisibleItems();
  float viewLead, viewTrail;
  ViewEdges(viewLead, viewTrail);
  float firstLead, firstTrail;
  ItemEdges(visible_.front().get(), firstLead, firstTrail);
  if (ViewLength() >= GetContentLength() || firstLead > viewLead) {
    // A list shorter than the viewport, or a gap before the list's start: pinned to the start.
    engine::Vector2 ap = content->anchoredPosition();
    ap[Axis()] = 0;
    content->setAnchoredPosition(ap);
    Place(visible_.front().get(), 0);
    RelayoutVisibleItems();
    return;
  }
  float lastLead, lastTrail;
  ItemEdges(visible_.back().get(), lastLead, lastTrail);
  // With the viewport's trailing edge at 600 and the last item ending at 560, the gap is 40; in a
  // TopToBottom list a first item at -540 moves to -580.
  const float gap = viewTrail - lastTrail;
  if (gap > 0) {
    // A gap after the list's end: the first item moves toward the trailing edge and the re-layout
    // moves the content so that the gap closes.
    RecycledListItem* first = visible_.front().get();
    Place(first, Coord(first) + Direction() * gap);
    RelayoutVisibleItems();
  }
}

void RecycledListView::SetItemCount(int count, bool resetPosition) {
  if (count == itemCount_) return;
  PruneDestroyedItems();
  // A forced snap under way keeps its target (within the new count) across the change.
  const ListSnapInfo forced = SnapInfo;
  // Has to be decided from the copy, because SetItemCountImpl clears SnapInfo. SnapTo then clamps
  // the target: 50 becomes 29 when the count drops to 30. Without a positive count the snap is not
  // resumed.
  const bool keepForced = SnapEnabled && forced.IsForced &&
                          (forced.Status == ListSnapStatus::TargetSet || forced.Status == ListSnapStatus::Moving);
  SetItemCountImpl(count, resetPosition);
  if (keepForced && itemCount_ > 0 && initialized_) SnapTo(forced.TargetIndex, forced.MaxSpeed);
}

void RecycledListView::SetItemCountImpl(int count, bool resetPosition) {
  ClearSnap();
  itemCount_ = count;
  bool restored = false;
  if (count < 0) {
    // Set only if support was on, so that a later count of 0 or more does not switch on a scroll
    // bar that was already off.
    if (supportScrollBar_) scrollBarOffForUnbounded_ = true;
    supportScrollBar_ = false;
  } else if (scrollBarOffForUnbounded_) {
    supportScrollBar_ = true;
    scrollBarOffForUnbounded_ = false;
    restored = true;
  }
  if (index_) index_->SetItemCount(count >= 0 && supportScrollBar_ ? count : 0);
  // The highest measured item may be gone; its padding is no longer the list's last.
  if (restored || (count >= 0 && lastSizedIndex_ >= count)) {
    lastSizedIndex_ = -1;
    lastSizedPadding_ = 0;
  }
  if (count == 0) {
    checkBeforeFirst_ = checkAfterLast_ = false;
    readyMin_ = readyMax_ = 0;
    RecycleAllItems();
    FlushRecycledItems();
    UpdateContentSize();
    return;
  }
  // Keeps the ready range inside the list: a maximum of 25 becomes 19 when the count drops to 20.
  if (count > 0 && readyMax_ >= count) readyMax_ = count - 1;
  SnapCheckFrames = 1;
  checkBeforeFirst_ = checkAfterLast_ = true;
  if (!initialized_) return;
  // Sizes are not recorded while support is off, so the items already shown must be entered into
  // the position index now.
  if (restored) RecordShownSizes();
  if (resetPosition || visible_.empty()) {
    ScrollToItem(0, 0);
  } else if (count > 0 && count - 1 < visible_.back()->ItemIndex) {
    // With items up to 48 shown and a new count of 45, 44 < 48 holds and the view jumps to item
    // 44; AdjustAfterJump then closes the gap after it.
    ScrollToItem(count - 1, 0);
  } else if (count > 0 && visible_.front()->ItemIndex < 0) {
    // Items of an unbounded list before index 0 do not exist in a counted one.
    ScrollToItem(0, 0);
  } else {
    UpdateContentSize();
    RelayoutVisibleItems();
  }
}

// Puts every item at the same position along the axis and leaves spreading them to the re-layout.
// The cross coordinate comes from each new item, which may differ from the one shown before.
void RecycledListView::RelayoutFromImpl(int firstIndex, size_t count, engine::Vector2 position) {
  RecycleAllItems();
  for (size_t i = 0; i < count; ++i) {
    const int index = firstIndex + static_cast<int>(i);
    RecycledListItem* item = RequestItem(index);
    if (!item) break;
    if (engine::RectTransform* rt = item->RectTransform()) {
      engine::Vector2 at = position;
      at[isVertical_ ? 0 : 1] = item->CrossOffset;
      rt->setAnchoredPosition(at);
    }
    if (supportScrollBar_) RecordItemSize(index, item->ItemSize(), item->Padding);
    AppendVisible(item);
  }
  UpdateContentSize();
  RelayoutVisibleItems();
  FlushRecycledItems();
}

void RecycledListView::RelayoutFrom(int firstIndex) {
  PruneDestroyedItems();
  if (visible_.empty()) return;
  RecycledListItem* first = visible_.front().get();
  engine::RectTransform* rt = first->RectTransform();
  // Count and position are read as arguments here, before RecycleAllItems empties the run.
  RelayoutFromImpl(firstIndex, visible_.size(), rt ? rt->anchoredPosition() : engine::Vector2());
}

void RecycledListView::RefreshVisibleItems() {
  PruneDestroyedItems();
  if (visible_.empty()) return;
  RelayoutFrom(visible_.front()->ItemIndex);
}

// Uses only the scroll-axis part of position; the item's CrossOffset replaces the other
// coordinate. Refills with the configured distances, unlike a jump.
void RecycledListView::RelayoutFromPosition(int firstIndex, engine::Vector3 position) {
  if (!initialized_) return;
  PruneDestroyedItems();
  RecycleAllItems();
  RecycledListItem* item = RequestItem(firstIndex);
  if (!item) {
    FlushRecycledItems();
    return;
  }
  if (engine::RectTransform* rt = item->RectTransform()) {
    engine::Vector2 at(position.x, position.y);
    at[isVertical_ ? 0 : 1] = item->CrossOffset;
    rt->setAnchoredPosition(at);
  }
  if (supportScrollBar_) RecordItemSize(firstIndex, item->ItemSize(), item->Padding);
  AppendVisible(item);
  UpdateContentSize();
  RelayoutVisibleItems();
  RefillVisibleItems(RecycleDistanceFront, RecycleDistanceBack, CreateDistanceFront, CreateDistanceBack);
  FlushRecycledItems();
}

void RecycledListView::RefreshItemByIndex(int index) {
  PruneDestroyedItems();
  RecycledListItem* old = FindVisibleItem(index);
  if (!old) return;
  // Slot, count and first position are taken while the old item is still in the run; the fallback
  // below needs them as they were.
  const int slot = IndexOfVisibleItem(old);
  const size_t shown = visible_.size();
  const int firstIndex = visible_.front()->ItemIndex;
  engine::RectTransform* firstRect = visible_.front()->RectTransform();
  const engine::Vector2 firstPosition = firstRect ? firstRect->anchoredPosition() : engine::Vector2();
  engine::RectTransform* oldRect = old->RectTransform();
  const engine::Vector2 position = oldRect ? oldRect->anchoredPosition() : engine::Vector2();
  // The old item leaves its slot before it is handed back, so that it is never both shown and
  // recycled (the callback gets it back first when it asks for the same prefab).
  RecycleItem(TakeVisible(static_cast<size_t>(slot)));
  RecycledListItem* item = RequestItem(index);
  if (!item) {
    // A refusal would leave a hole in the run, so the whole run is requested again. With 10 to 15
    // shown and 12 refused again, only 10 and 11 remain.
    RelayoutFromImpl(firstIndex, shown, firstPosition);
    return;
  }
  // The same slot keeps the shown run in index order.
  InsertVisible(static_cast<size_t>(slot), item);
  if (engine::RectTransform* rt = item->RectTransform()) {
    engine::Vector2 at = position;
    at[isVertical_ ? 0 : 1] = item->CrossOffset;
    rt->setAnchoredPosition(at);
  }
  NotifyItemSizeChanged(index);
  FlushRecycledItems();
}

void RecycledListView::NotifyItemSizeChanged(int index) {
  RecycledListItem* item = FindVisibleItem(index);
  if (!item) return;
  if (supportScrollBar_) RecordItemSize(index, item->ItemSize(), item->Padding);
  UpdateContentSize();
  RelayoutVisibleItems();
}

void RecycledListView::RebuildPrefabPool(const std::string& prefabName) {
  PruneDestroyedItems();
  std::shared_ptr<ListPrefabEntry> entry = FindPrefabConfig(prefabName);
  RecycledListItemPool* pool = FindPool(prefabName);
  if (!entry || !pool || !entry->Prefab) return;
  const bool hadItems = !visible_.empty();
  int firstIndex = -1;
  engine::Vector3 position;
  if (hadItems) {
    firstIndex = visible_.front()->ItemIndex;
    if (engine::RectTransform* rt = visible_.front()->RectTransform()) position = rt->anchoredPosition3D();
  }
  // All shown items leave the run, whatever their prefab, and are flushed before the pool destroys
  // its objects. First index and position were saved above for the re-layout at the end.
  RecycleAllItems();
  FlushRecycledItems();
  pool->DestroyAllItems();
  if (!PreparePrefab(entry->Prefab.get())) {
    engine::Debug::LogError(std::string(scroll_names::kPrefabWithoutRect) + prefabName);
    return;
  }
  pool->Init(entry->Prefab.get(), entry->PrewarmCount, content_.get(), entry->Padding, entry->CrossOffset);
  if (hadItems) RelayoutFromPosition(firstIndex, position);
}

}  // namespace shell
