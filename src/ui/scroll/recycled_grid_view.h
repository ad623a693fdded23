#pragma once
// RecycledGridView: a grid of equally sized cells inside the scroll rect on the same object,
// keeping item objects only for the cells near the viewport.
//
// Layout: the cells are laid out from one of four start corners with either the number of
// columns or the number of rows fixed (FixedCount). Cell (row, column) has its start corner at the
// offset (start padding x + column * stepX, start padding y + row * stepY) from the content's start
// corner, where step = ItemSize + ItemSpacing; its anchored position carries the signs of the
// arrangement (x negative for the right-start corners, y negative for the top-start ones). The
// content's and the items' anchors and pivots sit on the start corner.
//
// Shown items are kept in groups: one group per shown row (fixed column count) or column (fixed
// row count), each a chain of consecutive cells. Each frame (Update, once initialised) the view
// runs its snap step, then Rebuild: the visible range (the cells within RecycleDistance of the
// viewport) is recomputed when the scrolled distance changed or RangeCheckFrames is positive,
// groups and items that left it go back (items to their prefab's pool, recycled this pass), and
// the item callback is asked for the cells that came in. At the end of the frame's update the pools
// deactivate what was not taken again, so an item that moves to another cell in the same frame
// stays active.
//
// An object is never shown twice: a callback answer that is already shown or pooled is refused
// with an error line, and a pool refuses an item it holds already. Problems are error lines in the
// engine's log; InitGrid refuses a fixed count below 1, a cell without a positive size and step,
// and a missing scroll rect or content, and leaves the view uninitialised: every later operation
// then logs an error and does nothing.
//
// Snapping (SnapEnabled): the view tracks the cell nearest a snap point of the viewport, reports
// changes, and once the content is at rest glides that cell's item snap point onto the viewport's
// (smooth damp); SnapToCell forces a glide to a shown cell.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/object.h"
#include "host/engine/math/rect.h"
#include "host/engine/math/vector2.h"
#include "host/engine/math/vector3.h"
#include "host/engine/ui/event_system.h"
#include "host/engine/ui/rect_transform.h"
#include "host/engine/ui/scroll_rect.h"
#include "src/ui/scroll/grid_types.h"
#include "src/ui/scroll/recycled_grid_item.h"
#include "src/ui/scroll/recycled_grid_item_group.h"
#include "src/ui/scroll/recycled_grid_item_pool.h"
#include "src/ui/scroll/repeated_error_log.h"

namespace shell {

class ScrollItemEventListener;

class RecycledGridView : public engine::MonoBehaviour,
                         public engine::IBeginDragHandler,
                         public engine::IDragHandler,
                         public engine::IEndDragHandler {
 public:
  using ItemCallback = std::function<RecycledGridItem*(RecycledGridView* view, int index, int row, int column)>;
  using DragAction = std::function<void(engine::PointerEventData* eventData)>;
  using ItemHandler = std::function<void(RecycledGridView* view, RecycledGridItem* item)>;
  using ViewHandler = std::function<void(RecycledGridView* view)>;

  RecycledGridView() = default;
  ~RecycledGridView() override;

  // --- configuration (saved with the component or set before InitGrid) ---
  std::vector<std::shared_ptr<GridPrefabEntry>> PrefabEntries;
  // Writing only stores the value: anchors and pivots follow at InitGrid, padding sides at
  // RecomputeLayout.
  GridArrangement Arrangement = GridArrangement::TopLeftToBottomRight;
  // Changed after InitGrid only through SetFixedCount.
  GridFixedKind FixedKind = GridFixedKind::FixedColumnCount;
  int FixedCount = 0;
  // Changed after InitGrid only through SetPadding, SetItemSpacing and SetItemSize.
  engine::RectOffset Padding;
  engine::Vector2 ItemSpacing{0, 0};
  engine::Vector2 ItemSize{0, 0};
  engine::Vector2 RecycleDistance{50, 50};
  // Snapping.
  float SnapSmoothTime = 0.3f;
  float SnapFinishThreshold = 0.1f;
  float SnapVelocityThreshold = 145;
  // 0..1 on each axis (0 left/bottom): the points of the viewport and of an item that meet.
  engine::Vector2 ViewportSnapPivot{0, 0};
  engine::Vector2 ItemSnapPivot{0, 0};

  // --- handlers (each may be empty) ---
  DragAction BeginDragHandler;
  DragAction DragHandler;
  DragAction EndDragHandler;
  ItemHandler SnapFinishedHandler;
  ViewHandler NearestChangedHandler;

  // --- state the scripts may read (and, for the counters, raise) ---
  // While positive the visible range is recomputed although the content did not move.
  int RangeCheckFrames = 1;
  // While positive the nearest cell is searched although the content did not move.
  int SnapCheckFrames = 1;
  float SnapVelocity = 0;
  GridSnapInfo SnapInfo;
  engine::Vector3 LastPosition;

  // --- set-up ---
  // One-time set-up (see the class comment); the first tick fills the view.
  void InitGrid(int count, ItemCallback callback, const GridViewParams* params = nullptr,
                const GridViewItemConfig* config = nullptr);
  void SetItemCallback(ItemCallback callback) { itemCallback_ = std::move(callback); }
  // For the item callback: an item of that prefab under the content, reset and owned by this view;
  // nothing when no pool has that name.
  RecycledGridItem* NewItemFromPool(const std::string& prefabName);
  // The first entry whose prefab has that name; entries without a prefab are logged and skipped.
  std::shared_ptr<GridPrefabEntry> FindPrefabEntry(const std::string& prefabName) const;

  // --- count, refresh and moves ---
  void SetItemCount(int count, bool resetPosition = true);
  void ForceRefresh();
  void RefreshItemByIndex(int index);
  void RefreshItemByCell(int row, int column);
  // Puts the item's (cell's) start corner at the offset in the viewport's start-corner
  // coordinates (engine axes), as far as the content's limits allow.
  void MoveToItem(int index, float offsetX = 0, float offsetY = 0);
  void ScrollToCell(int row, int column, float offsetX = 0, float offsetY = 0);

  // --- cells ---
  int GetItemIndex(int row, int column) const;
  GridCellIndex GetCellIndex(int index) const;
  engine::Vector2 GetCellOffset(int row, int column) const;
  engine::Vector2 GetCellPosition(int row, int column) const;
  RecycledGridItem* GetShownItemByIndex(int index) const;
  RecycledGridItem* GetShownItemByCell(int row, int column) const;

  // --- layout ---
  void RecomputeLayout();
  void SetFixedCount(GridFixedKind kind, int count);
  void SetItemSize(engine::Vector2 size);
  void SetItemSpacing(engine::Vector2 spacing);
  void SetPadding(const engine::RectOffset& padding);
  void UpdateEdgePadding();
  void UpdateItemSize();
  void ComputeRowsAndColumns();
  void ResizeContent();
  void ClampContentPosition();
  // The content position limited to the scroll range of the arrangement.
  engine::Vector2 ClampPosition(engine::Vector2 position) const;
  void RecycleAllGroups();
  void Rebuild();
  void FlushRecycledItems();
  void RequestRangeCheck();

  // --- snapping ---
  bool SnapEnabled() const { return snapEnabled_; }
  // Switching it on after InitGrid attaches the scroll bar listeners too.
  void SetSnapEnabled(bool on);
  void ClearSnap() { SnapInfo.Clear(); }
  void SnapToCell(int row, int column);
  void RequestSnapCheck();
  // A glide in progress ends at its target now.
  void CompleteSnap();
  GridCellIndex NearestCell() const { return nearestCell_; }
  // The nearest of the nine cells around the one at that content-local point (-1, -1 for none).
  GridCellIndex FindNearestCell(float x, float y) const;
  engine::Vector2 GetItemSnapPoint(int row, int column) const;
  engine::Vector2 GetViewportSnapPoint(float contentX, float contentY) const;
  // The pieces of the per-frame snap step, public for tests.
  void AdvanceSnap(bool finishNow);
  void UpdateNearestCell(bool forceEvent);
  bool CanSnap() const;
  void UpdateSnapTarget();
  void BeginSnapMove(int row, int column);

  // --- drag hooks ---
  void HandleBeginDrag(engine::PointerEventData& eventData);
  void HandleDrag(engine::PointerEventData& eventData);
  void HandleEndDrag(engine::PointerEventData& eventData);
  void OnBeginDrag(engine::PointerEventData& eventData) override { HandleBeginDrag(eventData); }
  void OnDrag(engine::PointerEventData& eventData) override { HandleDrag(eventData); }
  void OnEndDrag(engine::PointerEventData& eventData) override { HandleEndDrag(eventData); }

  // --- properties ---
  bool IsInitialized() const { return initialized_; }
  int ItemCount() const { return itemCount_; }
  int Rows() const { return rows_; }
  int Columns() const { return columns_; }
  engine::Vector2 ItemStep() const { return itemStep_; }
  engine::RectTransform* Content() const { return content_.get(); }
  engine::ScrollRect* ScrollRect() const { return scrollRect_.get(); }
  bool IsDragging() const { return isDragging_; }
  float ViewWidth() const;
  float ViewHeight() const;
  int UpdateCounter() const { return updateCounter_; }
  const GridVisibleRange& VisibleRange() const { return range_; }
  const std::vector<RecycledGridItemGroup*>& ShownGroups() const { return shownGroups_; }
  const std::vector<RecycledGridItemGroup*>& FreeGroups() const { return freeGroups_; }
  const std::vector<std::unique_ptr<RecycledGridItemPool>>& Pools() const { return poolList_; }
  RecycledGridItemPool* FindPool(const std::string& prefabName) const { return FindPoolByName(pools_, prefabName); }
  engine::Vector2 StartPadding() const { return {startX_, startY_}; }
  engine::Vector2 EndPadding() const { return {endX_, endY_}; }
  ScrollItemEventListener* VerticalBarListener() const;
  ScrollItemEventListener* HorizontalBarListener() const;
  // The cell at a scrolled distance from the start corner (a distance on a far edge belongs to
  // the cell), limited to the grid.
  GridCellIndex CellAtDistance(float dx, float dy) const;
  engine::Vector2 GetScrolledDistance() const;
  bool CanContentMove() const;

  void Update() override;

 private:
  // Whether the view is initialised; logs the operation's error when not.
  bool RequireInit(const char* operation) const {
    if (initialized_) return true;
    LogNotInitialized(operation);
    return false;
  }
  void LogNotInitialized(const char* operation) const;
  void Tick();
  void UpdatePivot();
  void UpdateAnchors();
  void ApplyItemAnchors(engine::RectTransform* rt) const;
  void InitItemPools();
  void ApplySettings(const GridViewParams& params);
  bool UpdateVisibleRange();
  // Whether the shown group already spans from..to along `along` (Row or Column), its last item
  // within the count: then its update has nothing to recycle or add.
  bool SpansRange(const RecycledGridItemGroup* group, int RecycledGridItem::*along, int from, int to) const {
    if (group->Count() == 0) return false;
    const RecycledGridItem* first = group->First();
    const RecycledGridItem* last = group->Last();
    return first && last && first->*along == from && last->*along == to && last->ItemIndex < itemCount_;
  }
  // A group's update for a range it does not span (SpansRange is false).
  void UpdateRowGroup(RecycledGridItemGroup* group);
  void UpdateColumnGroup(RecycledGridItemGroup* group);
  RecycledGridItem* RequestItem(int row, int column);
  void PlaceItem(RecycledGridItem* item);
  void RecycleItem(RecycledGridItem* item);
  // The same, handing the pool the caller's handle to the item (see RecycledItemPool).
  void RecycleItem(RecycledGridItem* item, engine::Ref<RecycledGridItem>&& handle);
  void RecycleGroup(RecycledGridItemGroup* group);
  RecycledGridItemGroup* NewGroup(int index);
  RecycledGridItemGroup* TakeGroup();
  void ReturnGroup(RecycledGridItemGroup* group);
  RecycledGridItemGroup* FindShownGroup(int index) const;
  void AfterLayoutChange();
  void DropBrokenGroups();
  void AttachScrollbarListeners();
  void HandleScrollbarDown(engine::GameObject* go);
  void HandleScrollbarUp(engine::GameObject* go);
  engine::Vector2 StartCorner() const;
  void ContentLimits(float& maxX, float& maxY) const;
  // The same for a viewport of that size (ViewSize), read by the caller.
  void ContentLimits(engine::Vector2 view, float& maxX, float& maxY) const;
  engine::Vector2 ClampPosition(engine::Vector2 position, engine::Vector2 view) const;
  engine::Vector2 ScrolledDistance(engine::Vector2 view) const;
  // The viewport's rect size (none without a viewport).
  engine::Vector2 ViewSize() const;

  std::map<std::string, RecycledGridItemPool*, std::less<>> pools_;
  std::vector<std::unique_ptr<RecycledGridItemPool>> poolList_;
  bool poolsBuilt_ = false;
  engine::Ref<engine::ScrollRect> scrollRect_;
  engine::Ref<engine::RectTransform> ownRect_;
  engine::Ref<engine::RectTransform> viewport_;
  engine::Ref<engine::RectTransform> content_;
  int itemCount_ = 0;
  engine::Vector2 itemStep_{0, 0};
  float startX_ = 0, startY_ = 0, endX_ = 0, endY_ = 0;
  ItemCallback itemCallback_;
  std::vector<std::unique_ptr<RecycledGridItemGroup>> groupStore_;
  std::vector<RecycledGridItemGroup*> freeGroups_;
  std::vector<RecycledGridItemGroup*> shownGroups_;
  bool isDragging_ = false;
  int rows_ = 0;
  int columns_ = 0;
  bool snapEnabled_ = false;
  bool initialized_ = false;
  int updateCounter_ = 0;
  // The frame's errors, logged once and then counted; the item being requested, for them.
  RepeatedErrorLog errorLog_;
  int requestingIndex_ = RepeatedErrorLog::kNoItem;
  GridVisibleRange range_;
  GridCellIndex nearestCell_{0, 0};
  engine::Ref<ScrollItemEventListener> verticalBarListener_;
  engine::Ref<ScrollItemEventListener> horizontalBarListener_;
};

}  // namespace shell
