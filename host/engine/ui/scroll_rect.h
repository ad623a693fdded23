#pragma once
// ScrollRect: moves a content rect inside a view rect (the viewport, or the scroll rect's own
// rect when there is none) by dragging, the scroll wheel, code and scrollbars.
//
// Bounds are taken in the view rect's local space: the view bounds are its rect, the content
// bounds the box around the content's corners, grown to at least the view's size (toward the
// side away from the content's pivot). normalizedPosition per axis:
//   (view.min - content.min) / (content.size - view.size)        0 = left/bottom, 1 = right/top
// (when the content is not larger than the view: 1 if view.min > content.min, else 0).
// Writing it moves the content along that axis (when it moves by more than 0.01) and zeroes that
// axis's velocity; the change is reported by the next LateUpdate, like every other move.
//
// Movement types: Unrestricted (no limits), Elastic (the content may be pulled past an edge:
// while dragging by a rubber-band amount (1 - 1 / (|over| * 0.55 / viewSize + 1)) * viewSize,
// afterwards it springs back with SmoothDamp(elasticity, x3 while wheel-scrolling)), Clamped
// (never past an edge). Offsets under 0.001 count as none.
//
// Each LateUpdate (unscaled dt): while not dragging and the content is past an edge or moving,
// per axis: Elastic and past the edge -> spring (speeds under 1 become 0); else with inertia
// velocity *= decelerationRate^dt (under 1 becomes 0), position += velocity * dt; else
// velocity 0. Clamped then pulls the position back inside. While dragging with inertia,
// velocity = Lerp(velocity, moved / dt, dt * 10).
//
// onValueChanged(normalizedPosition) fires at most once a frame, in the scroll rect's
// LateUpdate (after that frame's inertia or spring step), when the content position or the
// view or content bounds differ from the state recorded after the last event: drags, wheel
// steps, motion, position writes, scrollbar moves and size changes made since then all show up
// as one event. The state is recorded again after the listeners ran, so a listener that moves
// the content raises no further event for that move. A post-layout rebuild also records the
// current state (a move made just before it, e.g. by a list that shifts its items and restarts
// the drag, is taken as seen).
// Scrollbars follow the position (size = visible part, value = normalized position) when the
// event fires and after layout, and set it when they are moved. Visibility: Permanent shows a
// bar while its axis is enabled; AutoHide shows it only while the content is larger than the
// view on its axis; AutoHideAndExpandViewport also gives the bar's room back to the viewport
// while the bar is hidden (the viewport, which must be a child of the scroll rect like the
// bars, is stretched over the scroll rect less the room of the shown bars: bar size + spacing).
//
// Drag handlers take the left button only and are virtual, so a derived scroll rect can route
// drags elsewhere or call them again to restart a drag from the current position.

#include "host/engine/core/object.h"
#include "host/engine/math/vector2.h"
#include "host/engine/ui/canvas_update_registry.h"
#include "host/engine/ui/corner_mapper.h"
#include "host/engine/ui/event_system.h"
#include "host/engine/ui/layout.h"
#include "host/engine/ui/unity_event.h"

namespace engine {

class Scrollbar;

class ScrollRect : public UIBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IEndDragHandler,
                   public IDragHandler,
                   public IScrollHandler,
                   public ICanvasElement,
                   public ILayoutElement,
                   public ILayoutGroup {
 public:
  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
  enum class ScrollbarVisibility { Permanent = 0, AutoHide = 1, AutoHideAndExpandViewport = 2 };

  ScrollRect() = default;
  ~ScrollRect() override;

  RectTransform* content() const { return content_.get(); }
  void setContent(RectTransform* c);
  bool horizontal() const { return horizontal_; }
  void setHorizontal(bool v) { horizontal_ = v; }
  bool vertical() const { return vertical_; }
  void setVertical(bool v) { vertical_ = v; }
  MovementType movementType() const { return movementType_; }
  void setMovementType(MovementType m) { movementType_ = m; }
  float elasticity() const { return elasticity_; }
  void setElasticity(float v) { elasticity_ = v; }
  bool inertia() const { return inertia_; }
  void setInertia(bool v) { inertia_ = v; }
  float decelerationRate() const { return decelerationRate_; }
  void setDecelerationRate(float v) { decelerationRate_ = v; }
  float scrollSensitivity() const { return scrollSensitivity_; }
  void setScrollSensitivity(float v) { scrollSensitivity_ = v; }
  RectTransform* viewport() const { return viewport_.get(); }
  void setViewport(RectTransform* v);

  Scrollbar* horizontalScrollbar() const { return horizontalScrollbar_.get(); }
  void setHorizontalScrollbar(Scrollbar* s);
  Scrollbar* verticalScrollbar() const { return verticalScrollbar_.get(); }
  void setVerticalScrollbar(Scrollbar* s);
  ScrollbarVisibility horizontalScrollbarVisibility() const { return hVisibility_; }
  void setHorizontalScrollbarVisibility(ScrollbarVisibility v);
  ScrollbarVisibility verticalScrollbarVisibility() const { return vVisibility_; }
  void setVerticalScrollbarVisibility(ScrollbarVisibility v);
  float horizontalScrollbarSpacing() const { return hSpacing_; }
  void setHorizontalScrollbarSpacing(float v);
  float verticalScrollbarSpacing() const { return vSpacing_; }
  void setVerticalScrollbarSpacing(float v);

  ScrollRectEvent& onValueChanged() { return onValueChanged_; }

  // The rect the content is seen through: the viewport, else this object's rect.
  // (Inline: the bounds are measured in it several times a frame.)
  RectTransform* viewRect() const {
    if (RectTransform* v = viewport_.get()) return v;
    return rectTransform();
  }

  Vector2 velocity() const { return velocity_; }
  void setVelocity(Vector2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = Vector2(); }

  Vector2 normalizedPosition();
  void setNormalizedPosition(Vector2 v);
  float horizontalNormalizedPosition();
  void setHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
  float verticalNormalizedPosition();
  void setVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }

  bool isDragging() const { return dragging_; }

  // Enabled, active and with a content.
  bool IsActive() const override;

  // Pointer handlers.
  virtual void OnInitializePotentialDrag(PointerEventData& eventData) override;
  virtual void OnBeginDrag(PointerEventData& eventData) override;
  virtual void OnDrag(PointerEventData& eventData) override;
  virtual void OnEndDrag(PointerEventData& eventData) override;
  void OnScroll(PointerEventData& eventData) override;

  // ICanvasElement: Prelayout caches the scrollbar layout data; PostLayout refreshes the
  // bounds and scrollbars and takes the current state as the last one seen.
  void Rebuild(CanvasUpdate executing) override;
  Transform* elementTransform() const override;
  bool IsElementDestroyed() const override { return destroyed(); }
  void LayoutComplete() override {}
  void GraphicUpdateComplete() override {}

  // ILayoutElement: reports nothing (all unset, priority -1).
  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}
  float minWidth() const override { return -1; }
  float preferredWidth() const override { return -1; }
  float flexibleWidth() const override { return -1; }
  float minHeight() const override { return -1; }
  float preferredHeight() const override { return -1; }
  float flexibleHeight() const override { return -1; }
  int layoutPriority() const override { return -1; }

  // ILayoutGroup: the viewport and scrollbar placement of AutoHideAndExpandViewport.
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;

  void LateUpdate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnRectTransformDimensionsChange() override;

 protected:
  virtual void SetNormalizedPosition(float value, int axis);
  // Moves the content (disabled axes keep their value).
  virtual void SetContentAnchoredPosition(Vector2 position);
  void UpdateBounds();
  void UpdatePrevData();
  void SetDirty();
  void SetDirtyCaching();

 private:
  struct Bounds {
    Vector2 min, max;
    Vector2 size() const { return max - min; }
    Vector2 center() const { return (min + max) * 0.5f; }
    // As the engine compares them: each corner within the vector tolerance.
    bool operator==(const Bounds& o) const { return min == o.min && max == o.max; }
    bool operator!=(const Bounds& o) const { return !(*this == o); }
  };
  Bounds GetBounds() const;
  Vector2 CalculateOffset(Vector2 delta) const;
  static float RubberDelta(float overStretching, float viewSize);
  void UpdateCachedData();
  void UpdateScrollbars(Vector2 offset);
  void UpdateScrollbarVisibility();
  void UpdateScrollbarLayout();
  bool hScrollingNeeded() const;
  bool vScrollingNeeded() const;
  void EnsureLayoutHasRebuilt();
  void HookScrollbar(int axis, bool on);

  Ref<RectTransform> content_;
  bool horizontal_ = true, vertical_ = true;
  MovementType movementType_ = MovementType::Elastic;
  float elasticity_ = 0.1f;
  bool inertia_ = true;
  float decelerationRate_ = 0.135f;
  float scrollSensitivity_ = 1.0f;
  Ref<RectTransform> viewport_;
  Ref<Scrollbar> horizontalScrollbar_, verticalScrollbar_;
  ScrollbarVisibility hVisibility_ = ScrollbarVisibility::Permanent, vVisibility_ = ScrollbarVisibility::Permanent;
  float hSpacing_ = 0, vSpacing_ = 0;
  ScrollRectEvent onValueChanged_;

  Vector2 pointerStartLocalCursor_;
  Vector2 contentStartPosition_;
  Bounds contentBounds_, viewBounds_;
  // The content's corners in the view's space (GetBounds) without recomputing unchanged matrices.
  mutable CornerMapper contentCorners_;
  Vector2 velocity_;
  bool dragging_ = false;
  bool scrolling_ = false;
  // The state recorded after the last event (and after layout): changes are measured against
  // it, and so is the velocity while dragging.
  Vector2 prevPosition_;
  Bounds prevContentBounds_, prevViewBounds_;
  bool hasRebuiltLayout_ = false;

  bool hSliderExpand_ = false, vSliderExpand_ = false;
  float hSliderHeight_ = 0, vSliderWidth_ = 0;
  bool laidOutHNeeded_ = false, laidOutVNeeded_ = false;
  Ref<RectTransform> hScrollbarRect_, vScrollbarRect_;
  Ref<Scrollbar> hookedH_, hookedV_;
  ListenerId hListener_ = 0, vListener_ = 0;
  Vector2 lastSize_{-1, -1};
};

}  // namespace engine
