/*
 * Shows a long list with item objects just for the part near the viewport. Initialize has to run
 * first, since Update returns at once until it has. Each frame Tick prunes destroyed items,
 * advances the snap, refills and then flushes the pools. A refill is a loop of small steps that
 * compare the ends of visible_ with the viewport and recycle or request one item at an end.
 * visible_ holds consecutive indexes, readyMin_ and readyMax_ remember how far the callback has
 * delivered, and index_ keeps the measured sizes while supportScrollBar_ is on.
 */
#include "src/ui/scroll/recycled_list_view.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "host/engine/core/log.h"
#include "host/engine/core/time.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/ui/canvas_update_registry.h"
#include "host/engine/core/serialized_field.h"
#include "src/ui/scroll/arrangement_layout.h"
#include "src/ui/scroll/names.h"
#include "src/ui/scroll/scroll_item_event_listener.h"
#include "src/ui/scroll/shared_entry_codec.h"
#include "src/ui/scroll/shown_run.h"
#include "src/ui/scroll/view_set_up_checks.h"

namespace shell {

namespace {

using json = nlohmann::json;

constexpr ViewSetUpChecks kSetUpChecks{.noScrollRect = scroll_names::kNoScrollRect,
                                       .noContent = scroll_names::kNoContent,
                                       .frontDistances = scroll_names::kFrontDistances,
                                       .backDistances = scroll_names::kBackDistances,
                                       .horizontalBarExpands = scroll_names::kHorizontalBarExpands,
                                       .verticalBarExpands = scroll_names::kVerticalBarExpands};

// The saved prefab entries: [{"prefab": <reference>, "padding", "prewarmCount", "crossOffset"}],
// each kept in a shared entry (FindPrefabConfig hands entries out).
engine::Record<ListPrefabEntry> EntryRecord() {
  return engine::Record<ListPrefabEntry>()
      .Field("prefab", &ListPrefabEntry::Prefab)
      .Field("padding", &ListPrefabEntry::Padding)
      .Field("prewarmCount", &ListPrefabEntry::PrewarmCount)
      .Field("crossOffset", &ListPrefabEntry::CrossOffset);
}

}  // namespace

ENGINE_REGISTER_COMPONENT(RecycledListView, scroll_names::kRecycledListViewType, engine::MonoBehaviour) {
  t.Field("prefabEntries", &RecycledListView::PrefabEntries,
          engine::ListOf<std::shared_ptr<ListPrefabEntry>>(SharedEntryCodec<ListPrefabEntry>{EntryRecord()}))
      .Field(
          "arrangement",
          [](RecycledListView& v, const json& j, const engine::SerializeContext&) {
            // The number is cast straight to the enum, so anything outside its range has to be
            // refused here. A value written as 2.0 is refused too, because the JSON library holds
            // it as a floating-point number.
            if (!j.is_number_integer() || j.get<std::int64_t>() < 0 || j.get<std::int64_t>() > 3)
              throw engine::FieldError("arrangement", "expected 0 to 3");
            v.Arrangement = static_cast<ListArrangement>(j.get<int>());
          },
          [](const RecycledListView& v, const engine::SerializeContext&) { return json(static_cast<int>(v.Arrangement)); })
      .Field("snapEnabled", &RecycledListView::SnapEnabled)
      .Field("viewportSnapPivot", &RecycledListView::ViewportSnapPivot)
      .Field("itemSnapPivot", &RecycledListView::ItemSnapPivot);
}

RecycledListView::~RecycledListView() = default;

// ---------------------------------------------------------------------------------------------
// Geometry along the scroll axis.

float RecycledListView::Coord(RecycledListItem* item) {
  engine::RectTransform* rt = item->RectTransform();
  return rt ? rt->anchoredPosition()[Axis()] : 0.0f;
}

// coord is signed: callers pass the direction times a distance along the list. The cross axis is
// rewritten from CrossOffset on every call, so a cross position the callback set by hand does not
// last.
void RecycledListView::Place(RecycledListItem* item, float coord) {
  engine::RectTransform* rt = item->RectTransform();
  if (!rt) return;
  rt->setAnchoredPosition(isVertical_ ? engine::Vector2(item->CrossOffset, coord) : engine::Vector2(coord, item->CrossOffset));
}

inline void RecycledListView::SpanOf(const float* u, int n, float& lead, float& trail) {
  // Kept in locals, written once.
  float low = std::numeric_limits<float>::max();
  // The start value is the negated maximum because min() of a float is the smallest positive
  // normal number. With it, a span from -30 to -10 would keep a trail just above 0.
  float high = -std::numeric_limits<float>::max();
  for (int i = 0; i < n; ++i) {
    low = std::min(low, u[i]);
    high = std::max(high, u[i]);
  }
  lead = low;
  trail = high;
}

void RecycledListView::ItemEdges(RecycledListItem* item, float& lead, float& trail) const {
  lead = trail = 0;
  engine::RectTransform* rt = item->RectTransform();
  engine::RectTransform* view = viewport_.get();
  if (!rt || !view) return;
  engine::Vector3 corners[4];
  cornerMapper_.Corners(rt, view, corners);
  EdgesOf(corners, lead, trail);
}

void RecycledListView::ItemEdges(const engine::CornerMapper::Children& edges, RecycledListItem* item, float& lead,
                                 float& trail) const {
  lead = trail = 0;
  engine::RectTransform* rt = item->RectTransform();
  if (!rt) return;
  float low, high;
  if (edges.PlainEdges(rt, isVertical_, low, high)) {
    // The four corners hold these two coordinates along the axis, each twice: the same span.
    const float dir = Direction();
    // A direction of -1 swaps the two ends, so SpanOf has to sort them again: low -140 and high
    // -100 become 140 and 100, which gives a lead of 100 and a trail of 140.
    const float u[2] = {dir * low, dir * high};
    SpanOf(u, 2, lead, trail);
    return;
  }
  engine::Vector3 corners[4];
  edges.Corners(rt, corners);
  EdgesOf(corners, lead, trail);
}

const engine::CornerMapper::Children& RecycledListView::ContentBatch() {
  return engine::CornerMapper::Children::Keep(batch_, cornerMapper_, content_.get(), viewport_.get());
}

// On a rotated rect any corner can be the outermost one along the axis, so all four take part. The
// direction is multiplied in first, which makes lead the end nearer the start of the list in every
// arrangement.
void RecycledListView::EdgesOf(const engine::Vector3 corners[4], float& lead, float& trail) const {
  const int a = Axis();
  const float dir = Direction();
  float u[4];
  for (int i = 0; i < 4; ++i) u[i] = dir * corners[i][a];
  SpanOf(u, 4, lead, trail);
}

// The arrangement and axis are stored beside the span because the same corners give other edges
// under another direction. RefreshViewport clears known whenever it reads the corners anew.
void RecycledListView::ReadViewSpan() const {
  ViewSpan& v = viewSpan_;
  EdgesOf(viewCorners_, v.lead, v.trail);
  v.arrangement = Arrangement;
  v.vertical = isVertical_;
  v.known = true;
}

// The distance scrolled from the start of the list, positive towards its end. With direction -1
// and the content at y 100 it is 100; a content pulled back past the start gives a negative value.
float RecycledListView::ScrollOffset() const {
  engine::RectTransform* c = content_.get();
  return c ? -Direction() * c->anchoredPosition()[Axis()] : 0.0f;
}

// ---------------------------------------------------------------------------------------------
// Set-up.

void RecycledListView::ApplyPivot(engine::RectTransform* rt) const { ApplyArrangementPivot(Arrangement, rt); }

void RecycledListView::ApplyAnchors(engine::RectTransform* rt) const { ApplyArrangementAnchors(Arrangement, rt); }

// The order of the steps matters. Shown items go back while their old pools and index still stand,
// content_ is set before the pools create items under it, and supportScrollBar_ is settled before
// the index gets its count. Without a scroll rect, nothing beyond the config values has been taken
// over.
void RecycledListView::Initialize(int count, ItemCallback callback, const ListViewItemConfig* config) {
  namespace n = scroll_names;
  if (config) {
    RecycleDistanceFront = config->RecycleDistanceFront;
    CreateDistanceFront = config->CreateDistanceFront;
    RecycleDistanceBack = config->RecycleDistanceBack;
    CreateDistanceBack = config->CreateDistanceBack;
    SnapSmoothTime = config->SnapSmoothTime;
    SnapFinishThreshold = config->SnapFinishThreshold;
    SnapVelocityThreshold = config->SnapVelocityThreshold;
    DefaultItemSize = config->DefaultItemSize;
  }
  engine::ScrollRect* sr = kSetUpChecks.ScrollRectOf(*this);
  if (!sr) return;
  kSetUpChecks.CheckDistances(RecycleDistanceFront, CreateDistanceFront, RecycleDistanceBack, CreateDistanceBack);
  ClearSnap();
  // Items shown by an earlier set-up go back to their pools before the index is replaced.
  if (!visible_.empty()) {
    RecycleAllItems();
    FlushRecycledItems();
  }
  index_ = std::make_unique<ItemPositionIndex>(DefaultItemSize);
  lastSizedIndex_ = 0;
  lastSizedPadding_ = 0;
  scrollRect_ = sr;
  ownRect_ = dynamic_cast<engine::RectTransform*>(transform());
  content_ = sr->content();
  // A scroll rect that names no viewport is measured against the view's own rect.
  viewport_ = sr->viewport() ? sr->viewport() : ownRect_.get();
  kSetUpChecks.CheckScrollBars(*sr);
  isVertical_ = IsVerticalArrangement(Arrangement);
  sr->setHorizontal(!isVertical_);
  sr->setVertical(isVertical_);
  AttachScrollbarListener();
  ApplyPivot(viewport_.get());
  ApplyAnchors(content_.get());
  ApplyPivot(content_.get());
  BuildItemPools();
  itemCallback_ = std::move(callback);
  if (initialized_) engine::Debug::LogError(n::kInitializedTwice);
  initialized_ = true;
  // Local corners are relative to the pivot, so the viewport is read after ApplyPivot has dealt
  // with it.
  RefreshViewport(true);
  ClearSnap();
  itemCount_ = count;
  // A negative count means an unbounded list, where the callback alone decides where the ends are.
  // No total length exists then, so scroll bar support goes off. The flag records that this code
  // did it, so a later set-up with a real count restores the support but leaves a caller's own
  // "off" alone.
  if (count < 0) {
    if (supportScrollBar_) scrollBarOffForUnbounded_ = true;
    supportScrollBar_ = false;
  } else if (scrollBarOffForUnbounded_) {
    supportScrollBar_ = true;
    scrollBarOffForUnbounded_ = false;
  }
  // With a count of 0 the index takes no sizes, since RecordItemSize drops every index outside its
  // range.
  index_->SetItemCount(supportScrollBar_ ? count : 0);
  readyMin_ = readyMax_ = 0;
  SnapCheckFrames = 1;
  checkBeforeFirst_ = checkAfterLast_ = true;
  UpdateContentSize();
}

// New items are copies of the prefab, so what is set on it here reaches them too. It has to happen
// before the pool's Init, which may create items at once.
bool RecycledListView::PreparePrefab(engine::GameObject* prefab) {
  auto* rt = dynamic_cast<engine::RectTransform*>(prefab->transform());
  if (!rt) return false;
  ApplyAnchors(rt);
  ApplyPivot(rt);
  if (!prefab->GetComponent<RecycledListItem>()) prefab->AddComponent<RecycledListItem>();
  return true;
}

void RecycledListView::BuildItemPools() {
  namespace n = scroll_names;
  for (const auto& entry : PrefabEntries) {
    engine::GameObject* prefab = entry ? entry->Prefab.get() : nullptr;
    if (!prefab) {
      engine::Debug::LogError(n::kEntryWithoutPrefab);
      continue;
    }
    const std::string& name = prefab->name();
    // An item finds its way back to its pool by PrefabName alone, so a second prefab of the same
    // name could not be told apart and is left out.
    if (pools_.count(name)) {
      engine::Debug::LogError(std::string(n::kDuplicatePrefab) + name);
      continue;
    }
    if (!PreparePrefab(prefab)) {
      engine::Debug::LogError(std::string(n::kPrefabWithoutRect) + name);
      continue;
    }
    auto pool = std::make_unique<RecycledListItemPool>();
    pool->Init(prefab, entry->PrewarmCount, content_.get(), entry->Padding, entry->CrossOffset);
    // pools_ holds bare pointers for the lookup by name and poolList_ owns the pools. Moving the
    // unique_ptr does not move the pool, so the pointer stays valid as poolList_ grows.
    pools_[name] = pool.get();
    poolList_.push_back(std::move(pool));
  }
}

void RecycledListView::SetSupportScrollBar(bool on) {
  if (on == supportScrollBar_) return;
  supportScrollBar_ = on;
  // Once the caller has changed the setting, a later Initialize must not take it for one that an
  // unbounded count switched off.
  scrollBarOffForUnbounded_ = false;
  if (!index_) return;
  index_->SetItemCount(on && itemCount_ >= 0 ? itemCount_ : 0);
  // The remembered padding belongs to the earlier measurements. At -1 no padding is subtracted
  // from the total until an item is measured again, which RecordShownSizes does next for the shown
  // ones.
  lastSizedIndex_ = -1;
  lastSizedPadding_ = 0;
  if (on) RecordShownSizes();
  UpdateContentSize();
}

void RecycledListView::RecordShownSizes() {
  if (!supportScrollBar_) return;
  for (auto& ref : visible_)
    if (RecycledListItem* item = ref.get()) RecordItemSize(item->ItemIndex, item->ItemSize(), item->Padding);
}

// ---------------------------------------------------------------------------------------------
// VisibleItems.

void RecycledListView::AppendVisible(RecycledListItem* item) {
  item->place_ = RecycledListItem::Place::Shown;
  visible_.emplace_back(item);
}

void RecycledListView::InsertVisible(size_t at, RecycledListItem* item) {
  item->place_ = RecycledListItem::Place::Shown;
  visible_.insert(visible_.begin() + static_cast<std::ptrdiff_t>(std::min(at, visible_.size())), engine::Ref<RecycledListItem>(item));
}

// at must be below the size of visible_. The entry goes even when its item is destroyed, and the
// result is null then. A live item becomes HandedOut, so that one no pool takes back can still be
// returned by the callback; RequestItem would refuse it as Shown.
RecycledListItem* RecycledListView::TakeVisible(size_t at) {
  RecycledListItem* item = visible_[at].get();
  visible_.erase(visible_.begin() + static_cast<std::ptrdiff_t>(at));
  if (item) item->place_ = RecycledListItem::Place::HandedOut;
  return item;
}

// Items destroyed by someone else leave the list with everything after them (see shown_run.h).
void RecycledListView::DropDestroyedItems() {
  DropFromFirstDestroyed(visible_, prunedAt_, [&] {
    if (RecycledListItem* item = TakeVisible(visible_.size() - 1)) RecycleItem(item);
  });
}

// ---------------------------------------------------------------------------------------------
// Per frame.

void RecycledListView::Update() {
  if (!initialized_) return;
  requestingIndex_ = RepeatedErrorLog::kNoItem;
  // An exception from the item callback ends this frame's tick and is logged with the index
  // RequestItem left in requestingIndex_. The flush at the end of Tick is skipped then, so items
  // recycled so far stay active and are the first to be handed out in the next pass.
  try {
    Tick();
  } catch (const std::exception& e) {
    const std::string type = scroll_names::kRecycledListViewType;
    errorLog_.Caught(e, requestingIndex_, type + " (" + name() + ")", "at " + type + ".Update (" + name() + ")");
    requestingIndex_ = RepeatedErrorLog::kNoItem;
    return;
  }
  errorLog_.FrameWithoutError(scroll_names::kRecycledListViewType, name());
}

void RecycledListView::Tick() {
  engine::ScrollRect* sr = scrollRect_.get();
  engine::RectTransform* content = content_.get();
  if (!sr || !content || !viewport_) return;
  PruneDestroyedItems();
  if (velocityPending_) {
    velocityPending_ = false;
    const int a = Axis();
    // The saved velocity returns only while the scroll rect still moves the same way along the
    // axis. 300 and 40 have a positive product and restore it; 300 and -40 do not, so a reversed
    // movement is kept.
    if (sr->velocity()[a] * adjustedVelocity_[a] > 0) sr->setVelocity(adjustedVelocity_);
  }
  if (supportScrollBar_) index_->Recompute(false);
  AdvanceSnap(false, false);
  RefillVisibleItems(RecycleDistanceFront, RecycleDistanceBack, CreateDistanceFront, CreateDistanceBack);
  FlushRecycledItems();
  // RelayoutVisibleItems measures the content's movement over a frame from this position, so it is
  // taken after the refill's own shifts. The test is repeated because a callback may have
  // destroyed the content.
  if (content_) lastContentPosition_ = content_->anchoredPosition3D();
}

// Repeats single steps until one reports no change. updateCounter_ rises once per refill, and
// RequestItem stamps it on each item, which keeps an item created here from being recycled in the
// same refill; otherwise one item could be made and recycled in turn until the step limit. changed
// is still true after the loop only when that limit was reached.
void RecycledListView::RefillVisibleItems(float recycleFront, float recycleBack, float createFront, float createBack) {
  if (!initialized_ || !content_ || !viewport_) return;
  PruneDestroyedItems();
  ++updateCounter_;
  constexpr int kMaxSteps = 9998;
  bool changed = false;
  for (int step = 0; step < kMaxSteps; ++step) {
    changed = isVertical_ ? RefillVertical(recycleFront, recycleBack, createFront, createBack)
                          : RefillHorizontal(recycleFront, recycleBack, createFront, createBack);
    if (!changed) break;
  }
  if (changed)
    engine::Debug::LogError(isVertical_ ? scroll_names::kRefillLimitVertical : scroll_names::kRefillLimitHorizontal);
}

// Makes at most one change and returns true when the next step has to measure again. Recycling
// comes before creating, so an item that leaves one end can serve the other within the same pass
// if it has the right prefab.
bool RecycledListView::RefillStep(float recycleFront, float recycleBack, float createFront, float createBack) {
  // The item callback may have destroyed the view, or items, in the previous step.
  if (destroyed() || !content_ || !viewport_) return false;
  if (!visible_.empty() && (!visible_.front().get() || !visible_.back().get())) PruneDestroyedItems();
  if (itemCount_ == 0) {
    if (!visible_.empty()) RecycleAllItems();
    return false;
  }
  if (visible_.empty()) return StartShownRun();
  // The step's direction as it reads before any callback of the step runs.
  const float dir = Direction();
  float viewLead, viewTrail;
  ViewEdges(viewLead, viewTrail);
  // The shown items' corners while no callback ran and nothing was placed.
  const engine::CornerMapper::Children& edges = ContentBatch();
  // The edges of the first and last shown items, each measured once while nothing can have moved
  // them (no callback ran, nothing was placed).
  float firstLead = 0, firstTrail = 0, lastLead = 0, lastTrail = 0;
  bool firstKnown = false, lastKnown = false;

  // Recycle at the front and at the back (never while dragging, never an item of this refill).
  if (!isDragging_) {
    RecycledListItem* first = visible_.front().get();
    ItemEdges(edges, first, firstLead, firstTrail);
    firstKnown = true;
    // The gap is counted from the end of the item to the start of the viewport. With viewLead 0
    // and recycleFront 300, an item ending at -350 is recycled and one ending at -250 stays.
    if (first->CreatedStamp != updateCounter_ && viewLead - firstTrail > recycleFront) {
      RecycleShownEnd(0);
      return true;
    }
    RecycledListItem* last = visible_.back().get();
    ItemEdges(edges, last, lastLead, lastTrail);
    lastKnown = true;
    if (last->CreatedStamp != updateCounter_ && lastLead - viewTrail > recycleBack) {
      RecycleShownEnd(visible_.size() - 1);
      return true;
    }
  }

  // Create at the back.
  {
    RecycledListItem* last = visible_.back().get();
    if (!lastKnown) ItemEdges(edges, last, lastLead, lastTrail);
    // The run is extended until it reaches createBack beyond the viewport. With viewTrail 500 and
    // createBack 200, a last item ending at 650 asks for another, and one ending at 720 does not.
    if (lastTrail - viewTrail < createBack) {
      switch (CreateAtBack(last, dir)) {
        case Created::None: break;
        case Created::One: return true;
        case Created::Refused:
          firstKnown = false;  // the callback ran
          // The callback emptied the list, or destroyed the first or the last shown item: the
          // next step goes on from what is left (dropping a destroyed item).
          if (visible_.empty() || !visible_.front().get() || !visible_.back().get()) return true;
          break;
      }
    }
  }

  // Create at the front.
  {
    RecycledListItem* first = visible_.front().get();
    if (!firstKnown) {
      // The callback may have destroyed the content or the viewport, which the batch is built
      // from. The single-item form tests the viewport itself and gives 0 for both edges without
      // one.
      if (content_ && viewport_)
        ItemEdges(ContentBatch(), first, firstLead, firstTrail);
      else
        ItemEdges(first, firstLead, firstTrail);
    }
    if (viewLead - firstLead < createFront) return CreateAtFront(first, dir);
  }
  return false;
}

// Puts the first item into an empty list at the current scroll offset, with a pull past the start
// counted as 0. With scroll bar support the index tells which item lies there and where it begins;
// without it the run begins at index 0. A false result ends the refill with the list still empty.
bool RecycledListView::StartShownRun() {
  const float dir = Direction();  // as it reads before the callback runs
  float s = std::max(0.0f, ScrollOffset());
  int index = 0;
  float start = s;
  if (supportScrollBar_) {
    if (!index_->FindItemAt(s, index, start)) return false;
  }
  RecycledListItem* item = RequestItem(index);
  if (!item) return false;
  if (supportScrollBar_) RecordItemSize(index, item->ItemSize(), item->Padding);
  AppendVisible(item);
  Place(item, dir * start);
  UpdateContentSize();
  return true;
}

// With scroll bar support the length comes from the index, which a leaving item does not change.
// Without it the content is as long as the shown items, so it has to shrink and the run may need
// laying out again.
void RecycledListView::RecycleShownEnd(size_t at) {
  RecycleItem(TakeVisible(at));
  if (!supportScrollBar_) {
    UpdateContentSize();
    CheckItemPositions();
  }
}

// readyMax_ is the highest index known to exist, and checkAfterLast_ tells whether the one after
// it may still be asked for. If index 10 is refused after item 9, readyMax_ is 9 and the flag is
// off, so the callback is not asked for 10 in every frame. Scrolled back to a last item of 7,
// index 8 is within readyMax_ and is requested as usual.
RecycledListView::Created RecycledListView::CreateAtBack(RecycledListItem* last, float dir) {
  const int f = last->ItemIndex;
  if (f > readyMax_) {
    readyMax_ = f;
    checkAfterLast_ = true;
  }
  if (!(f + 1 <= readyMax_ || checkAfterLast_)) return Created::None;
  // Worked out before the callback runs, since the callback may resize, move or destroy the last
  // item.
  float nextCoord = Coord(last) + dir * (last->ItemSize() + last->Padding);
  RecycledListItem* item = RequestItem(f + 1);
  if (item) {
    if (supportScrollBar_) RecordItemSize(f + 1, item->ItemSize(), item->Padding);
    AppendVisible(item);
    Place(item, nextCoord);
    UpdateContentSize();
    CheckItemPositions();
    readyMax_ = std::max(readyMax_, f + 1);
    return Created::One;
  }
  // Both are set before the positions are checked, because the check expects the item at readyMax_
  // to end exactly at the content's end.
  readyMax_ = f;
  checkAfterLast_ = false;
  CheckItemPositions();
  return Created::Refused;
}

// The mirror of CreateAtBack, with readyMin_ and checkBeforeFirst_ guarding the front.
bool RecycledListView::CreateAtFront(RecycledListItem* first, float dir) {
  const int g = first->ItemIndex;
  if (g < readyMin_) {
    readyMin_ = g;
    checkBeforeFirst_ = true;
  }
  if (!(g - 1 >= readyMin_ || checkBeforeFirst_)) return false;
  float firstCoord = Coord(first);
  RecycledListItem* item = RequestItem(g - 1);
  if (!item) {
    readyMin_ = g;
    checkBeforeFirst_ = false;
    return false;
  }
  if (supportScrollBar_) RecordItemSize(g - 1, item->ItemSize(), item->Padding);
  InsertVisible(0, item);
  // The new item's size is known only after the callback has filled it. A first item at 0 and a
  // new one of size 80 with padding 10 give a start of -90, which CheckItemPositions then finds
  // below 0 and has laid out again.
  Place(item, firstCoord - dir * (item->ItemSize() + item->Padding));
  UpdateContentSize();
  CheckItemPositions();
  readyMin_ = std::min(readyMin_, g - 1);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Items.

RecycledListItem* RecycledListView::RequestItem(int index) {
  // Negative indexes reach the callback only without scroll bar support, since the index counts
  // from 0. The upper bound applies to a positive count, so an unbounded list has none.
  if (supportScrollBar_ && index < 0) return nullptr;
  if (itemCount_ > 0 && index >= itemCount_) return nullptr;
  if (!itemCallback_) throw std::logic_error(scroll_names::kNoItemCallback);
  // Kept when the callback raises, so that a frame's error is told apart by its item.
  requestingIndex_ = index;
  RecycledListItem* item = itemCallback_(this, index);
  requestingIndex_ = RepeatedErrorLog::kNoItem;
  if (!item || item->destroyed()) return nullptr;
  // An item that is already shown or back in its pool must not be taken in again, or one object
  // would stand in two places at once.
  if (item->place_ != RecycledListItem::Place::HandedOut) {
    engine::Debug::LogError(scroll_names::kItemHandedOutTwice);
    return nullptr;
  }
  item->ItemIndex = index;
  item->CreatedStamp = updateCounter_;
  return item;
}

void RecycledListView::RecordItemSize(int index, float size, float padding) {
  if (!index_ || index < 0 || index >= index_->ItemCount()) return;
  index_->SetItemSize(index, size + padding);
  // The comparison includes equality so that measuring the highest item again also refreshes its
  // padding, which GetContentLength subtracts.
  if (index >= lastSizedIndex_) {
    lastSizedIndex_ = index;
    lastSizedPadding_ = padding;
  }
}

RecycledListItemPool* RecycledListView::FindPool(const std::string& prefabName) const {
  return FindPoolByName(pools_, prefabName);
}

RecycledListItem* RecycledListView::NewItemByPrefab(const std::string& prefabName) {
  RecycledListItemPool* pool = FindPool(prefabName);
  if (!pool) {
    errorLog_.NoTemplate(prefabName, std::string(scroll_names::kRecycledListViewType) + " (" + name() + ")");
    return nullptr;
  }
  RecycledListItem* item = pool->GetItem();
  if (!item) return nullptr;
  if (engine::RectTransform* rt = item->RectTransform()) {
    if (rt->parent() != content_.get()) rt->SetParent(content_.get(), false);
    ResetItemPlacement(rt);
  }
  // The owner has to be known before the item reaches the view again, because ItemSize reads its
  // axis from it.
  item->OwnerView = this;
  return item;
}

// The result is the entry itself and not a copy. The pools stored padding, count and cross offset
// when they were set up, so a later change to the entry does not reach an existing pool.
std::shared_ptr<ListPrefabEntry> RecycledListView::FindPrefabConfig(const std::string& prefabName) const {
  for (const auto& entry : PrefabEntries) {
    engine::GameObject* prefab = entry ? entry->Prefab.get() : nullptr;
    if (!prefab) {
      engine::Debug::LogError(scroll_names::kEntryWithoutPrefab);
      continue;
    }
    if (prefab->name() == prefabName) return entry;
  }
  return nullptr;
}

// An item without a prefab name, or with one that has no pool here, is left as it is: still active
// and in no pool.
void RecycledListView::RecycleItem(RecycledListItem* item) {
  if (!item || item->PrefabName.empty()) return;
  if (RecycledListItemPool* pool = FindPool(item->PrefabName)) pool->RecycleItem(item);
}

void RecycledListView::RecycleAllItems() {
  std::vector<engine::Ref<RecycledListItem>> items;
  // The list is emptied first, so no item is in visible_ and in a pool's recycled list at the same
  // time.
  items.swap(visible_);
  for (auto& ref : items) {
    RecycledListItem* item = ref.get();
    if (!item) continue;
    item->place_ = RecycledListItem::Place::HandedOut;
    RecycleItem(item);
  }
}

void RecycledListView::FlushRecycledItems() {
  for (auto& pool : poolList_) pool->FlushRecycled();
}

// ---------------------------------------------------------------------------------------------
// Layout.

float RecycledListView::GetContentLength() const {
  // Both branches agree when every item is measured and shown: three items of 100 with padding 10
  // add up to 330 in the index, less the last 10, and to 110 + 110 + 100 without it. Either way
  // the length is 320.
  if (supportScrollBar_) {
    const double total = index_ ? index_->TotalSize : 0.0;
    if (total <= 0) return 0;
    // The last item's padding is left out; it is taken from the highest measured item that is
    // still in the list (none after a shrink below it, until an item is measured again).
    const double pad = lastSizedIndex_ >= 0 ? lastSizedPadding_ : 0.0f;
    return static_cast<float>(std::max(0.0, total - pad));
  }
  float length = 0;
  for (size_t i = 0; i < visible_.size(); ++i) {
    RecycledListItem* item = visible_[i].get();
    if (!item) continue;
    length += item->ItemSize();
    if (i + 1 < visible_.size()) length += item->Padding;
  }
  return length;
}

void RecycledListView::UpdateContentSize() {
  engine::RectTransform* content = content_.get();
  if (!content) return;
  float length = GetContentLength();
  const int a = Axis();
  if (content->rect().size()[a] != length)
    content->SetSizeWithCurrentAnchors(isVertical_ ? engine::RectTransform::Axis::Vertical
                                                   : engine::RectTransform::Axis::Horizontal,
                                       length);
}

void RecycledListView::RelayoutVisibleItems() {
  engine::RectTransform* content = content_.get();
  if (visible_.empty() || !content) return;
  engine::ScrollRect* sr = scrollRect_.get();
  const int a = Axis();
  const float dir = Direction();
  // The content's velocity over this frame (in the scroll rect's unscaled time), re-applied
  // after the move below. A frame time of 0 (or a result that is not a number) keeps the scroll
  // rect's own velocity.
  const float dt = engine::Time::unscaledDeltaTime();
  engine::Vector3 cur = content->anchoredPosition3D();
  engine::Vector2 moved(cur.x - lastContentPosition_.x, cur.y - lastContentPosition_.y);
  // For example, a move of 5 units within 0.02 seconds gives 250 units per second.
  engine::Vector2 v = dt > 0 ? moved * (1.0f / dt) : engine::Vector2();
  if (!(dt > 0) || !std::isfinite(v.x) || !std::isfinite(v.y)) v = sr ? sr->velocity() : engine::Vector2();
  adjustedVelocity_ = v;

  RecycledListItem* first = visible_.front().get();
  float p = 0;
  if (supportScrollBar_ && first->ItemIndex >= 0 && first->ItemIndex < index_->ItemCount())
    p = index_->GetItemStart(first->ItemIndex);
  // Taken before the loop overwrites the first item's position. If that item moves from -190 to
  // -200, shift is -10 and the content moves by +10, so on screen it stays where it was.
  const float shift = dir * p - Coord(first);
  for (auto& ref : visible_) {
    RecycledListItem* item = ref.get();
    if (!item) continue;
    Place(item, dir * p);
    p += item->ItemSize() + item->Padding;
  }
  if (shift != 0) {
    engine::Vector2 ap = content->anchoredPosition();
    ap[a] -= shift;
    content->setAnchoredPosition(ap);
  }
  // The content has moved under a running drag, so the drag is begun again from its new position
  // with the saved event. The velocity is set again afterwards and marked as pending, so that the
  // next Tick can put it back once more.
  if (isDragging_ && dragEvent_ && sr) {
    sr->OnBeginDrag(*dragEvent_);
    sr->Rebuild(engine::CanvasUpdate::PostLayout);
    sr->setVelocity(adjustedVelocity_);
    velocityPending_ = true;
  }
}

void RecycledListView::CheckItemPositions() {
  if (visible_.empty()) return;
  const float dir = Direction();
  RecycledListItem* first = visible_.front().get();
  RecycledListItem* last = visible_.back().get();
  // A callback destroyed one of them: the refill drops it (and what follows) at its next step.
  if (!first || !last) return;
  const float firstStart = dir * Coord(first);
  const float lastEnd = dir * Coord(last) + last->ItemSize();
  const float length = GetContentLength();
  // The run is off when it starts before the content or ends beyond it, and also when the lowest
  // known item is not at 0 or the highest known one does not end at the content's end. A gap at an
  // end whose neighbour is still to come is accepted.
  bool off = firstStart < 0 || (first->ItemIndex == readyMin_ && firstStart != 0) || lastEnd > length ||
             (last->ItemIndex == readyMax_ && lastEnd != length);
  if (off) RelayoutVisibleItems();
}

// ---------------------------------------------------------------------------------------------
// Viewport.

void RecycledListView::RefreshViewport(bool resetPosition) {
  if (engine::RectTransform* view = viewport_.get()) view->GetLocalCorners(viewCorners_);
  // The kept span was worked out from the old corners and has to be read again.
  viewSpan_.known = false;
  if (resetPosition)
    if (engine::RectTransform* content = content_.get()) content->setAnchoredPosition(engine::Vector2(0, 0));
  RequestSnapCheck();
}

float RecycledListView::ViewLength() const { return isVertical_ ? ViewHeight() : ViewWidth(); }

float RecycledListView::ViewWidth() const {
  engine::RectTransform* view = viewport_.get();
  // Before Initialize there is no viewport_ yet, so the scroll rect on the same object is asked
  // directly.
  if (!view) {
    engine::ScrollRect* sr = GetComponent<engine::ScrollRect>();
    view = sr ? sr->viewRect() : nullptr;
  }
  return view ? view->rect().width : 0.0f;
}

float RecycledListView::ViewHeight() const {
  engine::RectTransform* view = viewport_.get();
  if (!view) {
    engine::ScrollRect* sr = GetComponent<engine::ScrollRect>();
    view = sr ? sr->viewRect() : nullptr;
  }
  return view ? view->rect().height : 0.0f;
}

// ---------------------------------------------------------------------------------------------
// Queries.

RecycledListItem* RecycledListView::GetVisibleItemAt(int i) const {
  if (i < 0 || i >= VisibleItemCount()) return nullptr;
  return visible_[static_cast<size_t>(i)].get();
}

// Unlike GetVisibleItemAt, a position outside the list raises an exception. The result can still
// be null for an item that was destroyed but not yet pruned.
RecycledListItem* RecycledListView::VisibleItemAt(int i) const {
  if (i < 0 || i >= VisibleItemCount())
    throw std::out_of_range("RecycledListView.VisibleItemAt: index " + std::to_string(i) + " is outside 0 to " +
                            std::to_string(VisibleItemCount() - 1));
  return visible_[static_cast<size_t>(i)].get();
}

RecycledListItem* RecycledListView::FindVisibleItem(int index) const {
  if (visible_.empty()) return nullptr;
  RecycledListItem* first = visible_.front().get();
  if (!first) return nullptr;
  // Shown indexes are consecutive, so the slot is the distance from the first one: with item 5 in
  // front, index 8 is in slot 3. The wider type keeps the subtraction from overflowing for extreme
  // indexes.
  long long at = static_cast<long long>(index) - first->ItemIndex;
  if (at < 0 || at >= static_cast<long long>(visible_.size())) return nullptr;
  return visible_[static_cast<size_t>(at)].get();
}

RecycledListItem* RecycledListView::GetVisibleItemNearest(int index) const {
  if (visible_.empty()) return nullptr;
  RecycledListItem* first = visible_.front().get();
  if (!first) return nullptr;
  long long at = static_cast<long long>(index) - first->ItemIndex;
  // An index outside the shown run gives the item at the nearer end: with 5 to 9 shown, 20 gives
  // item 9 and 2 gives item 5.
  at = std::clamp<long long>(at, 0, static_cast<long long>(visible_.size()) - 1);
  return visible_[static_cast<size_t>(at)].get();
}

int RecycledListView::IndexOfVisibleItem(const RecycledListItem* item) const {
  if (!item) return -1;
  for (size_t i = 0; i < visible_.size(); ++i)
    if (visible_[i].get() == item) return static_cast<int>(i);
  return -1;
}

void RecycledListView::ForEachVisibleItem(const ItemVisitor& action, const std::any& argument) const {
  if (!action) return;
  // A snapshot: the action may change the shown items.
  std::vector<engine::Ref<RecycledListItem>> items = visible_;
  for (auto& ref : items)
    if (RecycledListItem* item = ref.get()) action(item, argument);
}

engine::Vector3 RecycledListView::ItemCornerInViewport(RecycledListItem* item, int corner) const {
  if (!item) throw std::invalid_argument("RecycledListView.ItemCornerInViewport: no item");
  if (corner < 0 || corner > 3)
    throw std::out_of_range("RecycledListView.ItemCornerInViewport: corner " + std::to_string(corner) +
                            " is outside 0 to 3");
  engine::RectTransform* rt = item->RectTransform();
  if (!rt) return engine::Vector3();
  engine::Vector3 corners[4];
  rt->GetWorldCorners(corners);
  engine::RectTransform* view = viewport_.get();
  // The corner is converted from world space into the viewport's local space; without a viewport
  // the world position is returned unchanged.
  return view ? view->InverseTransformPoint(corners[corner]) : corners[corner];
}

}  // namespace shell
