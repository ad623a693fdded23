#pragma once
// StaggeredGridView: a long sequence of items of differing lengths in a fixed number of parallel
// lanes (columns of a vertical view, rows of a horizontal one) inside the scroll rect on the same
// object, keeping item objects only for the items near the viewport.
//
// Items are assigned strictly in index order, each to the lane whose shown items end nearest the
// content's front (ties to the lowest lane); an item keeps its lane and its index in the lane
// until the count drops below it or the layout is reset. Each frame (Tick, once initialised) the
// lanes recycle the items far outside the viewport and show their assigned items that come near
// it, then the fill gives new items to the shortest lane while it ends less than the back create
// distance beyond the viewport. Recycled items stay active until the end of the frame and are
// reused first.
//
// Coordinates: an item at distance d from the content's front edge has the anchored coordinate
// -d (y) for TopToBottom, +d (y) for BottomToTop, +d (x) for LeftToRight and -d (x) for
// RightToLeft; its other coordinate is its lane's offset. Initialize puts the pivots of the
// viewport, the content and the prefabs, and the anchors of the content and the prefabs, on the
// front edge along the scroll axis.
//
// Behaviour beyond the bare description: negative item counts count as 0; a repeated Initialize
// first recycles the shown items and forgets the assignments; Initialize and ResetLayout with
// invalid parameters leave the parameters in use as they were; a refused request is asked again
// on the next frame; no object is ever shown twice (an item callback answer that is shown or
// pooled already is refused with an error line). Problems are reported as error lines in the
// engine's log and the view carries on.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/object.h"
#include "host/engine/ui/corner_mapper.h"
#include "host/engine/ui/event_system.h"
#include "host/engine/ui/rect_transform.h"
#include "host/engine/ui/scroll_rect.h"
#include "src/ui/scroll/list_types.h"
#include "src/ui/scroll/staggered_column_group.h"
#include "src/ui/scroll/staggered_grid_item.h"
#include "src/ui/scroll/staggered_item_pool.h"
#include "src/ui/scroll/staggered_types.h"

namespace shell {

class StaggeredGridView : public engine::MonoBehaviour,
                          public engine::IBeginDragHandler,
                          public engine::IDragHandler,
                          public engine::IEndDragHandler {
 public:
  using ItemCallback = std::function<StaggeredGridItem*(StaggeredGridView* view, int itemIndex)>;
  using Action = std::function<void()>;

  StaggeredGridView() = default;
  ~StaggeredGridView() override;

  // --- configuration (saved with the component or set before Initialize) ---
  std::vector<StaggeredPrefabEntry> PrefabEntries;
  // Writing only stores the value: Initialize applies it.
  ListArrangement Arrangement = ListArrangement::TopToBottom;
  float RecycleDistanceFront = 300;
  float CreateDistanceFront = 200;
  float RecycleDistanceBack = 300;
  float CreateDistanceBack = 200;

  // Called after the view's own handling of the left button's drag events.
  Action BeginDragHandler;
  Action DragHandler;
  Action EndDragHandler;

  // --- for the caller ---
  // Set-up; no item is requested before the next Tick.
  void Initialize(int itemCount, std::shared_ptr<StaggeredLayoutParams> layoutParams, ItemCallback callback,
                  const StaggeredViewSettings* settings = nullptr);
  // Discards every shown and assigned item and builds new lanes.
  void ResetLayout(int itemCount, std::shared_ptr<StaggeredLayoutParams> layoutParams);
  void SetItemCount(int count, bool resetPosition);
  // Scrolls so that the content's scrolled distance is the item's start plus offset, kept within
  // the content.
  void ScrollToItem(int itemIndex, float offset);
  // For the item callback: an item of that prefab under the content, reset and owned by this
  // view; nothing when no pool has that name.
  StaggeredGridItem* NewItemByPrefab(const std::string& prefabName);
  StaggeredGridItem* GetShownItemByIndex(int itemIndex) const;
  void RefreshAllShownItems();
  void RefreshItemByIndex(int itemIndex);
  void NotifyItemSizeChanged(int itemIndex);
  // resetPosition puts the content back at its origin.
  void RefreshViewport(bool resetPosition);
  void RecycleAllItems();
  void FlushRecycledItems();
  // The first entry whose prefab has that name; entries without a prefab are logged and skipped.
  const StaggeredPrefabEntry* FindPrefabEntry(const std::string& prefabName) const;
  // Distance of the item's front edge from the content's front edge; -1 when not assigned.
  float GetItemStart(int itemIndex);
  // The content rect's extent along the scroll axis.
  float GetContentLength() const;

  // --- per frame and drag events ---
  void Tick();
  void Update() override { Tick(); }
  void HandleBeginDrag(engine::PointerEventData& eventData);
  void HandleDrag(engine::PointerEventData& eventData);
  void HandleEndDrag(engine::PointerEventData& eventData);
  void OnBeginDrag(engine::PointerEventData& eventData) override { HandleBeginDrag(eventData); }
  void OnDrag(engine::PointerEventData& eventData) override { HandleDrag(eventData); }
  void OnEndDrag(engine::PointerEventData& eventData) override { HandleEndDrag(eventData); }

  // --- used by the lanes ---
  StaggeredGridItem* RequestItemForGroup(int groupIndex, int indexInGroup);
  void RecycleItem(StaggeredGridItem* item);
  // One refill with the view's distances, then the content's size.
  void Refresh();
  void RefillGroups(float recycleFront, float recycleBack, float createFront, float createBack);
  int FindShortestGroup() const { return StaggeredColumnGroup::Shortest(groups_); }
  // The corners of the content's children in the viewport (see CornerMapper::Children), kept
  // while no transform moves; null without either.
  const engine::CornerMapper::Children* ContentBatch(const engine::RectTransform* content,
                                                     const engine::Transform* viewport) {
    if (!content || !viewport) return nullptr;
    return &engine::CornerMapper::Children::Keep(batch_, batchMapper_, content, viewport);
  }
  // What the batch of the content's children adds to a child's local coordinates and then to
  // its edges where the content and the viewport are only translated (see
  // CornerMapper::Children::PlainOffsets), kept while neither moves; null otherwise.
  struct Offsets {
    engine::Vector2 parent, view;
  };
  const Offsets* PlainOffsets(const engine::RectTransform* content, const engine::RectTransform* viewport) {
    if (OffsetsKept(content, viewport)) return offsetsKey_.plain ? &offsets_ : nullptr;
    return ReadPlainOffsets(content, viewport);
  }
  // PlainOffsets worked out afresh (and kept).
  const Offsets* ReadPlainOffsets(const engine::RectTransform* content, const engine::RectTransform* viewport);
  // What PlainOffsets gives while OffsetsKept.
  const Offsets* KeptOffsets() const { return offsetsKey_.plain ? &offsets_ : nullptr; }
  // Whether the offsets kept are those of the content and the viewport as they stand.
  bool OffsetsKept(const engine::RectTransform* content, const engine::RectTransform* viewport) const {
    return offsetsKey_.content == content && offsetsKey_.viewport == viewport &&
           offsetsKey_.hierarchy == engine::Transform::HierarchyEpoch() &&
           offsetsKey_.contentStamp == content->PlacementStamp() && offsetsKey_.viewportStamp == viewport->PlacementStamp();
  }
  // A length (size plus padding) a lane measured; their mean stands for the items that are
  // assigned without an object.
  void NoteMeasuredLength(float length);

  // --- properties ---
  int UpdateCounter() const { return updateCounter_; }
  bool IsVertical() const { return isVertical_; }
  int ItemCount() const { return itemCount_; }
  engine::RectTransform* Content() const { return content_.get(); }
  engine::ScrollRect* ScrollRect() const { return scrollRect_.get(); }
  bool IsDragging() const { return isDragging_; }
  const std::shared_ptr<StaggeredLayoutParams>& LayoutParams() const { return layoutParams_; }
  bool IsInitialized() const { return initialized_; }
  int AssignedItemCount() const { return static_cast<int>(placements_.size()); }
  int ColumnCount() const { return columnCount_; }
  float ViewLength() const;
  float ViewWidth() const;
  float ViewHeight() const;
  StaggeredColumnGroup* GetColumnGroup(int index) const;
  const std::vector<std::unique_ptr<StaggeredColumnGroup>>& ColumnGroups() const { return groups_; }
  const std::vector<StaggeredItemPlacement>& Placements() const { return placements_; }
  const std::vector<std::unique_ptr<StaggeredItemPool>>& Pools() const { return pools_; }
  StaggeredItemPool* FindPool(const std::string& prefabName) const;

 private:
  void ApplyPivot(engine::RectTransform* rt) const;
  void ApplyAnchors(engine::RectTransform* rt) const;
  void BuildItemPools();
  void ComputeColumnOffsets();
  void BuildGroups();
  void UpdateContentSize();
  // The parts of ReadPlainOffsets that a frame mostly skips (a content without a parent rect; a
  // moved parent or viewport), kept out of its way.
  [[gnu::cold, gnu::noinline]] void ReadOwnOffsets(const engine::RectTransform* content,
                                                   const engine::RectTransform* viewport);
  [[gnu::cold, gnu::noinline]] void ReadAboveOffsets(const engine::RectTransform* above,
                                                     const engine::RectTransform* viewport);
  void SetScrollCoordinate(float value);
  float CrossOffsetOf(int groupIndex) const;
  const StaggeredItemPlacement* PlacementOf(int itemIndex) const;
  // Brings lanes with nothing shown that end far before the scrolled distance up to it (called
  // only while some lane shows nothing).
  void AssignSkippedItems(float recycleFront);

  std::map<std::string, StaggeredItemPool*, std::less<>> poolsByPrefab_;
  std::vector<std::unique_ptr<StaggeredItemPool>> pools_;
  engine::Ref<engine::RectTransform> content_;
  engine::Ref<engine::ScrollRect> scrollRect_;
  int columnCount_ = 0;
  std::vector<std::unique_ptr<StaggeredColumnGroup>> groups_;
  std::vector<StaggeredItemPlacement> placements_;
  engine::Ref<engine::RectTransform> ownRect_;
  engine::Ref<engine::RectTransform> viewport_;
  int itemCount_ = 0;
  bool isVertical_ = true;
  ItemCallback itemCallback_;
  bool isDragging_ = false;
  bool initialized_ = false;
  int updateCounter_ = 0;
  // Counts the lanes' requests for items (each may run the item callback).
  unsigned requestSerial_ = 0;
  double measuredLengthSum_ = 0;
  long long measuredLengthCount_ = 0;
  std::shared_ptr<StaggeredLayoutParams> layoutParams_;
  engine::Vector3 viewportCorners_[4];
  engine::CornerMapper batchMapper_;
  std::optional<engine::CornerMapper::Children> batch_;
  // Offsets as of the content, the viewport, the content's parent rect and the stamps they had
  // (abovePlain and aboveOffset_: the parent's part, see ReadPlainOffsets).
  struct OffsetsKey {
    const engine::RectTransform* content = nullptr;
    const engine::RectTransform* viewport = nullptr;
    const engine::RectTransform* above = nullptr;
    std::uint64_t contentStamp = 0, viewportStamp = 0, aboveStamp = 0, hierarchy = ~std::uint64_t{0};
    bool plain = false;
    bool abovePlain = false;
  };
  OffsetsKey offsetsKey_;
  Offsets offsets_;
  engine::Vector2 aboveOffset_;
  engine::CornerMapper aboveMapper_;
  std::optional<engine::CornerMapper::Children> aboveBatch_;
};

}  // namespace shell
