#pragma once
// RecycledScrollRect: turns the engine scroll rect on the same object into a one-axis list of
// cells of individual lengths. Only the cells that intersect the viewport exist as shown objects;
// a cell that leaves it goes to a pool keyed by its cellIdentifier and is handed out again for
// another index. The list asks its IRecycledScrollDataSource for the cell count, each cell's
// length and each cell object.
//
// Geometry along the axis (content units; the viewport is the scroll rect's own rect):
//   cellSizes[i]   data size of cell i, plus the layout group's spacing for i >= 1
//   cellOffsets[i] running sum: the end of cell i from the content start, without padding
//   content length = cellOffsets.Last + start padding + end padding
//   scroll position = distance of the viewport's start (top or left) from the content's start,
//                     0 .. the start of the last laid-out cell
// The content holds, in sibling order, the first padder, the shown cells in index order and the
// last padder; its layout group places the shown cells at their offsets through the padders'
// minimum lengths.
//
// Looping lays the sequence out three times (repeated first until one copy covers the viewport)
// and wraps the position from the outer copies into the middle one, keeping the velocity.
//
// Timing: the scroll rect reports moves once a frame in its late update; the list updates its
// position and shown range from that report (Refill and the wrap work through it). DataSource set
// refills in the next frame's update. A wrap during a drag restarts the scroll rect's drag from
// the wrapped place, so the drag goes on there (and its speed is not taken from the jump).
//
// Scroll-to and snapping (recycled_scroll_rect_scroll_to.cpp): ScrollToIndex moves the list so
// that a point of a cell lies at a point of the viewport, at once or along one of 32 curves; a
// new scroll-to stops a running one (its completion is not called). Snap brings the cell under
// the watch point to its place once a fling slows to the threshold (never while the list is
// dragged); a drag or another scroll-to cancels the snap, restoring the inertia.
//
// Guarded beyond the plain rules: positions with fewer than two laid-out cells are defined; a
// scroll-to asked while a refill is pending is carried out after it; a ScrollSize of 0 keeps the
// position at 0 and pushes nothing to the scroll rect; a loop over a total length of 0 is not
// repeated; a data index outside the data is clamped; a missing cell is skipped with an error;
// ClearCells makes the next update rebuild the shown cells; the scrollbar mode is kept against
// the scroll rect's own visibility rule; cells destroyed from outside are dropped; the content is
// placed by its anchors (not by a local position of 0, which misplaces it across the axis when
// the viewport's pivot is not centred).

#include <cstdint>
#include <functional>
#include <optional>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/coroutine.h"
#include "host/engine/core/object.h"
#include "host/engine/math/vector2.h"
#include "host/engine/math/rect.h"
#include "host/engine/ui/event_system.h"
#include "host/engine/ui/unity_event.h"
#include "host/luakit/event.h"
#include "src/ui/scroll/ease_curves.h"
#include "src/ui/scroll/grow_list.h"
#include "src/ui/scroll/recycled_cell.h"
#include "src/ui/scroll/recycled_scroll_data_source.h"

namespace engine {
class HorizontalOrVerticalLayoutGroup;
class LayoutElement;
class RectTransform;
class ScrollRect;
class Scrollbar;
}  // namespace engine

namespace shell {

class RecycledScrollRect : public engine::MonoBehaviour,
                           public engine::IBeginDragHandler,
                           public engine::IDragHandler,
                           public engine::IEndDragHandler {
 public:
  enum class ScrollDirection : int { Vertical = 0, Horizontal = 1 };
  enum class ScrollbarMode : int { WhenScrollable = 0, Always = 1, Never = 2 };
  enum class CellEdge : int { Start = 0, End = 1 };
  enum class CellInsertPosition : int { Front = 0, Back = 1 };
  enum class LoopTargetRule : int { Nearest = 0, Backward = 1, Forward = 2 };
  using EaseCurve = shell::EaseCurve;

  // Handler types of the six callbacks; each callback field holds any number of handlers, called
  // in the order they were added.
  using CellHandlerA = std::function<void(RecycledCell* cell)>;
  using CellHandlerB = std::function<void(RecycledCell* cell)>;
  using ScrolledHandler = std::function<void(RecycledScrollRect* scroller, engine::Vector2 value, float position)>;
  using SnappedHandler =
      std::function<void(RecycledScrollRect* scroller, int cellIndex, int dataIndex, RecycledCell* cell)>;
  using ScrollingChangedHandler = std::function<void(RecycledScrollRect* scroller, bool scrolling)>;
  using TweeningChangedHandler = std::function<void(RecycledScrollRect* scroller, bool tweening)>;
  using Completion = std::function<void()>;

  RecycledScrollRect() = default;
  ~RecycledScrollRect() override;

  // --- settings (inspector or scripts) ---
  ScrollDirection direction = ScrollDirection::Vertical;
  float spacing = 0;
  engine::RectOffset padding;
  bool loop = false;
  ScrollbarMode scrollbarMode = ScrollbarMode::WhenScrollable;
  bool snapEnabled = false;
  float snapVelocityThreshold = 0;
  float snapPickOffset = 0;
  float snapViewportOffset = 0;
  float snapCellOffset = 0;
  bool snapUseSpacing = false;
  EaseCurve snapCurve = EaseCurve::Immediate;
  float snapDuration = 0;

  // --- callbacks ---
  luakit::Event<RecycledCell*> cellShownChanged;  // after a cell is shown or recycled (tell by isShown)
  luakit::Event<RecycledCell*> cellRecycling;     // before a cell goes to the pool
  luakit::Event<RecycledScrollRect*, engine::Vector2, float> scrolled;
  luakit::Event<RecycledScrollRect*, int, int, RecycledCell*> snapped;
  luakit::Event<RecycledScrollRect*, bool> scrollingChanged;
  luakit::Event<RecycledScrollRect*, bool> tweeningChanged;

  // --- properties ---
  IRecycledScrollDataSource* DataSource() const {
    return dataSourceIsObject_ && !dataSourceObject_ ? nullptr : dataSource_;
  }
  // Stores the source and marks a refill (the next update refills at position 0).
  void SetDataSource(IRecycledScrollDataSource* source);
  float ScrollPosition() const { return scrollPosition_; }
  void SetScrollPosition(float value);
  float ScrollSize() const;
  float NormalizedScrollPosition() const;
  bool Loop() const { return loop; }
  void SetLoop(bool value);
  ScrollbarMode GetScrollbarMode() const { return scrollbarMode; }
  void SetScrollbarMode(ScrollbarMode mode);
  engine::Vector2 Velocity() const;
  void SetVelocity(engine::Vector2 v);
  float LinearVelocity() const;
  void SetLinearVelocity(float v);
  bool IsScrolling() const { return isScrolling_; }
  bool IsTweening() const { return isTweening_; }
  bool IsSnapping() const { return isSnapping_; }
  int FirstShownIndex() const { return firstShownIndex_; }
  int LastShownIndex() const { return lastShownIndex_; }
  int FirstShownDataIndex() const { return DataIndexOf(firstShownIndex_); }
  int LastShownDataIndex() const { return DataIndexOf(lastShownIndex_); }
  int CellCount() const {
    IRecycledScrollDataSource* ds = DataSource();
    if (!ds) return 0;
    const int count = ds->GetCellCount(const_cast<RecycledScrollRect*>(this));
    return count > 0 ? count : 0;
  }
  engine::ScrollRect* HostScrollRect() const;
  float ViewportSize() const;

  // --- operations ---
  // A pooled cell with the prefab's identifier, else a new instance of the prefab's object under
  // the content (local position 0, identity rotation). Null (with an error) without a prefab.
  RecycledCell* GetCell(RecycledCell* prefab);
  // Rebuilds the list from the data source and places it at the normalized position (0 start,
  // 1 end).
  void Refill(float normalizedPosition = 0);
  void RefreshShownCells();
  // Destroys every shown and pooled cell at once (no callbacks); the next update shows the
  // cells of the current range again.
  void ClearCells();
  void ClearShownCells();
  void ClearPooledCells();
  void ToggleLoop() { SetLoop(!loop); }
  void ScrollToIndex(int dataIndex, float viewportOffset = 0, float cellOffset = 0, bool withSpacing = false,
                     EaseCurve curve = EaseCurve::Immediate, float duration = 0, Completion completion = {},
                     LoopTargetRule loopTargetRule = LoopTargetRule::Nearest);
  void Snap();
  // The completion Snap gives its scroll-to.
  void OnSnapFinished();
  float GetCellPosition(int cellIndex, CellEdge edge) const;
  float GetDataIndexPosition(int dataIndex, CellEdge edge) const;
  // Cells in one laid-out copy of a looping list (the cell count repeated as often as it takes
  // to fill the viewport).
  int LoopCopyCellCount() const;
  int GetCellIndexAt(float position) const;

  // The 32 curves (ease_curves.h), under their tween names.
  static float Linear(float s, float e, float t) { return ease::Linear(s, e, t); }
  static float Spring(float s, float e, float t) { return ease::Spring(s, e, t); }
  static float EaseInQuad(float s, float e, float t) { return ease::EaseInQuad(s, e, t); }
  static float EaseOutQuad(float s, float e, float t) { return ease::EaseOutQuad(s, e, t); }
  static float EaseInOutQuad(float s, float e, float t) { return ease::EaseInOutQuad(s, e, t); }
  static float EaseInCubic(float s, float e, float t) { return ease::EaseInCubic(s, e, t); }
  static float EaseOutCubic(float s, float e, float t) { return ease::EaseOutCubic(s, e, t); }
  static float EaseInOutCubic(float s, float e, float t) { return ease::EaseInOutCubic(s, e, t); }
  static float EaseInQuart(float s, float e, float t) { return ease::EaseInQuart(s, e, t); }
  static float EaseOutQuart(float s, float e, float t) { return ease::EaseOutQuart(s, e, t); }
  static float EaseInOutQuart(float s, float e, float t) { return ease::EaseInOutQuart(s, e, t); }
  static float EaseInQuint(float s, float e, float t) { return ease::EaseInQuint(s, e, t); }
  static float EaseOutQuint(float s, float e, float t) { return ease::EaseOutQuint(s, e, t); }
  static float EaseInOutQuint(float s, float e, float t) { return ease::EaseInOutQuint(s, e, t); }
  static float EaseInSine(float s, float e, float t) { return ease::EaseInSine(s, e, t); }
  static float EaseOutSine(float s, float e, float t) { return ease::EaseOutSine(s, e, t); }
  static float EaseInOutSine(float s, float e, float t) { return ease::EaseInOutSine(s, e, t); }
  static float EaseInExpo(float s, float e, float t) { return ease::EaseInExpo(s, e, t); }
  static float EaseOutExpo(float s, float e, float t) { return ease::EaseOutExpo(s, e, t); }
  static float EaseInOutExpo(float s, float e, float t) { return ease::EaseInOutExpo(s, e, t); }
  static float EaseInCirc(float s, float e, float t) { return ease::EaseInCirc(s, e, t); }
  static float EaseOutCirc(float s, float e, float t) { return ease::EaseOutCirc(s, e, t); }
  static float EaseInOutCirc(float s, float e, float t) { return ease::EaseInOutCirc(s, e, t); }
  static float EaseInBounce(float s, float e, float t) { return ease::EaseInBounce(s, e, t); }
  static float EaseOutBounce(float s, float e, float t) { return ease::EaseOutBounce(s, e, t); }
  static float EaseInOutBounce(float s, float e, float t) { return ease::EaseInOutBounce(s, e, t); }
  static float EaseInBack(float s, float e, float t) { return ease::EaseInBack(s, e, t); }
  static float EaseOutBack(float s, float e, float t) { return ease::EaseOutBack(s, e, t); }
  static float EaseInOutBack(float s, float e, float t) { return ease::EaseInOutBack(s, e, t); }
  static float EaseInElastic(float s, float e, float t) { return ease::EaseInElastic(s, e, t); }
  static float EaseOutElastic(float s, float e, float t) { return ease::EaseOutElastic(s, e, t); }
  static float EaseInOutElastic(float s, float e, float t) { return ease::EaseInOutElastic(s, e, t); }

  // --- state open to tests and tools (read-only by contract) ---
  const GrowList<float>& CellSizes() const { return cellSizes_; }
  const GrowList<float>& CellOffsets() const { return cellOffsets_; }
  const GrowList<engine::Ref<RecycledCell>>& ShownCells() const { return shownCells_; }
  const GrowList<engine::Ref<RecycledCell>>& PooledCells() const { return pooledCells_; }
  engine::RectTransform* Content() const { return content_.get(); }
  engine::RectTransform* Viewport() const;
  engine::LayoutElement* FirstPadder() const;
  engine::LayoutElement* LastPadder() const;
  engine::RectTransform* PoolContainer() const;
  engine::Scrollbar* ScrollbarOfAxis() const;
  int LoopStartCellIndex() const { return loopStartCellIndex_; }
  int LoopEndCellIndex() const { return loopEndCellIndex_; }
  float LoopStartPosition() const { return loopStartPosition_; }
  float LoopEndPosition() const { return loopEndPosition_; }
  float LoopLowTrigger() const { return loopLowTrigger_; }
  float LoopHighTrigger() const { return loopHighTrigger_; }
  bool RefillPending() const { return refillPending_; }
  int SnapCellIndex() const { return snapCellIndex_; }
  int SnapDataIndex() const { return snapDataIndex_; }

  // --- engine messages ---
  // Drags of the scroll rect (the list keeps the pointer so that a wrap can restart the drag from
  // the wrapped place).
  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;
  void Awake() override { Init(); }
  void Update() override;
  void LateUpdate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct PendingScrollTo {
    int dataIndex;
    float viewportOffset, cellOffset;
    bool withSpacing;
    EaseCurve curve;
    float duration;
    Completion completion;
    LoopTargetRule rule;
  };

  void Init();
  void Relayout(bool keepPosition);
  float CollectCellSizes();
  void RepeatCellSizes(int times, int n);
  void ComputeCellOffsets();
  float LayoutSpacing() const;
  float StartPadding() const { return static_cast<float>(Horizontal() ? padding.left : padding.top); }
  float EndPadding() const { return static_cast<float>(Horizontal() ? padding.right : padding.bottom); }
  bool Horizontal() const { return direction == ScrollDirection::Horizontal; }
  int DataIndexOf(int cellIndex) const;
  void ComputeShownRange(int& first, int& last) const;
  // GetCellIndexAt(position), found at once when it is `near` or next to it.
  int CellIndexNear(float position, int near) const;
  void RebuildShownCells();
  // RebuildShownCells for the range ComputeShownRange gives now.
  void RebuildShownCells(int first, int last);
  void ShowCell(int cellIndex, CellInsertPosition where);
  void RecycleCell(RecycledCell* cell);
  void RecycleAllCells();
  RecycledCell* TakePooledCell(RecycledCell* prefab);
  void UpdatePadders();
  void SetPadderLength(engine::LayoutElement* padder, float length);
  void OnScrollRectValueChanged(engine::Vector2 value);
  void UpdateShownRange();
  void ApplyScrollbarVisibility();
  bool ScrollbarShouldShow() const;
  // (Inline: asked at every update and for every cell handed out; mostly nothing was destroyed.)
  void DropDestroyedCells() {
    if (engine::detail::ComponentsEpoch() != cellsWholeAt_) DropDestroyedCellsNow();
  }
  void DropDestroyedCellsNow();
  // ViewportSize, ScrollSize, GetCellPosition and LinearVelocity, inline where the list asks
  // for them every frame.
  float ViewLength() const;
  float AxisVelocity() const;
  float ScrollLength() const;
  float CellPosition(int cellIndex, CellEdge edge) const;
  // The rect's length along the list's axis.
  float RectLength(const engine::RectTransform* rect) const;
  void DestroyCells(GrowList<engine::Ref<RecycledCell>>& cells);

  // Scroll-to and snapping (recycled_scroll_rect_scroll_to.cpp).
  void StartScrollTo(const PendingScrollTo& request, bool isSnap);
  void StopTween();
  void CancelSnap();
  void SetTweening(bool tweening);
  engine::Routine ScrollToRoutine(EaseCurve curve, float duration, float start, float target, Completion completion,
                                  int generation);

  IRecycledScrollDataSource* dataSource_ = nullptr;
  engine::Ref<engine::Object> dataSourceObject_;  // set when the source is an engine object
  bool dataSourceIsObject_ = false;
  bool refillPending_ = false;
  bool rangeStale_ = false;

  engine::Ref<engine::ScrollRect> scrollRect_;
  engine::Ref<engine::RectTransform> viewport_;
  engine::Ref<engine::RectTransform> content_;
  engine::Ref<engine::HorizontalOrVerticalLayoutGroup> layoutGroup_;
  engine::Ref<engine::LayoutElement> firstPadder_, lastPadder_;
  engine::Ref<engine::RectTransform> poolContainer_;
  engine::ListenerId valueListener_ = 0;

  GrowList<engine::Ref<RecycledCell>> pooledCells_;
  GrowList<float> cellSizes_;
  GrowList<float> cellOffsets_;
  bool offsetsAscending_ = true;  // each offset at or after the one before (no cell of negative size)
  GrowList<engine::Ref<RecycledCell>> shownCells_;
  // The components' epoch when the shown and pooled cells were last found whole (see
  // DropDestroyedCells).
  std::uint64_t cellsWholeAt_ = 0;
  float scrollPosition_ = 0;
  int firstShownIndex_ = 0, lastShownIndex_ = 0;
  int loopStartCellIndex_ = 0, loopEndCellIndex_ = 0;
  float loopStartPosition_ = 0, loopEndPosition_ = 0, loopLowTrigger_ = 0, loopHighTrigger_ = 0;
  float lastViewportSize_ = 0;
  bool lastLoop_ = false;
  ScrollbarMode lastScrollbarMode_ = ScrollbarMode::WhenScrollable;

  bool isScrolling_ = false, isTweening_ = false;
  int snapCellIndex_ = 0, snapDataIndex_ = 0;
  bool isSnapping_ = false, savedInertia_ = false;
  float tweenElapsed_ = 0;
  engine::Coroutine tween_;
  int tweenGeneration_ = 0;
  bool tweenIsSnap_ = false;
  std::optional<PendingScrollTo> pendingScrollTo_;
  std::optional<engine::PointerEventData> drag_;
};

}  // namespace shell
