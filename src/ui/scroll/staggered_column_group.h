#pragma once
// StaggeredColumnGroup: one lane of a staggered grid view (a column of a vertical view, a row of
// a horizontal one). It shows an unbroken run of its items end to end along the scroll axis,
// recycles items at either end of the run once they are far enough outside the viewport, shows
// its already assigned items again as the viewport comes near them and, when the view's fill
// picks it as the shortest lane, extends the run at its back (the view assigns the next item).
//
// Every item it shows is measured into an ItemPositionIndex of length (size + padding) by index
// in the lane, which places items, finds the item at a scroll position and gives the lane length.
// The index holds the lane's assigned items and room for more (entries without a length count
// 0); it grows by doubling up to the view's item count, so that bringing it up to date costs
// what the lane holds, not what the whole list could hold.
//
// Behaviour beyond the bare description:
//  - A refused request stops the requests at that end of the run for the current pass only; the
//    next pass asks again.
//  - The viewport's corners are read at the start of a pass whenever the viewport's own placement
//    changed since they were last read (Transform::LocalStamp), so a resized viewport is used.
//  - A lane with nothing shown whose items all end before the scrolled distance is measured by its
//    length (FillLength) and, when the fill picks it, takes the next item at its end, so the fill
//    never stalls on it while items remain.
//  - An item the lane recycles is taken out of the run first, so no object is handed back twice.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/engine/core/object.h"
#include "host/engine/math/vector3.h"
#include "host/engine/ui/corner_mapper.h"
#include "host/engine/ui/rect_transform.h"
#include "host/engine/ui/scroll_rect.h"
#include "src/ui/scroll/item_position_index.h"
#include "src/ui/scroll/list_types.h"
#include "src/ui/scroll/staggered_grid_item.h"

namespace shell {

class StaggeredGridView;

class StaggeredColumnGroup {
 public:
  using Items = std::vector<engine::Ref<StaggeredGridItem>>;

  StaggeredColumnGroup() : positionIndex_(0) {}

  // Binds the lane to its view (arrangement, scroll rect, content and viewport are read here);
  // negative counts count as 0.
  void Init(StaggeredGridView* view, int itemCount, int groupIndex);
  // Recycles and shows again until nothing changes (at most 9,998 steps).
  void UpdatePass(float recycleFront, float recycleBack, float createFront, float createBack);
  // One attempt to add an item at the back (only createBack counts); true when one was added.
  bool ExtendAtEnd(float recycleFront, float recycleBack, float createFront, float createBack);
  void SetItemCount(int count);

  // Distance of the last shown item's back edge from the content's front edge; 0 when none.
  float ShownEndDistance();
  // What the view's fill compares: ShownEndDistance, or the lane's length when nothing is shown.
  float FillLength();
  // Length of the recorded items without the padding after the last one.
  float GetContentLength() const {
    if (!(positionIndex_.TotalSize > 0)) return 0;
    return static_cast<float>(std::max(positionIndex_.TotalSize - lastSizedPadding_, 0.0));
  }
  // The lane of `lanes` whose FillLength is the least (the first of equals); 0 when there are none.
  static int Shortest(const std::vector<std::unique_ptr<StaggeredColumnGroup>>& lanes);
  float GetItemStart(int indexInGroup);
  bool FindItemAt(float position, int& indexInGroup, float& start);
  // Distance of the end of the lane's assigned items (with their paddings) from the content's
  // front edge.
  double EndOfAssigned();
  // Records a length for the item at the lane's end that is assigned without an object; false
  // when the lane has no room for it.
  bool AssignWithoutObject(int indexInGroup, float length);

  void CheckItemPositions();
  void RelayoutShownItems();
  void RecycleAllItems();
  void RefreshAllShownItems();
  void RefreshShownItemsFrom(int firstIndexInGroup);
  void RefreshItem(int indexInGroup);
  void NotifyItemSizeChanged(int indexInGroup);
  void ShowItemAt(int indexInGroup, float x, float y, float z);

  StaggeredGridItem* GetShownItem(int indexInGroup) const;
  StaggeredGridItem* GetShownItemByItemIndex(int itemIndex) const;
  int IndexOfShownItem(const StaggeredGridItem* item) const;
  // One world corner of the item (0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right) in the
  // viewport's space.
  engine::Vector3 GetItemCornerInViewport(StaggeredGridItem* item, int corner) const;
  // Reads the viewport's corners again when its placement changed since they were read.
  void RefreshViewport();
  float ViewLength() const;
  float ViewWidth() const;
  float ViewHeight() const;

  const Items& ShownItems() const { return shown_; }
  const std::vector<int>& AssignedIndices() const { return assigned_; }
  int AssignedCount() const { return static_cast<int>(assigned_.size()); }
  int GroupIndex() const { return groupIndex_; }
  int ItemCount() const { return itemCount_; }
  bool IsVertical() const { return isVertical_; }
  ListArrangement Arrangement() const { return arrangement_; }
  int ReadyMinIndex() const { return readyMin_; }
  int ReadyMaxIndex() const { return readyMax_; }
  bool CheckBeforeFirst() const { return checkBeforeFirst_; }
  bool CheckAfterLast() const { return checkAfterLast_; }
  // The last pass ended on the lane's last item, found ending beyond the create distance.
  bool EndedPastCreateLine() const { return endedPastCreateLine_; }
  const ItemPositionIndex& PositionIndex() const { return positionIndex_; }

 private:
  friend class StaggeredGridView;
  enum class Found { Shown, Refused, Missing };

  // A pass's recycle and create distances.
  struct Distances {
    float rf, rb, cf, cb;
  };
  [[gnu::always_inline]] inline bool Step(const Distances& d);
  // Step for a run with both ends at hand.
  [[gnu::always_inline]] inline bool StepFrom(StaggeredGridItem* first, StaggeredGridItem* last, const Distances& d);
  // Step for a lane with no items, nothing shown or destroyed items in its run.
  [[gnu::noinline]] bool StepAtOddRun(const Distances& d);
  // The parts of a step that most steps skip, kept out of the way of the checks every frame
  // makes: a lane with no items or nothing shown, a recycle at either end of the run, and a
  // request before the run's first item (true when the step changed something; false for a
  // refusal, which is noted).
  [[gnu::noinline]] bool StepWithNothingShown();
  // ExtendAtEnd for a lane with no items or nothing shown.
  [[gnu::noinline]] bool ExtendWithNothingShown();
  [[gnu::noinline]] bool RecycleAtEnd(bool front);
  [[gnu::noinline]] bool AddBeforeFirst(StaggeredGridItem* first);
  // Shows the item at the content's scrolled distance in a lane with nothing shown.
  Found ShowAtScrolledDistance();
  // Requests the next item at the back of the run within the create distance (no AssignedCount
  // limit when `assignNew`).
  bool AddAfterLast(float createBack, bool assignNew);
  // Requests item k beside `end`, the run's first (atFront) or last item. runChanged: the item
  // callback emptied or remade the run (a count change, destroyed items); its item, measured, is
  // back in its pool then and none is returned.
  StaggeredGridItem* RequestNextTo(const StaggeredGridItem* end, bool atFront, int k, bool& runChanged);
  StaggeredGridItem* RequestItem(int indexInGroup);
  void RecordItemSize(int indexInGroup, StaggeredGridItem* item);
  void EnsureIndexRoom(int indexInGroup);
  void Append(StaggeredGridItem* item);
  void Prepend(StaggeredGridItem* item);
  StaggeredGridItem* TakeAt(size_t at);
  void Recycle(StaggeredGridItem* item);
  void PruneDestroyed();
  void TrimAssignedIndices(int oldCount);
  void RebuildRun(int firstIndexInGroup, int count, engine::Vector3 position);

  // Geometry: +1 or -1 from a distance along the lane to the anchored coordinate.
  float ScrollSign() const;
  // Distance of the item's front edge from the content's front edge.
  float StartOf(StaggeredGridItem* item);
  // What the item's edge properties read of its rect (read again when it changed) when the item
  // has its rect at hand and its owner is this lane's view with the lane's arrangement; null
  // otherwise.
  const StaggeredGridItem::Read* ReadAsItStands(StaggeredGridItem* item) const;
  // StartOf, EndOf and ShownEndDistance through the item's edge properties (an item whose rect is
  // to be looked up, or whose owner is another view or has another arrangement).
  [[gnu::cold, gnu::noinline]] float StartOfThroughItem(StaggeredGridItem* item);
  [[gnu::cold, gnu::noinline]] float EndOfThroughItem(StaggeredGridItem* item);
  [[gnu::cold, gnu::noinline]] float EndDistanceThroughItem(StaggeredGridItem* last);
  // The distance of the back edge of an item read as it stands from the content's front edge.
  float EndDistanceIn(const StaggeredGridItem::Read& read) const;
  float EndOf(StaggeredGridItem* item);
  void PlaceAt(StaggeredGridItem* item, float distance);
  // An item's front and back edges in the viewport's space, as last measured: they change only
  // when a transform moves, resizes or is re-parented.
  struct Edges {
    const StaggeredGridItem* item = nullptr;
    std::uint64_t epoch = 0;  // Transform::PlacementEpoch when measured
    float front = 0, back = 0;
  };
  // The item's edges: `kept` when it holds them for this item and nothing moved since, else
  // measured (through the view's batch of the content's children) into `kept`.
  //
  // Where the item and the content's and viewport's chains are only translated, they are worked
  // out from what was last read of the item's rect (read again when something of its own
  // placement changed) and the content's offsets (see StaggeredGridView::PlainOffsets).
  const Edges& EdgesOf(StaggeredGridItem* item, Edges& kept) {
    if (!(kept.item == item && kept.epoch == engine::Transform::PlacementEpoch())) Measure(item, kept);
    return kept;
  }
  void Measure(StaggeredGridItem* item, Edges& kept);
  // Measure once the content's offsets are not kept: read again (see StaggeredGridView::
  // PlainOffsets), the edges come out of them where they are plain, else from scratch.
  [[gnu::noinline]] void MeasureReadingOffsets(StaggeredGridItem* item, const engine::RectTransform* content,
                                               const engine::RectTransform* view, Edges& kept);
  // Measure from scratch: the item's rect read again when it changed, the content's offsets
  // worked out again when they moved, the corners where they are needed.
  [[gnu::noinline]] void MeasureAfresh(StaggeredGridItem* item, Edges& kept);
  // What the batch works out for a child that is only translated (CornerMapper::Children::
  // PlainEdges), from the item's rect as last read and the offsets of the content and the
  // viewport: the same operations on the same values.
  void SetPlainEdges(const StaggeredGridItem::Read& read, engine::Vector2 parent, engine::Vector2 view, Edges& kept) const;
  // SetPlainEdges for the item as last read, with the content's offsets, kept for it as of now.
  void KeepPlainEdges(StaggeredGridItem* item, engine::Vector2 parent, engine::Vector2 view, Edges& kept) const;
  // Measures the edges through the view's batch (or the lane's mapper) into `kept`.
  [[gnu::noinline]] void MeasureThroughCorners(engine::RectTransform* rt, engine::RectTransform* view,
                                               engine::RectTransform* content, Edges& kept);
  void SetEdges(Edges& kept, float low, float high) const {
    // Low is the bottom (left), high the top (right).
    kept.front = frontIsHigh_ ? high : low;
    kept.back = frontIsHigh_ ? low : high;
  }

  // How far v lies beyond the viewport's front (back) edge along the scroll axis: its difference
  // from that edge's coordinate, taken the arrangement's way round by a sign of 1 or -1 (a
  // product that is the difference exactly). The edges and signs follow the corners and the
  // arrangement (KeepEdgeLines).
  float DFront(float v) const { return frontSign_ * (v - frontLine_); }
  float DBack(float v) const { return backSign_ * (v - backLine_); }
  float ScrolledDistance() const;
  void KeepEdgeLines();

  StaggeredGridView* view_ = nullptr;
  ListArrangement arrangement_ = ListArrangement::TopToBottom;
  Items shown_;
  engine::Ref<engine::RectTransform> content_;
  engine::Ref<engine::ScrollRect> scrollRect_;
  int groupIndex_ = 0;
  std::vector<int> assigned_;
  engine::Ref<engine::RectTransform> viewport_;
  int itemCount_ = 0;
  bool isVertical_ = true;
  // Whether the front edge of the arrangement is the top (TopToBottom) or the right (RightToLeft).
  bool frontIsHigh_ = true;
  // Item edges without recomputing the matrices that did not change.
  engine::CornerMapper cornerMapper_;
  engine::Vector3 viewportCorners_[4];
  float frontLine_ = 0, backLine_ = 0, frontSign_ = 1, backSign_ = -1;
  // The viewport and its LocalStamp when its corners were read.
  const engine::RectTransform* viewportCornersOf_ = nullptr;
  std::uint64_t viewportCornersStamp_ = 0;
  // The edges last measured at the run's front and at its back.
  Edges firstEdges_;
  Edges lastEdges_;
  int readyMin_ = 0;
  int readyMax_ = 0;
  bool checkBeforeFirst_ = true;
  bool checkAfterLast_ = true;
  bool endedPastCreateLine_ = false;
  ItemPositionIndex positionIndex_;
  int lastSizedIndex_ = 0;
  float lastSizedPadding_ = 0;
  int passStamp_ = 0;
  // engine::detail::ComponentsEpoch when the run was last found without destroyed items.
  std::uint64_t prunedAt_ = 0;
};

}  // namespace shell
