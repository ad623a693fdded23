/*
 * Drives a staggered grid: set-up binds the scroll rect, builds one pool per prefab and one lane
 * per column, and each tick refills the lanes, resizes the content and flushes the pools. New
 * items go in index order to the shortest lane; placements_ maps an item index to its lane and
 * place there, and each lane's assigned_ holds the reverse, so the two must change together. Lanes
 * come back to RequestItemForGroup for objects, which runs the user's callback and checks its
 * result. Jumps and count changes work on the same lanes, and need item positions and content size
 * brought up to date before they compute a coordinate.
 */
#include "src/ui/scroll/staggered_grid_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "host/engine/core/log.h"
#include "host/engine/core/serialized_field.h"
#include "host/engine/core/type_registry.h"
#include "src/ui/scroll/arrangement_layout.h"
#include "src/ui/scroll/names.h"
#include "src/ui/scroll/view_set_up_checks.h"

namespace shell {

// [[gnu::hot]]: on a frame's path, placed with the lanes' (see staggered_column_group.cpp).

namespace {

using json = nlohmann::json;

constexpr ViewSetUpChecks kSetUpChecks{.noScrollRect = scroll_names::kStaggeredNoScrollRect,
                                       .noContent = scroll_names::kStaggeredNoContent,
                                       .frontDistances = scroll_names::kStaggeredFrontDistances,
                                       .backDistances = scroll_names::kStaggeredBackDistances,
                                       .horizontalBarExpands = scroll_names::kStaggeredHorizontalBarExpands,
                                       .verticalBarExpands = scroll_names::kStaggeredVerticalBarExpands};

}  // namespace

ENGINE_REGISTER_COMPONENT(StaggeredGridView, scroll_names::kStaggeredGridViewType, engine::MonoBehaviour) {
  t.Field("prefabEntries", &StaggeredGridView::PrefabEntries,
          engine::ListOf(engine::Record<StaggeredPrefabEntry>()
                             .Field("prefab", &StaggeredPrefabEntry::Prefab)
                             .Field("padding", &StaggeredPrefabEntry::Padding)
                             .Field("prewarmCount", &StaggeredPrefabEntry::PrewarmCount)))
      .Field(
          "arrangement",
          [](StaggeredGridView& v, const json& j, const engine::SerializeContext&) {
            // The range is checked before the cast, so no number outside the four arrangements
            // reaches the switches and comparisons on Arrangement.
            if (!j.is_number_integer() || j.get<int>() < 0 || j.get<int>() > 3)
              throw engine::FieldError("arrangement", "expected 0 to 3");
            v.Arrangement = static_cast<ListArrangement>(j.get<int>());
          },
          [](const StaggeredGridView& v, const engine::SerializeContext&) {
            return json(static_cast<int>(v.Arrangement));
          });
}

StaggeredGridView::~StaggeredGridView() = default;

// ---------------------------------------------------------------------------------------------
// Set-up.

void StaggeredGridView::ApplyPivot(engine::RectTransform* rt) const { ApplyArrangementPivot(Arrangement, rt); }

void StaggeredGridView::ApplyAnchors(engine::RectTransform* rt) const { ApplyArrangementAnchors(Arrangement, rt); }

// Returning early for missing or invalid params or a missing scroll rect leaves existing lanes and
// pools alone, although the distances from settings are already copied when the scroll rect is
// looked up.
void StaggeredGridView::Initialize(int itemCount, std::shared_ptr<StaggeredLayoutParams> layoutParams,
                                   ItemCallback callback, const StaggeredViewSettings* settings) {
  namespace n = scroll_names;
  if (!layoutParams) {
    engine::Debug::LogError(n::kStaggeredNoLayoutParams);
    return;
  }
  if (!layoutParams->IsValid()) return;
  if (settings) {
    RecycleDistanceFront = settings->RecycleDistanceFront;
    CreateDistanceFront = settings->CreateDistanceFront;
    RecycleDistanceBack = settings->RecycleDistanceBack;
    CreateDistanceBack = settings->CreateDistanceBack;
  }
  engine::ScrollRect* sr = kSetUpChecks.ScrollRectOf(*this);
  if (!sr) return;
  kSetUpChecks.CheckDistances(RecycleDistanceFront, CreateDistanceFront, RecycleDistanceBack, CreateDistanceBack);
  // A second set-up starts from nothing shown and nothing assigned.
  if (!groups_.empty()) {
    RecycleAllItems();
    FlushRecycledItems();
  }
  placements_.clear();
  layoutParams_ = std::move(layoutParams);
  scrollRect_ = sr;
  ownRect_ = dynamic_cast<engine::RectTransform*>(sr->transform());
  content_ = sr->content();
  // A scroll rect without a viewport of its own is measured by its own rect instead.
  viewport_ = sr->viewport() ? sr->viewport() : ownRect_.get();
  columnCount_ = layoutParams_->ColumnCount;
  kSetUpChecks.CheckScrollBars(*sr);
  isVertical_ = IsVerticalArrangement(Arrangement);
  // This relies on the enum's order: values 0 and 1 scroll vertically, 2 and 3 horizontally.
  sr->setHorizontal(static_cast<int>(Arrangement) > 1);
  sr->setVertical(isVertical_);
  ApplyPivot(viewport_.get());
  ApplyAnchors(content_.get());
  ApplyPivot(content_.get());
  BuildItemPools();
  itemCallback_ = std::move(callback);
  if (initialized_) engine::Debug::LogError(n::kStaggeredInitializedTwice);
  initialized_ = true;
  content_->setAnchoredPosition3D(engine::Vector3(0, 0, 0));
  itemCount_ = std::max(itemCount, 0);
  // Offsets supplied by the caller are kept. Computed ones are stored in the shared params object,
  // so they count as supplied when the same object is passed again.
  if (!layoutParams_->ColumnOffsets) ComputeColumnOffsets();
  // Lanes are built last because their Init reads the arrangement, scroll rect, content and
  // viewport from this view and takes the final item count.
  BuildGroups();
  UpdateContentSize();
}

void StaggeredGridView::BuildItemPools() {
  namespace n = scroll_names;
  for (const auto& entry : PrefabEntries) {
    engine::GameObject* prefab = entry.Prefab.get();
    if (!prefab) {
      engine::Debug::LogError(n::kStaggeredEntryWithoutPrefab);
      continue;
    }
    const std::string& name = prefab->name();
    // The prefab name is the key by which items are requested and later find their way back to
    // their pool, so two entries cannot share one. The first entry wins.
    if (poolsByPrefab_.count(name)) {
      engine::Debug::LogError(std::string(n::kStaggeredDuplicatePrefabA) + name + n::kStaggeredDuplicatePrefabB);
      continue;
    }
    auto* rt = dynamic_cast<engine::RectTransform*>(prefab->transform());
    if (!rt) {
      engine::Debug::LogError(std::string(n::kStaggeredPrefabWithoutRect) + name);
      continue;
    }
    // The prefab itself is changed, and before the pool's Init receives it with the prewarm count,
    // so that objects made from it start with the right anchors, pivot and item component.
    ApplyAnchors(rt);
    ApplyPivot(rt);
    if (!prefab->GetComponent<StaggeredGridItem>()) prefab->AddComponent<StaggeredGridItem>();
    auto pool = std::make_unique<StaggeredItemPool>();
    pool->Init(prefab, entry.PrewarmCount, content_.get(), entry.Padding);
    // The map only borrows the pool; pools_ owns it, and the heap object stays put when the vector
    // grows.
    poolsByPrefab_[name] = pool.get();
    pools_.push_back(std::move(pool));
  }
}

// Spreads the lanes evenly over the viewport's cross axis. With a width of 320, paddings of 10 and
// three lanes of 90, the gap is (320 - 20 - 270) / 2 = 15 and the offsets are 10, 115 and 220, so
// the last lane ends at 310, just before the end padding.
void StaggeredGridView::ComputeColumnOffsets() {
  StaggeredLayoutParams& lp = *layoutParams_;
  const int count = lp.ColumnCount;
  std::vector<float> offsets(static_cast<size_t>(count));
  engine::RectTransform* view = viewport_.get();
  const float cross = view ? (isVertical_ ? view->rect().width : view->rect().height) : 0.0f;
  // With one lane there is no gap (and nothing to divide by).
  const float gap = count > 1 ? (cross - lp.PaddingStart - lp.PaddingEnd - lp.ItemCrossSize * static_cast<float>(count)) /
                                    static_cast<float>(count - 1)
                              : 0.0f;
  float o = lp.PaddingStart;
  for (int i = 0; i < count; ++i) {
    // In a horizontal view the cross axis is y, which grows upwards, so lanes further down get
    // negative offsets.
    offsets[static_cast<size_t>(i)] = isVertical_ ? o : -o;
    o = o + (lp.ItemCrossSize + gap);
  }
  lp.ColumnOffsets = std::move(offsets);
}

void StaggeredGridView::BuildGroups() {
  groups_.clear();
  for (int i = 0; i < columnCount_; ++i) {
    auto group = std::make_unique<StaggeredColumnGroup>();
    group->Init(this, itemCount_, i);
    groups_.push_back(std::move(group));
  }
}

void StaggeredGridView::ResetLayout(int itemCount, std::shared_ptr<StaggeredLayoutParams> layoutParams) {
  namespace n = scroll_names;
  if (!initialized_) {
    engine::Debug::LogError(n::kStaggeredNotInitialized);
    return;
  }
  if (engine::ScrollRect* sr = scrollRect_.get()) sr->StopMovement();
  // The old items are dropped before the new params are examined, so a call with null or invalid
  // params still leaves the view empty with a count of 0. The explicit recycle and flush below are
  // needed because SetItemCount returns at once when the count is already 0.
  SetItemCount(0, true);
  RecycleAllItems();
  FlushRecycledItems();
  if (!layoutParams) {
    engine::Debug::LogError(n::kStaggeredNoLayoutParams);
    return;
  }
  if (!layoutParams->IsValid()) return;
  layoutParams_ = std::move(layoutParams);
  columnCount_ = layoutParams_->ColumnCount;
  if (engine::RectTransform* c = content_.get()) c->setAnchoredPosition3D(engine::Vector3(0, 0, 0));
  itemCount_ = std::max(itemCount, 0);
  placements_.clear();
  if (!layoutParams_->ColumnOffsets) ComputeColumnOffsets();
  BuildGroups();
  UpdateContentSize();
}

// ---------------------------------------------------------------------------------------------
// Per frame.

[[gnu::hot]] void StaggeredGridView::Tick() {
  // The flush has to follow the refill: items recycled during a pass stay active in their pool
  // until then, and only the flush makes them inactive.
  if (!initialized_) return;
  // Refresh and FlushRecycledItems, written out: the frame's path makes no further calls for them.
  RefillGroups(RecycleDistanceFront, RecycleDistanceBack, CreateDistanceFront, CreateDistanceBack);
  UpdateContentSize();
  for (auto& pool : pools_) pool->FlushRecycled();
}

void StaggeredGridView::Refresh() {
  RefillGroups(RecycleDistanceFront, RecycleDistanceBack, CreateDistanceFront, CreateDistanceBack);
  UpdateContentSize();
}

// Works in three stages: each lane recycles and shows again its own items, lanes left far behind
// by a jump are caught up without objects, and then the shortest lane is extended one item at a
// time. Content size and pool flushing are left to the caller.
[[gnu::hot]] void StaggeredGridView::RefillGroups(float rf, float rb, float cf, float cb) {
  if (!initialized_ || !content_ || groups_.empty()) return;
  ++updateCounter_;
  // RequestItemForGroup raises this serial even for requests it refuses, so an unchanged value
  // proves that no lane asked for an item during the passes.
  const unsigned served = requestSerial_;
  for (size_t i = 0; i < groups_.size(); ++i) groups_[i]->UpdatePass(rf, rb, cf, cb);
  // Mostly every lane's pass ended on a last item beyond the create distance and no item was asked
  // for (no callback ran, so no lane changed after its pass): the shortest lane's extension would
  // find its last item there and add nothing.
  if (requestSerial_ == served) {
    bool settled = true;
    for (const auto& g : groups_) settled = settled && g->EndedPastCreateLine();
    if (settled) return;
  }
  // While every lane shows items, none is skipped (the shortest lane is one of them).
  // (A plain walk: the lanes are few.)
  for (const auto& g : groups_)
    if (g->ShownItems().empty()) {
      // One call catches up all the lanes that need it, hence the break.
      AssignSkippedItems(rf);
      break;
    }
  // The counter is lowered before it is tested, so at most 9,998 extensions are tried before the
  // error is logged. It bounds the loop when items add little or no length.
  int countdown = 9999;
  while (true) {
    if (--countdown == 0) [[unlikely]] {
      engine::Debug::LogError(scroll_names::kStaggeredFillLimit);
      return;
    }
    // The choice is made anew after each item, as the last one may have changed the order. With
    // lanes ending at 300, 420 and 360, an item of 100 goes to the first, which then ends at 400,
    // and the next item goes to the third.
    const int g = FindShortestGroup();
    if (g < 0 || g >= static_cast<int>(groups_.size())) return;
    // A refusal ends the whole fill, not just this lane's turn: skipping to a longer lane would
    // break the rule that the next index goes to the shortest one.
    if (!groups_[static_cast<size_t>(g)]->ExtendAtEnd(rf, rb, cf, cb)) return;
  }
}

// Brings the content's and viewport's translations up to date and returns them, or null when
// rotation or scale means that plain offsets cannot describe them. Callers must then measure
// another way.
[[gnu::hot]] const StaggeredGridView::Offsets* StaggeredGridView::ReadPlainOffsets(const engine::RectTransform* content,
                                                                      const engine::RectTransform* viewport) {
  OffsetsKey& key = offsetsKey_;
  const std::uint64_t hierarchy = engine::Transform::HierarchyEpoch();
  const engine::RectTransform* above = content->parentRect();
  if (!above) {
    ReadOwnOffsets(content, viewport);
  } else {
    // Mostly the content alone moved: the world translation of its parent and the viewport's
    // inverse stay as they were read (through a batch of the parent's children), and the
    // content's world translation is its local position plus its parent's, as the content's
    // batch works it out for a content that is only translated.
    if (!(key.above == above && key.viewport == viewport && key.hierarchy == hierarchy &&
          key.aboveStamp == above->PlacementStamp() && key.viewportStamp == viewport->PlacementStamp()))
      ReadAboveOffsets(above, viewport);
    key.plain = key.abovePlain && engine::CornerMapper::Plain(content->localRotation(), content->localScale());
    if (key.plain) {
      const engine::Vector3 lp = content->localPosition();
      // A content at local (0, 250) under a parent whose offset is (40, -30) gets (40, 220). No
      // matrix is needed, since key.plain has ruled out rotation and scale.
      offsets_.parent = engine::Vector2(lp.x + aboveOffset_.x, lp.y + aboveOffset_.y);
    }
  }
  // The key is stamped whether or not the offsets are plain, so a negative answer is recorded as
  // well. The viewport's stamp must not be written before the comparison above, which would
  // otherwise miss a moved viewport.
  key.content = content;
  key.viewport = viewport;
  key.hierarchy = hierarchy;
  key.contentStamp = content->PlacementStamp();
  key.viewportStamp = viewport->PlacementStamp();
  return key.plain ? &offsets_ : nullptr;
}

void StaggeredGridView::ReadOwnOffsets(const engine::RectTransform* content, const engine::RectTransform* viewport) {
  // Without a parent rect, the content's own batch.
  const engine::CornerMapper::Children* batch = ContentBatch(content, viewport);
  offsetsKey_.plain = batch && batch->PlainOffsets(offsets_.parent, offsets_.view);
  // Clearing this makes the next call for a content with a parent rect fail the key comparison and
  // read aboveOffset_ and the viewport's offset again.
  offsetsKey_.above = nullptr;
}

void StaggeredGridView::ReadAboveOffsets(const engine::RectTransform* above, const engine::RectTransform* viewport) {
  // This batch is separate from the content's so that scrolling, which moves the content but not
  // its parent, does not force it to be worked out again.
  const auto& batch = engine::CornerMapper::Children::Keep(aboveBatch_, aboveMapper_, above, viewport);
  offsetsKey_.abovePlain = batch.PlainOffsets(aboveOffset_, offsets_.view);
  offsetsKey_.above = above;
  offsetsKey_.aboveStamp = above->PlacementStamp();
}

[[gnu::hot]] void StaggeredGridView::NoteMeasuredLength(float length) {
  // Written as a negated comparison so that NaN is turned away along with zero and negative
  // lengths. One NaN or infinite value would spoil the running sum for good.
  if (!(length > 0) || !std::isfinite(length)) return;
  measuredLengthSum_ += length;
  ++measuredLengthCount_;
}

// After a jump, or a count change that keeps a deep scroll position, a lane can end far before
// the scrolled distance with nothing shown. Every item between its end and the viewport would be
// made, measured and recycled at once; instead the items that would end before the front recycle
// distance are assigned (in index order, to the shortest lane, as the fill does) with the mean of
// the lengths measured so far and no object. Each gets its real length when it is shown.
void StaggeredGridView::AssignSkippedItems(float recycleFront) {
  // Without a measured length there is no estimate to assign, and the lanes are left to the
  // ordinary fill.
  if (measuredLengthCount_ == 0 || groups_.empty() || itemCount_ <= 0) return;
  const double typical = measuredLengthSum_ / static_cast<double>(measuredLengthCount_);
  if (!(typical > 0)) return;
  // Any lane can supply the scrolled distance, as they share one content. With 5000 scrolled, a
  // recycle distance of 300 and a typical length of 100, the limit is 4700: a lane ending at 4550
  // takes one item, reaches 4650, and is refused the next, which would end at 4750.
  const double limit = static_cast<double>(groups_.front()->ScrolledDistance()) - std::max(recycleFront, 0.0f);
  while (AssignedItemCount() < itemCount_) {
    const int g = FindShortestGroup();
    if (g < 0 || g >= static_cast<int>(groups_.size())) return;
    StaggeredColumnGroup& lane = *groups_[static_cast<size_t>(g)];
    // Ends the walk for all lanes, because giving the item to a longer lane would depart from the
    // fill's order.
    if (!lane.ShownItems().empty() || lane.EndOfAssigned() + typical > limit) return;
    const int k = lane.AssignedCount();
    if (!lane.AssignWithoutObject(k, static_cast<float>(typical))) return;
    // AssignedItemCount is the next free item index here, so it is read before placements_ gains
    // its entry.
    lane.assigned_.push_back(AssignedItemCount());
    placements_.push_back(StaggeredItemPlacement{g, k});
  }
}

// ---------------------------------------------------------------------------------------------
// Items.

[[gnu::hot]] float StaggeredGridView::CrossOffsetOf(int g) const {
  // A lane with no offset, because the layout has none or the list is shorter than the lanes, sits
  // at 0.
  if (!layoutParams_ || !layoutParams_->ColumnOffsets) return 0;
  const auto& offsets = *layoutParams_->ColumnOffsets;
  return g >= 0 && g < static_cast<int>(offsets.size()) ? offsets[static_cast<size_t>(g)] : 0.0f;
}

// Here k is the place within lane g. A place already assigned keeps its item index, the place just
// after the lane's end takes the next unassigned index of the whole view, and anything further is
// refused, so a lane's run has no holes.
[[gnu::hot]] StaggeredGridItem* StaggeredGridView::RequestItemForGroup(int g, int k) {
  ++requestSerial_;
  if (k < 0 || itemCount_ <= 0 || g < 0 || g >= static_cast<int>(groups_.size())) return nullptr;
  if (!itemCallback_) return nullptr;
  StaggeredColumnGroup& group = *groups_[static_cast<size_t>(g)];
  const int n = group.AssignedCount();
  int i = 0;
  if (k < n) {
    i = group.assigned_[static_cast<size_t>(k)];
  } else if (k == n) {
    i = AssignedItemCount();
    if (i >= itemCount_) return nullptr;
  } else {
    return nullptr;
  }
  // A copy: the callback may replace the view's callback.
  ItemCallback callback = itemCallback_;
  StaggeredGridItem* item = callback(this, i);
  if (!item || item->destroyed()) return nullptr;
  // Only an object fresh from its pool is accepted. One that is already shown or back in a pool is
  // refused without being recycled, because it still belongs to its present place.
  if (item->place_ != ItemPlace::HandedOut) {
    engine::Debug::LogError(scroll_names::kStaggeredItemHandedOutTwice);
    return nullptr;
  }
  // The callback may have changed the count or the layout; the request stands only if the index
  // is still this lane's to take.
  if (g >= static_cast<int>(groups_.size()) || groups_[static_cast<size_t>(g)].get() != &group || i >= itemCount_ ||
      (k == n && (group.AssignedCount() != n || AssignedItemCount() != i))) {
    RecycleItem(item);
    return nullptr;
  }
  if (k == n) {
    // Both directions are recorded at once: if item 7 becomes the third in lane 1, the lane's
    // assigned_[2] is 7 and placements_[7] is {1, 2}. This waits until the callback has delivered,
    // so a refused request uses up no index.
    group.assigned_.push_back(i);
    placements_.push_back(StaggeredItemPlacement{g, k});
  }
  item->CrossOffset = CrossOffsetOf(g);
  item->ItemIndex = i;
  item->IndexInGroup = k;
  item->CreatedStamp = updateCounter_;
  return item;
}

// Meant to be called from the item callback. The returned object counts as handed out until a lane
// takes it or it is recycled; an unknown prefab name gives null.
[[gnu::hot]] StaggeredGridItem* StaggeredGridView::NewItemByPrefab(const std::string& prefabName) {
  StaggeredItemPool* pool = FindPool(prefabName);
  if (!pool) return nullptr;
  StaggeredGridItem* item = pool->GetItem();
  if (!item) return nullptr;
  if (engine::RectTransform* rt = item->RectTransform()) {
    if (rt->parent() != content_.get()) rt->SetParent(content_.get(), false);
    ResetItemPlacement(rt);
  }
  // Most items come back to the view that made them: the handle is replaced only when it holds
  // another view (or none).
  if (item->OwnerView.get() != this) item->OwnerView = this;
  return item;
}

[[gnu::hot]] StaggeredItemPool* StaggeredGridView::FindPool(const std::string& prefabName) const {
  return FindPoolByName(poolsByPrefab_, prefabName);
}

const StaggeredPrefabEntry* StaggeredGridView::FindPrefabEntry(const std::string& prefabName) const {
  for (const auto& entry : PrefabEntries) {
    engine::GameObject* prefab = entry.Prefab.get();
    if (!prefab) {
      engine::Debug::LogError(scroll_names::kStaggeredEntryWithoutPrefab);
      continue;
    }
    if (prefab->name() == prefabName) return &entry;
  }
  return nullptr;
}

[[gnu::hot]] void StaggeredGridView::RecycleItem(StaggeredGridItem* item) {
  // The prefab name leads back to the pool that made the item; an item with no name, or one no
  // pool answers to, is ignored.
  if (!item || item->PrefabName.empty()) return;
  if (StaggeredItemPool* pool = FindPool(item->PrefabName)) pool->RecycleItem(item);
}

void StaggeredGridView::RecycleAllItems() {
  for (auto& group : groups_) group->RecycleAllItems();
}

void StaggeredGridView::FlushRecycledItems() {
  for (auto& pool : pools_) pool->FlushRecycled();
}

// ---------------------------------------------------------------------------------------------
// Sizes and positions.

[[gnu::hot]] void StaggeredGridView::UpdateContentSize() {
  // The content is as long as its longest lane. Since this runs each tick, the size is written
  // only when it differs.
  engine::RectTransform* content = content_.get();
  if (!content) return;
  float length = 0;
  for (auto& group : groups_) length = std::max(length, group->GetContentLength());
  const engine::Rect rect = content->rect();
  const float current = isVertical_ ? rect.height : rect.width;
  if (current != length)
    content->SetSizeWithCurrentAnchors(
        isVertical_ ? engine::RectTransform::Axis::Vertical : engine::RectTransform::Axis::Horizontal, length);
}

float StaggeredGridView::GetContentLength() const {
  // This reads the content's rect, not the lanes, so it is only as recent as the last
  // UpdateContentSize.
  engine::RectTransform* content = content_.get();
  if (!content) return 0;
  return isVertical_ ? content->rect().height : content->rect().width;
}

const StaggeredItemPlacement* StaggeredGridView::PlacementOf(int i) const {
  if (i < 0 || i >= AssignedItemCount()) return nullptr;
  const StaggeredItemPlacement& p = placements_[static_cast<size_t>(i)];
  if (p.GroupIndex < 0 || p.GroupIndex >= static_cast<int>(groups_.size())) return nullptr;
  return &p;
}

float StaggeredGridView::GetItemStart(int i) {
  const StaggeredItemPlacement* p = PlacementOf(i);
  // Real starts are distances from the content's front, so -1 can stand for an item that is not
  // assigned to a lane yet; ScrollToItem relies on that.
  if (!p) return -1;
  return groups_[static_cast<size_t>(p->GroupIndex)]->GetItemStart(p->IndexInGroup);
}

float StaggeredGridView::ViewLength() const { return isVertical_ ? ViewHeight() : ViewWidth(); }

float StaggeredGridView::ViewWidth() const {
  engine::RectTransform* v = viewport_.get();
  return v ? v->rect().width : 0.0f;
}

float StaggeredGridView::ViewHeight() const {
  engine::RectTransform* v = viewport_.get();
  return v ? v->rect().height : 0.0f;
}

StaggeredColumnGroup* StaggeredGridView::GetColumnGroup(int index) const {
  if (index < 0 || index >= static_cast<int>(groups_.size())) return nullptr;
  return groups_[static_cast<size_t>(index)].get();
}

// ---------------------------------------------------------------------------------------------
// Count changes, jumps and refreshes.

void StaggeredGridView::SetItemCount(int count, bool resetPosition) {
  // Shrinking from 50 to 30 with 40 items assigned trims the lanes, cuts placements_ to 30 and
  // jumps to item 29. Shrinking to 45 drops no assigned item, so the position stays unless a reset
  // is asked for. An unchanged count returns before any reset.
  count = std::max(count, 0);
  if (count == itemCount_) return;
  itemCount_ = count;
  for (auto& group : groups_) group->SetItemCount(count);
  UpdateContentSize();
  if (count != 0) {
    const int m = AssignedItemCount();
    if (count < m) placements_.resize(static_cast<size_t>(count));
    if (resetPosition)
      ScrollToItem(0, 0);
    else if (count < m)
      ScrollToItem(count - 1, 0);
  } else {
    placements_.clear();
    FlushRecycledItems();
  }
}

void StaggeredGridView::SetScrollCoordinate(float value) {
  engine::RectTransform* content = content_.get();
  if (!content) return;
  engine::Vector3 p = content->anchoredPosition3D();
  (isVertical_ ? p.y : p.x) = value;
  content->setAnchoredPosition3D(p);
}

void StaggeredGridView::ScrollToItem(int itemIndex, float offset) {
  if (engine::ScrollRect* sr = scrollRect_.get()) sr->StopMovement();
  if (itemCount_ == 0 || itemIndex < 0 || !initialized_) return;
  // Positions are settled and the content resized first, as the start of the item and both length
  // comparisons below depend on them.
  for (auto& group : groups_) group->CheckItemPositions();
  UpdateContentSize();
  const float v = ViewLength();
  const float c = GetContentLength();
  if (c <= v) {
    SetScrollCoordinate(0);
    return;
  }
  float p = GetItemStart(std::min(itemIndex, itemCount_ - 1));
  // An item not yet assigned has no known position, so the view stays where it is, though its
  // movement has already been stopped.
  if (p < 0) return;
  // A negative offset may lead to before the content's front; it is cut off at 0.
  p = std::max(p + offset, 0.0f);
  float s = 1;
  if (isVertical_)
    s = Arrangement == ListArrangement::TopToBottom ? 1.0f : -1.0f;
  else
    s = Arrangement == ListArrangement::RightToLeft ? 1.0f : -1.0f;
  // Checks that a full viewport of content follows the target. With a length of 2000, a view of
  // 600 and a target of 1500 only 500 remain, so the view first goes to 1400, the furthest it can.
  // If the refill there lengthens the content to 2300, the second check finds 800 and moves to
  // 1500.
  if (c - p >= v) {
    SetScrollCoordinate(p * s);
    return;
  }
  SetScrollCoordinate((c - v) * s);
  // Creating up to a full view length away makes room behind the target. The recycle distances are
  // 100 larger so that items just created at the edge are not taken away again.
  RefillGroups(v + 100, v + 100, v, v);
  FlushRecycledItems();
  UpdateContentSize();
  const float c2 = GetContentLength();
  SetScrollCoordinate(c2 - p >= v ? p * s : (c2 - v) * s);
}

StaggeredGridItem* StaggeredGridView::GetShownItemByIndex(int i) const {
  // Null covers both an item without a lane and one that is assigned but not shown at the moment.
  const StaggeredItemPlacement* p = PlacementOf(i);
  return p ? groups_[static_cast<size_t>(p->GroupIndex)]->GetShownItem(p->IndexInGroup) : nullptr;
}

void StaggeredGridView::RefreshAllShownItems() {
  for (auto& group : groups_) group->RefreshAllShownItems();
}

void StaggeredGridView::RefreshItemByIndex(int i) {
  if (const StaggeredItemPlacement* p = PlacementOf(i))
    groups_[static_cast<size_t>(p->GroupIndex)]->RefreshItem(p->IndexInGroup);
}

void StaggeredGridView::NotifyItemSizeChanged(int i) {
  if (const StaggeredItemPlacement* p = PlacementOf(i))
    groups_[static_cast<size_t>(p->GroupIndex)]->NotifyItemSizeChanged(p->IndexInGroup);
}

void StaggeredGridView::RefreshViewport(bool resetPosition) {
  if (engine::RectTransform* v = viewport_.get()) v->GetLocalCorners(viewportCorners_);
  if (resetPosition)
    if (engine::RectTransform* c = content_.get()) c->setAnchoredPosition3D(engine::Vector3(0, 0, 0));
}

// ---------------------------------------------------------------------------------------------
// Drag events (the left button only).

void StaggeredGridView::HandleBeginDrag(engine::PointerEventData& eventData) {
  if (eventData.button != engine::PointerEventData::InputButton::Left) return;
  // Set before the handler runs, so code called from it already sees the drag as under way.
  isDragging_ = true;
  if (BeginDragHandler) {
    // A copy is run because the handler may replace or clear BeginDragHandler, which would destroy
    // the function while it executes.
    Action handler = BeginDragHandler;
    handler();
  }
}

void StaggeredGridView::HandleDrag(engine::PointerEventData& eventData) {
  if (eventData.button != engine::PointerEventData::InputButton::Left) return;
  if (DragHandler) {
    Action handler = DragHandler;
    handler();
  }
}

void StaggeredGridView::HandleEndDrag(engine::PointerEventData& eventData) {
  if (eventData.button != engine::PointerEventData::InputButton::Left) return;
  // Cleared before the handler, which therefore sees the drag as finished. The end of a drag with
  // another button returns earlier and leaves the flag alone.
  isDragging_ = false;
  if (EndDragHandler) {
    Action handler = EndDragHandler;
    handler();
  }
}

}  // namespace shell
