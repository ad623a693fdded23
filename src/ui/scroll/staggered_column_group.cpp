/*
 * Keeps one lane of a staggered grid filled: an unbroken run of shown items that loses items far
 * outside the viewport and gains items where it ends too close to it. UpdatePass repeats Step
 * until no change is left, while ExtendAtEnd also lets the lane take an index it does not hold
 * yet. Both request items from the view, record their lengths in the position index and place them
 * by distance from the lane's start. Init has to come first, since the view and the arrangement
 * are used unchecked afterwards. A request can run a callback that alters the run, so its ends are
 * looked at again after each one.
 */
#include "src/ui/scroll/staggered_column_group.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/engine/core/log.h"
#include "src/ui/scroll/names.h"
#include "src/ui/scroll/shown_run.h"
#include "src/ui/scroll/staggered_grid_view.h"

namespace shell {

// Functions marked [[gnu::hot]] run on a frame's path (the lanes' passes, the fill and the items
// they show and recycle): the compiler places them together, apart from the rest, so that a frame
// runs through fewer code cache lines.

namespace {
// Bound on the steps of one pass. If Step still reports a change at this count, UpdatePass logs an
// error and stops, so additions and recyclings that keep undoing each other cannot hang the frame.
constexpr int kMaxSteps = 9998;
// The position index starts with room for this many items of the lane and doubles as needed.
constexpr int kInitialIndexRoom = 256;
}  // namespace

// ---------------------------------------------------------------------------------------------
// Geometry.

[[gnu::hot]] float StaggeredColumnGroup::ScrollSign() const { return frontIsHigh_ ? -1.0f : 1.0f; }

// Gives the item's kept rect reading, or null when the item has no rect, belongs to another view,
// or the view's arrangement is no longer the one copied by Init. On null the callers go through
// the item's own edge properties instead.
inline const StaggeredGridItem::Read* StaggeredColumnGroup::ReadAsItStands(StaggeredGridItem* item) const {
  engine::RectTransform* rt = item->rect_.get();
  if (!rt) return nullptr;
  const StaggeredGridView* owner = item->OwnerView.get();
  if (owner != view_ || owner->Arrangement != arrangement_) return nullptr;
  return &item->ReadNow(rt);
}

// Distance from the lane's start to the item's leading edge, growing along the lane in every
// arrangement. The anchored position is taken as that edge: an item of a TopToBottom lane anchored
// at y = -300 starts at 300.
[[gnu::hot]] float StaggeredColumnGroup::StartOf(StaggeredGridItem* item) {
  // The item's edge properties, read for the lane's arrangement where it is its owner's.
  if (const StaggeredGridItem::Read* read = ReadAsItStands(item)) {
    switch (arrangement_) {
      case ListArrangement::TopToBottom: return -read->anchored.y;
      case ListArrangement::BottomToTop: return read->anchored.y;
      case ListArrangement::LeftToRight: return read->anchored.x;
      case ListArrangement::RightToLeft: return -read->anchored.x;
    }
  }
  return StartOfThroughItem(item);
}

// Slower way to the same distance, for items whose reading cannot be used directly. The sign is
// turned where the lane grows towards negative coordinates, and a value outside the four
// arrangements gives 0.
float StaggeredColumnGroup::StartOfThroughItem(StaggeredGridItem* item) {
  switch (arrangement_) {
    case ListArrangement::TopToBottom: return -item->TopY();
    case ListArrangement::BottomToTop: return item->BottomY();
    case ListArrangement::LeftToRight: return item->LeftX();
    case ListArrangement::RightToLeft: return -item->RightX();
  }
  return 0;
}

// Distance from the lane's start to the item's trailing edge, without its padding. TopToBottom
// with y = -300 and height 120 gives -(-300 - 120) = 420.
[[gnu::hot]] float StaggeredColumnGroup::EndOf(StaggeredGridItem* item) {
  if (const StaggeredGridItem::Read* read = ReadAsItStands(item)) {
    switch (arrangement_) {
      case ListArrangement::TopToBottom: return -(read->anchored.y - read->r.height);
      case ListArrangement::BottomToTop: return read->anchored.y + read->r.height;
      case ListArrangement::LeftToRight: return read->anchored.x + read->r.width;
      case ListArrangement::RightToLeft: return -(read->anchored.x - read->r.width);
    }
  }
  return EndOfThroughItem(item);
}

// The trailing edge is the bottom, top, right or left one by arrangement, negated in the same two
// arrangements as the start, so that end minus start is the item's length.
float StaggeredColumnGroup::EndOfThroughItem(StaggeredGridItem* item) {
  switch (arrangement_) {
    case ListArrangement::TopToBottom: return -item->BottomY();
    case ListArrangement::BottomToTop: return item->TopY();
    case ListArrangement::LeftToRight: return item->RightX();
    case ListArrangement::RightToLeft: return -item->LeftX();
  }
  return 0;
}

// Reverse of StartOf: turns a distance back into an anchored coordinate, so 300 becomes y = -300
// in a TopToBottom lane. The cross axis comes from the item's CrossOffset and z is reset to 0. An
// item without a rect stays unplaced.
[[gnu::hot]] void StaggeredColumnGroup::PlaceAt(StaggeredGridItem* item, float distance) {
  engine::RectTransform* rt = item->RectTransform();
  if (!rt) return;
  const float coord = ScrollSign() * distance;
  rt->setAnchoredPosition3D(isVertical_ ? engine::Vector3(item->CrossOffset, coord, 0)
                                        : engine::Vector3(coord, item->CrossOffset, 0));
}

// Carries the item's rect into viewport space by additions alone, so it holds only where neither
// the item nor the content brings rotation or scale. With yMin -120, yMax 0, local y -300, content
// offset 50 and view offset 0, t is -250 and the edges are -370 and -250.
inline void StaggeredColumnGroup::SetPlainEdges(const StaggeredGridItem::Read& read, engine::Vector2 parent,
                                                engine::Vector2 view, Edges& kept) const {
  float low, high;
  if (isVertical_) {
    const float t = read.local.y + parent.y;
    low = (read.r.yMin() + t) + view.y;
    high = (read.r.yMax() + t) + view.y;
  } else {
    const float t = read.local.x + parent.x;
    low = (read.r.xMin() + t) + view.x;
    high = (read.r.xMax() + t) + view.x;
  }
  SetEdges(kept, low, high);
}

// Uses the item's reading without checking it, so callers must have found it current first. The
// placement epoch is stored with the edges to tell which state of the transforms they were
// measured in.
inline void StaggeredColumnGroup::KeepPlainEdges(StaggeredGridItem* item, engine::Vector2 parent,
                                                 engine::Vector2 view, Edges& kept) const {
  kept.item = item;
  kept.epoch = engine::Transform::PlacementEpoch();
  SetPlainEdges(item->read_, parent, view, kept);
}

// Tries the cheapest source first: offsets the view already keeps, then offsets read again, then a
// full measurement. All three fill the same kept record.
[[gnu::hot]] void StaggeredColumnGroup::Measure(StaggeredGridItem* item, Edges& kept) {
  // Mostly the item's rect was read as it stands and it sits right under the content: the edges
  // come out of the content's offsets (kept while the content and the viewport stay put).
  const engine::RectTransform* rt = item->rect_.get();
  const engine::RectTransform* content = content_.get();
  const engine::RectTransform* view = viewport_.get();
  const StaggeredGridItem::Read& read = item->read_;
  // The order of the tests matters: plain and parent are fields of the stored reading and describe
  // the item only once ReadIsCurrent has confirmed it.
  if (rt && content && view && item->ReadIsCurrent(rt) && read.plain && read.parent == content) [[likely]] {
    if (!view_->OffsetsKept(content, view)) [[unlikely]]
      return MeasureReadingOffsets(item, content, view, kept);
    if (const StaggeredGridView::Offsets* offsets = view_->KeptOffsets()) [[likely]]
      return KeepPlainEdges(item, offsets->parent, offsets->view, kept);
  }
  MeasureAfresh(item, kept);
}

// Measure has already checked the item's reading, so only the content's offsets are outstanding
// here. When the view cannot express them as plain offsets, the full measurement takes over.
[[gnu::hot]] void StaggeredColumnGroup::MeasureReadingOffsets(StaggeredGridItem* item, const engine::RectTransform* content,
                                                 const engine::RectTransform* view, Edges& kept) {
  if (const StaggeredGridView::Offsets* offsets = view_->ReadPlainOffsets(content, view))
    return KeepPlainEdges(item, offsets->parent, offsets->view, kept);
  MeasureAfresh(item, kept);
}

// Item and epoch are stamped before anything is measured, so the record is complete even when a
// transform is missing and both edges come out as 0.
void StaggeredColumnGroup::MeasureAfresh(StaggeredGridItem* item, Edges& kept) {
  kept.item = item;
  kept.epoch = engine::Transform::PlacementEpoch();
  engine::RectTransform* rt = item->RectTransform();
  engine::RectTransform* view = viewport_.get();
  engine::RectTransform* content = content_.get();
  if (rt && view && content) {
    StaggeredGridItem::Read& read = item->read_;
    // The reading is renewed before plain and parent are consulted, since both are taken from it.
    if (!item->ReadIsCurrent(rt)) item->Reread(rt);
    const StaggeredGridView::Offsets* offsets =
        read.plain && read.parent == content ? view_->PlainOffsets(content, view) : nullptr;
    if (offsets) {
      SetPlainEdges(read, offsets->parent, offsets->view, kept);
      return;
    }
  }
  MeasureThroughCorners(rt, view, content, kept);
}

// General way for items that are not plain or not directly under the content: the rect's corners
// are mapped into viewport space. The view's batch for the content is used where there is one,
// otherwise the lane's own mapper. Without a rect or a viewport both edges stay 0.
void StaggeredColumnGroup::MeasureThroughCorners(engine::RectTransform* rt, engine::RectTransform* view,
                                                 engine::RectTransform* content, Edges& kept) {
  kept.front = kept.back = 0;
  if (!rt || !view) return;
  float low = 0, high = 0;
  if (const engine::CornerMapper::Children* batch = view_->ContentBatch(content, view))
    batch->Edges(rt, isVertical_, low, high);
  else
    cornerMapper_.Edges(rt, view, isVertical_, low, high);
  SetEdges(kept, low, high);
}

// How far the content has moved past the lane's start. Being pulled the other way counts as no
// scrolling: in a LeftToRight lane, content at x = -250 gives 250, while x = 40 gives 0.
float StaggeredColumnGroup::ScrolledDistance() const {
  engine::RectTransform* c = content_.get();
  if (!c) return 0;
  engine::Vector2 p = c->anchoredPosition();
  switch (arrangement_) {
    case ListArrangement::TopToBottom: return std::max(p.y, 0.0f);
    case ListArrangement::BottomToTop: return std::max(-p.y, 0.0f);
    case ListArrangement::LeftToRight: return std::max(-p.x, 0.0f);
    case ListArrangement::RightToLeft: return std::max(p.x, 0.0f);
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Set-up.

void StaggeredColumnGroup::Init(StaggeredGridView* view, int itemCount, int groupIndex) {
  // The arrangement is copied here and every sign and edge line of the lane follows from the copy.
  // If the view's Arrangement changes later, ReadAsItStands refuses its readings until the lane is
  // set up again.
  view_ = view;
  groupIndex_ = groupIndex;
  arrangement_ = view->Arrangement;
  frontIsHigh_ = arrangement_ == ListArrangement::TopToBottom || arrangement_ == ListArrangement::RightToLeft;
  scrollRect_ = view->GetComponent<engine::ScrollRect>();
  engine::ScrollRect* sr = scrollRect_.get();
  content_ = sr ? sr->content() : nullptr;
  engine::RectTransform* own = sr ? dynamic_cast<engine::RectTransform*>(sr->transform()) : nullptr;
  // A scroll rect without a viewport of its own uses its own transform as the visible area.
  viewport_ = (sr && sr->viewport()) ? sr->viewport() : own;
  isVertical_ = IsVerticalArrangement(arrangement_);
  itemCount_ = std::max(itemCount, 0);
  // Forgetting whose corners are kept makes RefreshViewport read them again, even for the same
  // viewport with an unchanged stamp.
  viewportCornersOf_ = nullptr;
  RefreshViewport();
  KeepEdgeLines();  // for the arrangement, also when there is no viewport to read
  // A new index drops all recorded lengths. It starts small even for a long lane: with 100000
  // items it has room for 256, and EnsureIndexRoom enlarges it as items are recorded.
  positionIndex_ = ItemPositionIndex(0);
  positionIndex_.SetItemCount(std::min(itemCount_, kInitialIndexRoom));
  lastSizedIndex_ = 0;
  lastSizedPadding_ = 0;
  // Indices from readyMin_ to readyMax_ may be requested freely. One outside that range needs the
  // matching check flag, which a refusal clears for the rest of the pass.
  readyMin_ = readyMax_ = 0;
  checkBeforeFirst_ = checkAfterLast_ = true;
  firstEdges_ = lastEdges_ = Edges{};
}

void StaggeredColumnGroup::RefreshViewport() {
  // Local corners follow the rect alone, which stays as it was while nothing of the viewport's
  // own placement changed (its LocalStamp; a viewport that is gone leaves the corners as they
  // were).
  engine::RectTransform* v = viewport_.get();
  if (!v) return;
  const std::uint64_t stamp = v->LocalStamp();
  if (viewportCornersOf_ == v && viewportCornersStamp_ == stamp) return;
  v->GetLocalCorners(viewportCorners_);
  viewportCornersOf_ = v;
  viewportCornersStamp_ = stamp;
  // The edge lines are copies of these corners, so they have to be renewed together.
  KeepEdgeLines();
}

// Reduces each arrangement to a line and a sign per side, so that a distance is positive when the
// edge lies outside the viewport on that side. TopToBottom with top 0 and bottom -600: an edge at
// 50 is 50 beyond the front, and one at -700 is 100 beyond the back. The corners run bottom left,
// top left, top right.
void StaggeredColumnGroup::KeepEdgeLines() {
  const float top = viewportCorners_[1].y, bottom = viewportCorners_[0].y;
  const float left = viewportCorners_[1].x, right = viewportCorners_[2].x;
  // TopToBottom: v - top and bottom - v; BottomToTop: bottom - v and v - top; LeftToRight:
  // left - v and v - right; RightToLeft: v - right and left - v.
  switch (arrangement_) {
    case ListArrangement::TopToBottom: frontLine_ = top, backLine_ = bottom, frontSign_ = 1; break;
    case ListArrangement::BottomToTop: frontLine_ = bottom, backLine_ = top, frontSign_ = -1; break;
    case ListArrangement::LeftToRight: frontLine_ = left, backLine_ = right, frontSign_ = -1; break;
    case ListArrangement::RightToLeft: frontLine_ = right, backLine_ = left, frontSign_ = 1; break;
    default: frontLine_ = backLine_ = 0, frontSign_ = 0; break;  // no arrangement: every distance 0
  }
  backSign_ = -frontSign_;
}

// Extent of the viewport along the scroll axis, read from its rect at each call; 0 while there is
// no viewport.
float StaggeredColumnGroup::ViewLength() const { return isVertical_ ? ViewHeight() : ViewWidth(); }
float StaggeredColumnGroup::ViewWidth() const {
  engine::RectTransform* v = viewport_.get();
  return v ? v->rect().width : 0.0f;
}
float StaggeredColumnGroup::ViewHeight() const {
  engine::RectTransform* v = viewport_.get();
  return v ? v->rect().height : 0.0f;
}

// ---------------------------------------------------------------------------------------------
// The shown run.

[[gnu::hot]] void StaggeredColumnGroup::Append(StaggeredGridItem* item) {
  // place_ has to follow membership of the run: Shown on joining, HandedOut on leaving and before
  // the item is recycled.
  item->place_ = ItemPlace::Shown;
  shown_.emplace_back(item);
}

// Inserting at the front shifts the whole run, so a slot number taken earlier is one too low
// afterwards.
[[gnu::hot]] void StaggeredColumnGroup::Prepend(StaggeredGridItem* item) {
  item->place_ = ItemPlace::Shown;
  shown_.insert(shown_.begin(), engine::Ref<StaggeredGridItem>(item));
}

// Takes the slot out without recycling the item, which the caller now has to pass on. The slot
// must exist; if its item was destroyed, the slot still goes and null is returned.
[[gnu::hot]] StaggeredGridItem* StaggeredColumnGroup::TakeAt(size_t at) {
  StaggeredGridItem* item = shown_[at].get();
  shown_.erase(shown_.begin() + static_cast<std::ptrdiff_t>(at));
  if (item) item->place_ = ItemPlace::HandedOut;
  return item;
}

// Accepts null so that the result of TakeAt can be passed straight in, also for a destroyed item.
[[gnu::hot]] void StaggeredColumnGroup::Recycle(StaggeredGridItem* item) {
  if (item) view_->RecycleItem(item);
}

// The run is swapped out before the first item is handed back, so whatever looks at the lane
// during the recycling finds it empty rather than half taken apart.
void StaggeredColumnGroup::RecycleAllItems() {
  Items items;
  items.swap(shown_);
  for (auto& ref : items) {
    StaggeredGridItem* item = ref.get();
    if (!item) continue;
    item->place_ = ItemPlace::HandedOut;
    Recycle(item);
  }
}

// An item destroyed by someone else leaves the run with everything after it (see shown_run.h).
void StaggeredColumnGroup::PruneDestroyed() {
  // Items are taken off from the back, and living ones behind the gap return to their pool. If the
  // third of five items was destroyed, the last three slots go and the first two items stay.
  DropFromFirstDestroyed(shown_, prunedAt_, [&] { Recycle(TakeAt(shown_.size() - 1)); });
}

// Null means the request was refused. The call can also run the item callback, so pointers to the
// run's ends taken before it must be checked again after it.
[[gnu::hot]] StaggeredGridItem* StaggeredColumnGroup::RequestItem(int indexInGroup) {
  return view_->RequestItemForGroup(groupIndex_, indexInGroup);
}

// Makes slot k exist, at least doubling the room so that growth stays rare, but not beyond the
// lane's item count. With room for 256, k = 255 changes nothing and k = 256 gives 512. The sums
// are made in long long because doubling could overflow an int.
[[gnu::hot]] void StaggeredColumnGroup::EnsureIndexRoom(int k) {
  const int have = positionIndex_.ItemCount();
  if (k < have || have >= itemCount_) return;
  const long long wanted = std::max<long long>({static_cast<long long>(k) + 1, 2LL * have, kInitialIndexRoom});
  positionIndex_.SetItemCount(static_cast<int>(std::min<long long>(wanted, itemCount_)));
}

[[gnu::hot]] void StaggeredColumnGroup::RecordItemSize(int k, StaggeredGridItem* item) {
  // Room for the item and for the next one, which sits at the lane's end with no length yet.
  if (k >= 0 && k < itemCount_) EnsureIndexRoom(k + 1);
  // Indices outside the lane are ignored: the item can still be shown, but no length is recorded
  // for it.
  if (k < 0 || k >= positionIndex_.ItemCount()) return;
  // The recorded length includes the padding, so the next item's start follows from the lengths
  // before it with no further addition.
  const float padding = item->Padding;
  // Measured once: nothing between the two uses can change it.
  const float length = item->ItemSize() + padding;
  positionIndex_.SetItemSize(k, length);
  view_->NoteMeasuredLength(length);
  // Only the highest index recorded so far sets the trailing padding; measuring an earlier item
  // again leaves it alone.
  if (k >= lastSizedIndex_) {
    lastSizedIndex_ = k;
    lastSizedPadding_ = padding;
  }
}

// ---------------------------------------------------------------------------------------------
// Passes.

[[gnu::hot]] void StaggeredColumnGroup::UpdatePass(float rf, float rb, float cf, float cb) {
  // Comparing epochs costs less than a search, so the run is searched only after some object was
  // destroyed. It comes before the steps because they build on an unbroken run.
  if (prunedAt_ != engine::detail::ComponentsEpoch()) [[unlikely]] PruneDestroyed();
  // The index's positions are brought up to date where they are read (a pass mostly reads
  // none): stale groups give the answers of a full recompute either way.
  passStamp_ = view_->UpdateCounter();
  // A refusal holds only for the pass it happened in.
  checkBeforeFirst_ = checkAfterLast_ = true;
  // Cleared for each pass; only StepFrom sets it, when the last item already reaches past the
  // create distance.
  endedPastCreateLine_ = false;
  if (const engine::RectTransform* v = viewport_.get();
      v && !(viewportCornersOf_ == v && viewportCornersStamp_ == v->LocalStamp())) [[unlikely]]
    RefreshViewport();
  // The distances stay in memory for the pass: the steps compare against them between calls.
  const Distances d{rf, rb, cf, cb};
  // A true result means the run may have changed, so both ends are examined again from scratch.
  // The pass ends when a step finds nothing to do.
  for (int step = 1;; ++step) {
    if (!Step(d)) return;
    if (step >= kMaxSteps) [[unlikely]] {
      engine::Debug::LogError(scroll_names::kStaggeredPassLimit);
      return;
    }
  }
}

// Starts an empty lane with the item lying at the scrolled distance. Missing and Refused are kept
// apart for ExtendWithNothingShown, which takes a new index after the first but gives up after the
// second.
StaggeredColumnGroup::Found StaggeredColumnGroup::ShowAtScrolledDistance() {
  const float p = ScrolledDistance();
  int k = 0;
  float start = 0;
  if (!positionIndex_.FindItemAt(p, k, start) || k > AssignedCount()) return Found::Missing;
  StaggeredGridItem* item = RequestItem(k);
  if (!item) return Found::Refused;
  RecordItemSize(k, item);
  Append(item);
  // The start was found before the item's new length was recorded. Its own length does not move
  // its start, so the value still holds.
  PlaceAt(item, start);
  return Found::Shown;
}

// A destroyed first item leaves last null as well, so one test sends every unusual run to
// StepAtOddRun.
bool StaggeredColumnGroup::Step(const Distances& d) {
  // Mostly the lane has items and both ends of its run are there: one look at each end.
  StaggeredGridItem* first = shown_.empty() ? nullptr : shown_.front().get();
  StaggeredGridItem* last = first ? shown_.back().get() : nullptr;
  if (!last || itemCount_ == 0) [[unlikely]] return StepAtOddRun(d);
  return StepFrom(first, last, d);
}

bool StaggeredColumnGroup::StepAtOddRun(const Distances& d) {
  // The item callback may have destroyed shown items in the previous step.
  if (!shown_.empty() && (!shown_.front().get() || !shown_.back().get())) PruneDestroyed();
  // Tested after the pruning, which can leave the run empty.
  if (itemCount_ == 0 || shown_.empty()) return StepWithNothingShown();
  return StepFrom(shown_.front().get(), shown_.back().get(), d);
}

// Makes at most one change: recycle at the front, recycle at the back, add at the front, add at
// the back, in that order. With rf = 300 and cf = 200, a first item whose trailing edge is 310
// beyond the front goes, while one whose leading edge is 150 beyond it gets a neighbour before it.
bool StaggeredColumnGroup::StepFrom(StaggeredGridItem* first, StaggeredGridItem* last, const Distances& d) {
  const Edges& firstEdges = EdgesOf(first, firstEdges_);
  // Nothing is recycled while the user drags. An item whose CreatedStamp is this pass's is spared
  // too, otherwise one added and at once found too far out would be requested again and again
  // within the pass.
  if (!view_->IsDragging()) {
    if (first->CreatedStamp != passStamp_ && DFront(firstEdges.back) > d.rf) [[unlikely]] return RecycleAtEnd(true);
    // With a single shown item both ends are the same, so its edges are measured once.
    const Edges& lastEdges = last == first ? firstEdges : EdgesOf(last, lastEdges_);
    if (last->CreatedStamp != passStamp_ && DBack(lastEdges.front) > d.rb) [[unlikely]] return RecycleAtEnd(false);
  }
  if (DFront(firstEdges.front) < d.cf) {
    const int f = first->IndexInGroup;
    // A first index below the known range widens it and permits one more try before it.
    if (f < readyMin_) {
      readyMin_ = f;
      checkBeforeFirst_ = true;
    }
    // With f = 5 and readyMin_ = 3, index 4 is requested outright. Below readyMin_ the flag
    // decides, and a refusal has cleared it, so the same request is not repeated in this pass.
    if (f - 1 >= readyMin_ || checkBeforeFirst_) {
      if (AddBeforeFirst(first)) return true;
      // A refused request: the item callback may have changed the run.
      last = shown_.empty() ? nullptr : shown_.back().get();
    }
  }
  // Mostly the last item ends beyond the create distance: nothing to add, as AddAfterLast finds.
  if (last && !(DBack(EdgesOf(last, lastEdges_).back) < d.cb)) {
    endedPastCreateLine_ = true;
    return false;
  }
  // False keeps the pass to indices the lane already holds; taking new ones is left to
  // ExtendAtEnd.
  return AddAfterLast(d.cb, false);
}

bool StaggeredColumnGroup::StepWithNothingShown() {
  if (itemCount_ == 0) {
    if (!shown_.empty()) RecycleAllItems();
    return false;
  }
  // Missing and Refused both end the pass, since another step would meet the same empty run.
  return ShowAtScrolledDistance() == Found::Shown;
}

// Returns true so that StepFrom can recycle and ask for another look in one statement.
[[gnu::hot]] bool StaggeredColumnGroup::RecycleAtEnd(bool front) {
  Recycle(TakeAt(front ? 0 : shown_.size() - 1));
  return true;
}

[[gnu::hot]] bool StaggeredColumnGroup::AddBeforeFirst(StaggeredGridItem* first) {
  const int f = first->IndexInGroup;
  const int k = f - 1;
  // Read before the request, because the callback may move or destroy the first item.
  const float firstStart = StartOf(first);
  bool runChanged = false;
  StaggeredGridItem* item = RequestNextTo(first, true, k, runChanged);
  // Nothing was added, but true makes the next step start from the run as it now is.
  if (runChanged) return true;
  if (item) {
    RecordItemSize(k, item);
    Prepend(item);
    // Placed backwards from its neighbour: with the first item at 500, a size of 120 and a padding
    // of 10, the new one starts at 370.
    PlaceAt(item, firstStart - item->ItemSize() - item->Padding);
    // The check still compares with readyMin_ as it was before this item; the bound is lowered
    // afterwards.
    CheckItemPositions();
    readyMin_ = std::min(readyMin_, k);
    return true;
  }
  // After a refusal the current first item is the lower bound and the flag is down, which stops
  // further front requests in this pass.
  readyMin_ = f;
  checkBeforeFirst_ = false;
  return false;
}

// Adds one item behind the last when that ends short of the create distance. assignNew permits an
// index beyond those the lane holds. True asks for another look at the run and does not prove that
// an item was added.
[[gnu::hot]] bool StaggeredColumnGroup::AddAfterLast(float cb, bool assignNew) {
  StaggeredGridItem* last = shown_.back().get();
  // A callback destroyed it: the next step drops it (and what follows), as it drops any.
  if (!last) return true;
  if (!(DBack(EdgesOf(last, lastEdges_).back) < cb)) return false;
  const int l = last->IndexInGroup;
  if (readyMax_ < l) {
    readyMax_ = l;
    checkAfterLast_ = true;
  }
  const int k = l + 1;
  if (!assignNew && k >= AssignedCount()) return false;
  if (!(k <= readyMax_ || checkAfterLast_)) return false;
  // Taken before the request for the same reason as at the front. A last item at 500 with size 120
  // and padding 10 puts the next one at 630.
  const float next = StartOf(last) + last->ItemSize() + last->Padding;
  bool runChanged = false;
  StaggeredGridItem* item = RequestNextTo(last, false, k, runChanged);
  if (runChanged) return true;
  if (!item) {
    // The bound is set before the check, so that CheckItemPositions treats this item as the last
    // one available and compares its end with the content length.
    readyMax_ = l;
    checkAfterLast_ = false;
    CheckItemPositions();
    return false;
  }
  RecordItemSize(k, item);
  Append(item);
  PlaceAt(item, next);
  CheckItemPositions();
  readyMax_ = std::max(readyMax_, k);
  return true;
}

// Requests index k beside the given end and reports whether that end is still the run's end. The
// index is compared as well as the pointer, since a recycled item can come back to the same place
// under another index. The pointer test comes first, so a destroyed end is not dereferenced.
[[gnu::hot]] StaggeredGridItem* StaggeredColumnGroup::RequestNextTo(const StaggeredGridItem* end, bool atFront, int k,
                                                       bool& runChanged) {
  const int e = end->IndexInGroup;
  StaggeredGridItem* item = RequestItem(k);
  // The callback may have emptied or remade the run (a count change, destroyed items): the item,
  // measured, goes back to its pool instead of joining it, and the next step goes on from what is
  // left.
  runChanged = shown_.empty() || (atFront ? shown_.front() : shown_.back()).get() != end || end->IndexInGroup != e;
  if (!runChanged) return item;
  if (item) {
    RecordItemSize(k, item);
    Recycle(item);
  }
  return nullptr;
}

// Adds at most one item at the lane's end and recycles none by distance, so of the four distances
// only cb is used. The run is pruned first, as in UpdatePass.
[[gnu::hot]] bool StaggeredColumnGroup::ExtendAtEnd(float, float, float, float cb) {
  if (prunedAt_ != engine::detail::ComponentsEpoch()) [[unlikely]] PruneDestroyed();
  if (itemCount_ == 0 || shown_.empty()) [[unlikely]] return ExtendWithNothingShown();
  // Mostly the lane's last item ends beyond the create distance, as AddAfterLast finds.
  StaggeredGridItem* last = shown_.back().get();
  if (last && !(DBack(EdgesOf(last, lastEdges_).back) < cb)) return false;
  return AddAfterLast(cb, true);
}

bool StaggeredColumnGroup::ExtendWithNothingShown() {
  if (itemCount_ == 0) {
    if (!shown_.empty()) RecycleAllItems();
    return false;
  }
  Found found = ShowAtScrolledDistance();
  if (found == Found::Shown) return true;
  // A refusal ends the attempt here; only a lane with no item at the scrolled distance goes on to
  // take the next index.
  if (found == Found::Refused) return false;
  // Every item of the lane ends before the scrolled distance: the lane takes the next item at
  // its end (outside the viewport) and grows from there while the fill keeps picking it.
  const int k = AssignedCount();
  if (k >= itemCount_) return false;
  // The next index starts where the held ones end: lengths of 100 and 150, paddings included, put
  // it at 250.
  const float start = GetItemStart(k);
  StaggeredGridItem* item = RequestItem(k);
  if (!item) return false;
  RecordItemSize(k, item);
  Append(item);
  PlaceAt(item, start);
  readyMax_ = std::max(readyMax_, k);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Lengths and positions.

// (Any other arrangement measures 0, as through the item.)
inline float StaggeredColumnGroup::EndDistanceIn(const StaggeredGridItem::Read& read) const {
  switch (arrangement_) {
    case ListArrangement::TopToBottom: return std::fabs(read.anchored.y - read.r.height);
    case ListArrangement::BottomToTop: return std::fabs(read.anchored.y + read.r.height);
    case ListArrangement::LeftToRight: return std::fabs(read.anchored.x + read.r.width);
    case ListArrangement::RightToLeft: return std::fabs(read.anchored.x - read.r.width);
  }
  return 0;
}

// How far the last shown item reaches, without its padding and as an absolute value. An empty run
// or a destroyed last item gives 0.
[[gnu::hot]] float StaggeredColumnGroup::ShownEndDistance() {
  if (shown_.empty()) return 0;
  StaggeredGridItem* last = shown_.back().get();
  if (!last) return 0;
  if (const StaggeredGridItem::Read* read = ReadAsItStands(last)) return EndDistanceIn(*read);
  return EndDistanceThroughItem(last);
}

float StaggeredColumnGroup::EndDistanceThroughItem(StaggeredGridItem* last) {
  switch (arrangement_) {
    case ListArrangement::TopToBottom: return std::fabs(last->BottomY());
    case ListArrangement::BottomToTop: return std::fabs(last->TopY());
    case ListArrangement::LeftToRight: return std::fabs(last->RightX());
    case ListArrangement::RightToLeft: return std::fabs(last->LeftX());
  }
  return 0;
}

// With nothing shown the recorded content length stands in, so a lane scrolled empty still
// competes with its real length instead of 0.
float StaggeredColumnGroup::FillLength() {
  return shown_.empty() ? GetContentLength() : ShownEndDistance();
}

// The comparison is strict, so ties go to the earlier lane: 300, 250, 250 gives lane 1. An empty
// list also gives 0, so the caller must know there is a lane before using the result.
[[gnu::hot]] int StaggeredColumnGroup::Shortest(const std::vector<std::unique_ptr<StaggeredColumnGroup>>& lanes) {
  int best = 0;
  float shortest = std::numeric_limits<float>::max();
  for (size_t i = 0; i < lanes.size(); ++i) {
    const float length = lanes[i]->FillLength();
    if (length < shortest) {
      shortest = length;
      best = static_cast<int>(i);
    }
  }
  return best;
}

// The index may have room for fewer items than the lane, so a k beyond it is answered with the
// total of all recorded lengths. A negative k gives 0.
float StaggeredColumnGroup::GetItemStart(int k) {
  if (k < 0) return 0;
  if (k >= positionIndex_.ItemCount()) return positionIndex_.ItemCount() > 0 ? static_cast<float>(positionIndex_.TotalSize) : 0.0f;
  return positionIndex_.GetItemStart(k);
}

// End of the indices the lane holds, trailing padding included. Past the index's room this is its
// total, handed on as a double without rounding to float.
double StaggeredColumnGroup::EndOfAssigned() {
  const int n = AssignedCount();
  if (n <= 0) return 0;
  if (n >= positionIndex_.ItemCount()) return positionIndex_.TotalSize;
  return positionIndex_.GetItemStart(n);
}

// Gives the lane's next index a length without requesting an item. Only k equal to AssignedCount()
// is accepted, so lengths are recorded in order and without gaps. The list of held indices is not
// changed here.
bool StaggeredColumnGroup::AssignWithoutObject(int k, float length) {
  if (k != AssignedCount() || k >= itemCount_) return false;
  EnsureIndexRoom(k + 1);
  if (k >= positionIndex_.ItemCount()) return false;
  positionIndex_.SetItemSize(k, length);
  if (k >= lastSizedIndex_) {
    lastSizedIndex_ = k;
    // The length arrives as one figure, so no part of it counts as trailing padding.
    lastSizedPadding_ = 0;
  }
  return true;
}

bool StaggeredColumnGroup::FindItemAt(float position, int& k, float& start) {
  return positionIndex_.FindItemAt(position, k, start);
}

// Takes the first item's start from the index and chains the others by their current sizes, which
// closes gaps and overlaps. A start of 400, a size of 100 and a padding of 10 put the second item
// at 510. Destroyed items are passed over.
void StaggeredColumnGroup::RelayoutShownItems() {
  if (shown_.empty()) return;
  StaggeredGridItem* first = shown_.front().get();
  float d = first ? GetItemStart(first->IndexInGroup) : 0.0f;
  for (auto& ref : shown_) {
    StaggeredGridItem* item = ref.get();
    if (!item) continue;
    PlaceAt(item, d);
    d += item->ItemSize() + item->Padding;
  }
}

// Lays the run out again on any of four signs of drift: a start before 0, the lowest available
// item not at 0, content shorter than the run's end, or the highest available item not ending at
// the content length. The comparisons are exact, so a rounding difference also triggers it.
[[gnu::hot]] void StaggeredColumnGroup::CheckItemPositions() {
  if (shown_.empty()) return;
  StaggeredGridItem* first = shown_.front().get();
  StaggeredGridItem* last = shown_.back().get();
  if (!first || !last) return;
  const float start = StartOf(first);
  const float end = EndOf(last);
  const float length = GetContentLength();
  if (start < 0 || (first->IndexInGroup == readyMin_ && start != 0) || length < end ||
      (last->IndexInGroup == readyMax_ && end != length))
    RelayoutShownItems();
}

// ---------------------------------------------------------------------------------------------
// Count changes and refreshes.

void StaggeredColumnGroup::TrimAssignedIndices(int oldCount) {
  // The list must be in ascending order for the binary search. With 0, 3, 7, 12 and a new count of
  // 8, only 12 is dropped.
  if (assigned_.empty()) return;
  if (itemCount_ == 0) {
    assigned_.clear();
    return;
  }
  if (itemCount_ >= oldCount) return;
  if (assigned_.back() < itemCount_) return;
  assigned_.erase(std::lower_bound(assigned_.begin(), assigned_.end(), itemCount_), assigned_.end());
}

void StaggeredColumnGroup::SetItemCount(int count) {
  count = std::max(count, 0);
  if (count == itemCount_) return;
  const int old = itemCount_;
  itemCount_ = count;
  // Done before the index is resized, because AssignedCount() decides its new size.
  TrimAssignedIndices(old);
  // Only the assigned items have lengths; the index keeps room for one more (it grows again as
  // items are recorded).
  if (count < old) positionIndex_.SetItemCount(AssignedCount());
  // After a shrink the index was first cut to the held items, so slots added back here carry no
  // lengths of removed ones. With 40 items held and a count of 1000 the room becomes 256.
  positionIndex_.SetItemCount(std::min(count, std::max(AssignedCount() + 1, kInitialIndexRoom)));
  RecycleAllItems();
  if (count != 0) {
    // The upper bound may not point past the new last item. Both flags are raised again, since
    // earlier refusals say nothing about the new count.
    if (readyMax_ >= count) readyMax_ = count - 1;
    checkBeforeFirst_ = checkAfterLast_ = true;
  } else {
    checkBeforeFirst_ = checkAfterLast_ = false;
    readyMin_ = readyMax_ = 0;
    assigned_.clear();
  }
}

// Expects an emptied run. Requests n items in sequence from k0 and stops at the first refusal,
// since skipping one would break the rule that neighbours have consecutive indices. Position p is
// provisional: the relayout sets the final places.
void StaggeredColumnGroup::RebuildRun(int k0, int n, engine::Vector3 p) {
  for (int j = 0; j < n; ++j) {
    StaggeredGridItem* item = RequestItem(k0 + j);
    if (!item) break;
    if (engine::RectTransform* rt = item->RectTransform()) {
      engine::Vector3 q = p;
      (isVertical_ ? q.x : q.y) = item->CrossOffset;
      rt->setAnchoredPosition3D(q);
    }
    RecordItemSize(k0 + j, item);
    Append(item);
  }
  RelayoutShownItems();
  view_->FlushRecycledItems();
}

// Length and position of the old run are copied before it is recycled, as the first item may be
// reused by the requests that follow. The new run has the old length at most but starts at k0.
void StaggeredColumnGroup::RefreshShownItemsFrom(int k0) {
  if (shown_.empty()) return;
  StaggeredGridItem* first = shown_.front().get();
  engine::RectTransform* rt = first ? first->RectTransform() : nullptr;
  const engine::Vector3 p = rt ? rt->anchoredPosition3D() : engine::Vector3();
  const int n = static_cast<int>(shown_.size());
  RecycleAllItems();
  RebuildRun(k0, n, p);
}

void StaggeredColumnGroup::RefreshAllShownItems() {
  if (shown_.empty() || !shown_.front().get()) return;
  RefreshShownItemsFrom(shown_.front()->IndexInGroup);
}

// Measures a shown item again and shifts those after it by the difference. For an index that is
// not shown nothing happens, and its recorded length stays.
void StaggeredColumnGroup::NotifyItemSizeChanged(int k) {
  StaggeredGridItem* item = GetShownItem(k);
  if (!item) return;
  RecordItemSize(k, item);
  RelayoutShownItems();
}

void StaggeredColumnGroup::RefreshItem(int k) {
  if (shown_.empty()) return;
  StaggeredGridItem* first = shown_.front().get();
  if (!first) return;
  const int k0 = first->IndexInGroup;
  // The run has consecutive indices, so the difference is the slot. It is taken in long long
  // because an extreme k could overflow an int.
  const long long at = static_cast<long long>(k) - k0;
  if (at < 0 || at >= static_cast<long long>(shown_.size())) return;
  const size_t i = static_cast<size_t>(at);
  StaggeredGridItem* old = shown_[i].get();
  if (!old) return;
  engine::RectTransform* firstRect = first->RectTransform();
  // Both positions are copied now, before the old item is recycled: p serves its replacement,
  // firstPosition the rebuild after a refusal.
  const engine::Vector3 firstPosition = firstRect ? firstRect->anchoredPosition3D() : engine::Vector3();
  engine::RectTransform* oldRect = old->RectTransform();
  const engine::Vector3 p = oldRect ? oldRect->anchoredPosition3D() : engine::Vector3();
  const int n = static_cast<int>(shown_.size());
  // The old item leaves the run before it goes back to its pool, so that no later step hands
  // it back a second time.
  old->place_ = ItemPlace::HandedOut;
  shown_[i] = engine::Ref<StaggeredGridItem>();
  prunedAt_ = 0;  // the run has a gap until the new item fills it
  Recycle(old);
  StaggeredGridItem* item = RequestItem(k);
  if (item) {
    if (engine::RectTransform* rt = item->RectTransform()) {
      engine::Vector3 q = p;
      (isVertical_ ? q.x : q.y) = item->CrossOffset;
      rt->setAnchoredPosition3D(q);
    }
    item->place_ = ItemPlace::Shown;
    shown_[i] = item;
    // The replacement may differ in length, so it is recorded and the items behind it move.
    NotifyItemSizeChanged(k);
    view_->FlushRecycledItems();
    return;
  }
  // Refused: the run is requested again from its first index, as long as it was, at its place.
  RecycleAllItems();
  RebuildRun(k0, n, firstPosition);
}

// Jumps by replacing the run with the single item k; the view's Refresh then fills in around it.
// The given point is provisional, since the relayout moves the item to its start in the index. A
// refused request leaves the lane empty.
void StaggeredColumnGroup::ShowItemAt(int k, float x, float y, float z) {
  RecycleAllItems();
  StaggeredGridItem* item = RequestItem(k);
  if (!item) return;
  if (engine::RectTransform* rt = item->RectTransform())
    rt->setAnchoredPosition3D(isVertical_ ? engine::Vector3(item->CrossOffset, y, z) : engine::Vector3(x, item->CrossOffset, z));
  RecordItemSize(k, item);
  Append(item);
  RelayoutShownItems();
  view_->Refresh();
  view_->FlushRecycledItems();
}

// ---------------------------------------------------------------------------------------------
// Queries.

StaggeredGridItem* StaggeredColumnGroup::GetShownItem(int k) const {
  // Consecutive indices make the lookup a subtraction: with a first index of 12 and five items
  // shown, k = 14 is slot 2. An index outside the run gives null.
  if (shown_.empty()) return nullptr;
  StaggeredGridItem* first = shown_.front().get();
  if (!first) return nullptr;
  const long long at = static_cast<long long>(k) - first->IndexInGroup;
  if (at < 0 || at >= static_cast<long long>(shown_.size())) return nullptr;
  return shown_[static_cast<size_t>(at)].get();
}

StaggeredGridItem* StaggeredColumnGroup::GetShownItemByItemIndex(int i) const {
  if (shown_.empty()) return nullptr;
  StaggeredGridItem* first = shown_.front().get();
  StaggeredGridItem* last = shown_.back().get();
  if (!first || !last || i < first->ItemIndex || i > last->ItemIndex) return nullptr;
  // Item indices rise along the lane but may have gaps, so the slot cannot be computed and the run
  // is searched. With 3, 7 and 12 shown, 5 passes the range test and still gives null.
  for (const auto& ref : shown_)
    if (ref.get() && ref->ItemIndex == i) return ref.get();
  return nullptr;
}

int StaggeredColumnGroup::IndexOfShownItem(const StaggeredGridItem* item) const {
  // Null is turned away first, because the slot of a destroyed item also reads as null and would
  // match.
  if (!item) return -1;
  for (size_t i = 0; i < shown_.size(); ++i)
    if (shown_[i].get() == item) return static_cast<int>(i);
  return -1;
}

// Corners are numbered 0 to 3 in the order of GetWorldCorners. Another number or a missing rect
// gives the zero vector, and without a viewport the corner stays in world coordinates.
engine::Vector3 StaggeredColumnGroup::GetItemCornerInViewport(StaggeredGridItem* item, int corner) const {
  if (!item || corner < 0 || corner > 3) return engine::Vector3();
  engine::RectTransform* rt = item->RectTransform();
  if (!rt) return engine::Vector3();
  engine::Vector3 corners[4];
  rt->GetWorldCorners(corners);
  engine::RectTransform* v = viewport_.get();
  return v ? v->InverseTransformPoint(corners[corner]) : corners[corner];
}

}  // namespace shell
