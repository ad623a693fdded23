#pragma once
// RecycledListView: a list of any length (or of unbounded length) inside the scroll rect on the
// same object, keeping item objects only for the items near the viewport.
//
// Each frame (Update, once initialised) the view runs its snap step, then its refill: items whose
// far edge lies more than a recycle distance outside the viewport go back to their prefab's pool,
// and while an end of the shown run is less than a create distance from the viewport the item
// callback is asked for the next index. Items are measured when shown; with SupportScrollBar the
// sizes (plus padding) go into an ItemPositionIndex that gives the content its full length and
// every item its position, so the scroll bar is right and any item can be jumped to. Without it
// (an unbounded count) the content is as long as the shown items and the first shown item always
// sits at the content's leading edge after a re-layout.
//
// Coordinates: an item at list position p (distance from the content's leading edge) has the
// anchored coordinate -p (y) for TopToBottom, +p (y) for BottomToTop, +p (x) for LeftToRight and
// -p (x) for RightToLeft; its other coordinate is its CrossOffset. Initialize puts the pivots of
// the viewport, the content and the prefabs, and the anchors of the content and the prefabs, on
// the leading edge. Edge tests use the items' world corners in the viewport's local space, so the
// viewport may be scaled relative to the content.
//
// Items are never recycled during a drag, and an item requested in the current refill is never
// recycled by it. The item callback (view, index) must answer an item taken with NewItemByPrefab
// and filled for the index, or nothing where the list ends. An object is never shown twice: an
// answer that is already shown or pooled is refused with an error line. Problems are reported as
// error lines in the engine's log and the view carries on; an exception of the item callback
// reaches the caller of the operation with the view's state intact (every object still in one
// place).
//
// The view also snaps (SnapEnabled): it tracks the shown item nearest a snap point of the
// viewport, reports changes, and once the list is at rest glides that item's snap point onto the
// viewport's; SnapTo glides to any item, at constant speed through the shown items while the
// target is not shown yet, and keeps its target until it arrives.

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/object.h"
#include "host/engine/math/vector2.h"
#include "host/engine/math/vector3.h"
#include "host/engine/ui/corner_mapper.h"
#include "host/engine/ui/event_system.h"
#include "host/engine/ui/rect_transform.h"
#include "host/engine/ui/scroll_rect.h"
#include "src/ui/scroll/item_position_index.h"
#include "src/ui/scroll/list_types.h"
#include "src/ui/scroll/recycled_list_item.h"
#include "src/ui/scroll/recycled_list_item_pool.h"
#include "src/ui/scroll/repeated_error_log.h"

namespace shell {

class ScrollItemEventListener;

class RecycledListView : public engine::MonoBehaviour,
                         public engine::IBeginDragHandler,
                         public engine::IDragHandler,
                         public engine::IEndDragHandler {
 public:
  using ItemCallback = std::function<RecycledListItem*(RecycledListView* view, int index)>;
  using ItemHandler = std::function<void(RecycledListView* view, RecycledListItem* item)>;
  using Action = std::function<void()>;
  using ItemVisitor = std::function<void(RecycledListItem* item, const std::any& argument)>;

  RecycledListView() = default;
  ~RecycledListView() override;

  // --- settings (saved with the component or set before Initialize) ---
  std::vector<std::shared_ptr<ListPrefabEntry>> PrefabEntries;
  // Writing only stores the value: the axis, pivots and anchors follow it at Initialize.
  ListArrangement Arrangement = ListArrangement::TopToBottom;
  float RecycleDistanceFront = 300;
  float CreateDistanceFront = 200;
  float RecycleDistanceBack = 300;
  float CreateDistanceBack = 200;
  float DefaultItemSize = 20;
  // Snapping (off by default).
  bool SnapEnabled = false;
  float SnapSmoothTime = 0.3f;
  float SnapFinishThreshold = 0.1f;
  float SnapVelocityThreshold = 145;
  float SnapMaxSpeed = 3400;
  // 0..1 on each axis; the point of the viewport and of an item that snapping brings together.
  engine::Vector2 ViewportSnapPivot{0, 0};
  engine::Vector2 ItemSnapPivot{0, 0};

  // --- handlers (each may be empty) ---
  Action BeginDragHandler;
  Action DragHandler;
  Action EndDragHandler;
  ItemHandler SnapFinishedHandler;
  ItemHandler NearestChangedHandler;

  // --- snap state ---
  ListSnapInfo SnapInfo;
  // The shown item nearest the snap point (-1 when none or snapping is off).
  int NearestItemIndex = -1;
  // Forces the nearest-item search for that many ticks even when the content does not move.
  int SnapCheckFrames = 1;

  // --- set-up ---
  // One-time set-up; a second call logs an error and runs it again (shown items are recycled
  // first). No item is created here: the first tick fills the viewport.
  void Initialize(int count, ItemCallback callback, const ListViewItemConfig* config = nullptr);
  void Initialize(int count, ItemCallback callback, const ListViewItemConfig& config) {
    Initialize(count, std::move(callback), &config);
  }

  // --- jumps, count changes and refreshes ---
  // Shows item index with its leading edge at offset (clamped to 0..ViewLength) from the
  // viewport's leading edge.
  void ScrollToItem(int index, float offset);
  void SetItemCount(int count, bool resetPosition = true);
  // Requests the shown items again from firstIndex (or the first shown index), at the first
  // item's place, as many as were shown and stopping at the first index the callback refuses.
  void RelayoutFrom(int firstIndex);
  void RefreshVisibleItems();
  // Recycles everything, shows firstIndex at position and refills.
  void RelayoutFromPosition(int firstIndex, engine::Vector3 position);
  // Requests one shown item again, in place (nothing when it is not shown).
  void RefreshItemByIndex(int index);
  // Re-measures one shown item and re-lays out.
  void NotifyItemSizeChanged(int index);
  // Rebuilds one prefab's pool after the prefab changed, keeping the scroll position.
  void RebuildPrefabPool(const std::string& prefabName);

  // --- items ---
  // For the item callback: an item of that prefab under the content, reset and owned by this
  // view; nothing when no pool has that name.
  RecycledListItem* NewItemByPrefab(const std::string& prefabName);
  // The first entry whose prefab has that name; entries without a prefab are logged and skipped.
  std::shared_ptr<ListPrefabEntry> FindPrefabConfig(const std::string& prefabName) const;

  // --- viewport and refill ---
  // Re-reads the viewport's corners (after its size changed); resetPosition puts the content's
  // anchored position back to zero.
  void RefreshViewport(bool resetPosition);
  // Runs the recycle/create loop now with these distances.
  void RefillVisibleItems(float recycleFront, float recycleBack, float createFront, float createBack);

  // --- queries ---
  int VisibleItemCount() const { return static_cast<int>(visible_.size()); }
  // Nothing when i is outside 0..count-1.
  RecycledListItem* GetVisibleItemAt(int i) const;
  // Throws std::out_of_range when i is outside 0..count-1.
  RecycledListItem* VisibleItemAt(int i) const;
  // The shown item with that item index; nothing outside the shown range.
  RecycledListItem* FindVisibleItem(int index) const;
  // The shown item with that index, else the first (index below) or last (above); nothing when
  // none is shown.
  RecycledListItem* GetVisibleItemNearest(int index) const;
  // Position in VisibleItems, -1 for nothing or absent.
  int IndexOfVisibleItem(const RecycledListItem* item) const;
  // Calls the action for each shown item in order (nothing for a missing action).
  void ForEachVisibleItem(const ItemVisitor& action, const std::any& argument = {}) const;
  // One world corner of the item (0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right) in the
  // viewport's local space.
  engine::Vector3 ItemCornerInViewport(RecycledListItem* item, int corner = 0) const;

  // --- properties ---
  const std::vector<engine::Ref<RecycledListItem>>& VisibleItems() const { return visible_; }
  bool IsVertical() const { return isVertical_; }
  int ItemCount() const { return itemCount_; }
  engine::RectTransform* Content() const { return content_.get(); }
  engine::ScrollRect* ScrollRect() const { return scrollRect_.get(); }
  bool IsDragging() const { return isDragging_; }
  bool SupportScrollBar() const { return supportScrollBar_; }
  // Switching it keeps the position index in step with the count (items shown now are recorded).
  void SetSupportScrollBar(bool on);
  // The viewport rect's extent along the scroll axis, width and height.
  float ViewLength() const;
  float ViewWidth() const;
  float ViewHeight() const;
  bool initialized() const { return initialized_; }
  const std::vector<std::unique_ptr<RecycledListItemPool>>& Pools() const { return poolList_; }
  RecycledListItemPool* FindPool(const std::string& prefabName) const;
  ScrollItemEventListener* ScrollbarListener() const;
  const ItemPositionIndex* PositionIndex() const { return index_.get(); }
  int UpdateCounter() const { return updateCounter_; }
  int ReadyMinIndex() const { return readyMin_; }
  int ReadyMaxIndex() const { return readyMax_; }
  engine::Vector2 AdjustedVelocity() const { return adjustedVelocity_; }
  // The length the content gets along the axis (see the class comment).
  float GetContentLength() const;

  // --- snapping ---
  // Stops the scroll rect and aims the snap at index (clamped to the count when it is positive)
  // at speed units per second (0 or less: SnapMaxSpeed).
  void SnapTo(int index, float speed = -1);
  // Runs the snap step in its finishing mode: a move in progress ends at its target now.
  void CompleteSnap();
  void ClearSnap() { SnapInfo.Clear(); }
  void RequestSnapCheck();
  // Each shown item's SnapDistance (when snapping is on).
  void UpdateItemSnapDistances();

  // --- drag hooks ---
  void HandleBeginDrag(engine::PointerEventData& eventData);
  void HandleDrag(engine::PointerEventData& eventData);
  void HandleEndDrag(engine::PointerEventData& eventData);
  void OnBeginDrag(engine::PointerEventData& eventData) override { HandleBeginDrag(eventData); }
  void OnDrag(engine::PointerEventData& eventData) override { HandleDrag(eventData); }
  void OnEndDrag(engine::PointerEventData& eventData) override { HandleEndDrag(eventData); }

  // --- the names the demo panels and the Lua list adapter use ---
  void OnItemSizeChanged(int index) { NotifyItemSizeChanged(index); }
  void RefreshViewportBounds(bool resetPosition) { RefreshViewport(resetPosition); }
  void UpdateSnapDistances() { UpdateItemSnapDistances(); }

  void Update() override;

 private:
  // Items entering and leaving VisibleItems.
  void AppendVisible(RecycledListItem* item);
  void InsertVisible(size_t at, RecycledListItem* item);
  RecycledListItem* TakeVisible(size_t at);
  void Tick();
  // Nothing to search while no object was destroyed since the shown items were last found whole.
  void PruneDestroyedItems() {
    if (engine::detail::ComponentsEpoch() != prunedAt_) DropDestroyedItems();
  }
  void DropDestroyedItems();
  RecycledListItem* RequestItem(int index);
  void RecordItemSize(int index, float size, float padding);
  void RecycleItem(RecycledListItem* item);
  void RecycleAllItems();
  void FlushRecycledItems();
  void UpdateContentSize();
  void RelayoutVisibleItems();
  void CheckItemPositions();
  bool RefillVertical(float rf, float rb, float cf, float cb) { return RefillStep(rf, rb, cf, cb); }
  bool RefillHorizontal(float rf, float rb, float cf, float cb) { return RefillStep(rf, rb, cf, cb); }
  bool RefillStep(float recycleFront, float recycleBack, float createFront, float createBack);
  // The refill's rarer steps, kept out of its common path (a step that finds nothing to do):
  // the first item of an empty run, an end item recycled, an item created after the last or
  // before the first shown one. True where the step changed the run.
  // `dir`: the step's direction, read before any callback of the step ran.
  enum class Created { None, One, Refused };  // nothing asked, an item shown, the callback refused
  [[gnu::noinline]] bool StartShownRun();
  [[gnu::noinline]] void RecycleShownEnd(size_t at);
  [[gnu::noinline]] Created CreateAtBack(RecycledListItem* last, float dir);
  [[gnu::noinline]] bool CreateAtFront(RecycledListItem* first, float dir);
  void BuildItemPools();
  bool PreparePrefab(engine::GameObject* prefab);
  void ApplyPivot(engine::RectTransform* rt) const;
  void ApplyAnchors(engine::RectTransform* rt) const;
  void AttachScrollbarListener();
  void CacheDragEvent(const engine::PointerEventData& eventData);
  void AdjustAfterJump();
  // ScrollToItem; without its snap step when `snapStep` is false (the caller steps the snap).
  void JumpToItem(int index, float offset, bool snapStep);
  void SetItemCountImpl(int count, bool resetPosition);
  void RelayoutFromImpl(int firstIndex, size_t count, engine::Vector2 position);
  void RecordShownSizes();
  // Snap step.
  void AdvanceSnap(bool immediate, bool forceEvent);
  void StepSnapVertical(bool immediate, bool forceEvent) { StepSnap(immediate, forceEvent); }
  void StepSnapHorizontal(bool immediate, bool forceEvent) { StepSnap(immediate, forceEvent); }
  void StepSnap(bool immediate, bool forceEvent);
  void UpdateSnapTarget();
  bool CanSnap() const;
  float ViewportSnapPoint() const;
  // The snap point of each shown item, in order (viewport space, along the axis).
  std::vector<float> ItemSnapPoints() const;
  void UpdateNearestItem(bool forceEvent);
  void FinishSnap();

  // Geometry helpers along the scroll axis.
  int Axis() const { return isVertical_ ? 1 : 0; }
  // +1 when list positions grow with the coordinate (BottomToTop, LeftToRight), else -1.
  float Direction() const {
    return (Arrangement == ListArrangement::TopToBottom || Arrangement == ListArrangement::RightToLeft) ? -1.0f : 1.0f;
  }
  float Coord(RecycledListItem* item);
  void Place(RecycledListItem* item, float coord);
  // The item's leading and trailing edges as list positions in the viewport's space.
  void ItemEdges(RecycledListItem* item, float& lead, float& trail) const;
  // The same with the corners read through a batch of the content's children (while it is valid).
  void ItemEdges(const engine::CornerMapper::Children& edges, RecycledListItem* item, float& lead,
                 float& trail) const;
  void EdgesOf(const engine::Vector3 corners[4], float& lead, float& trail) const;
  // The lowest and the highest of n list positions.
  static void SpanOf(const float* u, int n, float& lead, float& trail);
  // The batch of the content's children, made again once anything moved (content and viewport
  // must be there).
  const engine::CornerMapper::Children& ContentBatch();
  void ViewEdges(float& lead, float& trail) const {
    const ViewSpan& v = viewSpan_;
    if (!v.known || v.arrangement != Arrangement || v.vertical != isVertical_) ReadViewSpan();
    lead = v.lead;
    trail = v.trail;
  }
  // Works viewSpan_ out for the arrangement and axis as they are.
  void ReadViewSpan() const;
  // How far the content is scrolled from its start (negative past the start).
  float ScrollOffset() const;

  std::map<std::string, RecycledListItemPool*, std::less<>> pools_;
  std::vector<std::unique_ptr<RecycledListItemPool>> poolList_;
  std::vector<engine::Ref<RecycledListItem>> visible_;
  engine::Ref<engine::ScrollRect> scrollRect_;
  engine::Ref<engine::RectTransform> ownRect_;
  engine::Ref<engine::RectTransform> viewport_;
  engine::Ref<engine::RectTransform> content_;
  int itemCount_ = 0;
  bool isVertical_ = true;
  ItemCallback itemCallback_;
  engine::Vector3 viewCorners_[4];
  // ViewEdges of viewCorners_, worked out once for the arrangement and axis they were read for.
  struct ViewSpan {
    float lead = 0, trail = 0;
    ListArrangement arrangement = ListArrangement::TopToBottom;
    bool vertical = true;
    bool known = false;
  };
  mutable ViewSpan viewSpan_;
  // Item edges (ItemEdges) without recomputing the matrices that did not change.
  mutable engine::CornerMapper cornerMapper_;
  // The content's children's corners in the viewport, kept while no transform moves.
  std::optional<engine::CornerMapper::Children> batch_;
  int readyMin_ = 0;
  int readyMax_ = 0;
  bool checkBeforeFirst_ = true;
  bool checkAfterLast_ = true;
  std::unique_ptr<ItemPositionIndex> index_;
  // The frame's errors, logged once and then counted; the item being requested, for them.
  RepeatedErrorLog errorLog_;
  int requestingIndex_ = RepeatedErrorLog::kNoItem;
  bool supportScrollBar_ = true;
  // SupportScrollBar was switched off by a negative count (a count >= 0 switches it back on).
  bool scrollBarOffForUnbounded_ = false;
  bool isDragging_ = false;
  std::unique_ptr<engine::PointerEventData> dragEvent_;
  int lastSizedIndex_ = 0;
  float lastSizedPadding_ = 0;
  float snapVelocity_ = 0;
  engine::Vector3 lastContentPosition_;
  engine::Vector2 adjustedVelocity_;
  bool velocityPending_ = false;
  engine::Ref<ScrollItemEventListener> scrollbarListener_;
  engine::Vector2 lastSnapCheckPosition_;
  bool initialized_ = false;
  int updateCounter_ = 0;
  // engine::detail::ComponentsEpoch when the shown items were last found without a destroyed one.
  std::uint64_t prunedAt_ = 0;
};

}  // namespace shell
