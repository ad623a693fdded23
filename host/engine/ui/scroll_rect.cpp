/*
 * Moves a content rect inside a view rect in response to input, code and scrollbars, and reports
 * the result once per frame. Drag, wheel and position writes only shift the content and touch
 * velocity or flags; LateUpdate then applies spring or inertia, compares the outcome with the
 * recorded state and raises the event. Offsets, positions and bar sizes are all computed from the
 * shared view and content bounds, so these must be refreshed after a move and before they are
 * read. Layout runs as a separate path: cached scrollbar data, then viewport, then bars, then a
 * post-layout refresh that becomes the new baseline.
 */
#include "host/engine/ui/scroll_rect.h"

#include <cmath>
#include <limits>

#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/core/time.h"
#include "host/engine/math/mathf.h"
#include "host/engine/ui/canvas.h"
#include "host/engine/ui/rect_transform.h"
#include "host/engine/ui/selectable.h"

namespace engine {

namespace {
bool LeftButton(const PointerEventData& d) { return d.button == PointerEventData::InputButton::Left; }
// Compares exactly, unlike the tolerant Vector2 operators, so even a tiny leftover velocity or
// offset still counts as motion.
bool Same(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
RectTransform* RectOf(Scrollbar* s) { return s ? dynamic_cast<RectTransform*>(s->transform()) : nullptr; }
}  // namespace

ScrollRect::~ScrollRect() {
  // The registry and the scrollbar listeners refer to this object by plain pointer, so both links
  // are cut before it goes away.
  CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
  HookScrollbar(0, false);
  HookScrollbar(1, false);
}

// --- settings ---

void ScrollRect::setContent(RectTransform* c) {
  // Assigned before the dirty call because IsActive needs a content; passing null therefore
  // schedules nothing.
  content_ = c;
  SetDirtyCaching();
}
void ScrollRect::setViewport(RectTransform* v) {
  viewport_ = v;
  SetDirtyCaching();
}
void ScrollRect::setHorizontalScrollbar(Scrollbar* s) {
  // Unhook, assign, hook: the old bar must lose its listener before the new one is attached. While
  // disabled the hook is left to OnEnable.
  HookScrollbar(0, false);
  horizontalScrollbar_ = s;
  if (isActiveAndEnabled()) HookScrollbar(0, true);
  SetDirtyCaching();
}
void ScrollRect::setVerticalScrollbar(Scrollbar* s) {
  HookScrollbar(1, false);
  verticalScrollbar_ = s;
  if (isActiveAndEnabled()) HookScrollbar(1, true);
  SetDirtyCaching();
}
void ScrollRect::setHorizontalScrollbarVisibility(ScrollbarVisibility v) {
  // The expand flags are derived from the visibility mode, so the cached data has to be rebuilt
  // too, not just the layout.
  hVisibility_ = v;
  SetDirtyCaching();
}
void ScrollRect::setVerticalScrollbarVisibility(ScrollbarVisibility v) {
  vVisibility_ = v;
  SetDirtyCaching();
}
void ScrollRect::setHorizontalScrollbarSpacing(float v) {
  // Spacing is read straight from the field during layout, so a plain layout request is enough.
  hSpacing_ = v;
  SetDirty();
}
void ScrollRect::setVerticalScrollbarSpacing(float v) {
  vSpacing_ = v;
  SetDirty();
}

// Detaches the axis's current listener and, if asked, attaches a new one. The bar that was really
// hooked is remembered apart from the configured bar, so removal reaches the right object even
// after the setting has changed. The axis flag is sampled at hook time.
void ScrollRect::HookScrollbar(int axis, bool on) {
  Ref<Scrollbar>& hooked = axis == 0 ? hookedH_ : hookedV_;
  ListenerId& id = axis == 0 ? hListener_ : vListener_;
  if (Scrollbar* old = hooked.get()) old->onValueChanged().RemoveListener(id);
  hooked = nullptr;
  id = 0;
  if (!on) return;
  Scrollbar* bar = axis == 0 ? horizontalScrollbar_.get() : verticalScrollbar_.get();
  bool enabledAxis = axis == 0 ? horizontal_ : vertical_;
  if (!bar || !enabledAxis) return;
  // The captured this is valid only while hooked, which is why disabling and destruction both
  // unhook. The call is virtual, so a derived class sees bar moves as well.
  id = bar->onValueChanged().AddListener([this, axis](float v) { SetNormalizedPosition(v, axis); });
  hooked = bar;
}

Transform* ScrollRect::elementTransform() const { return transform(); }

// The drag and wheel handlers rely on this check to use content_ without a null test of their own.
bool ScrollRect::IsActive() const { return UIBehaviour::IsActive() && content_.get() != nullptr; }

void ScrollRect::SetDirty() {
  if (!IsActive()) return;
  LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void ScrollRect::SetDirtyCaching() {
  if (!IsActive()) return;
  // Registering this element makes its own Rebuild run, so the cache, the bounds, the bars and the
  // recorded state are refreshed around the layout that the next line requests.
  CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(this);
  LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

// --- lifecycle ---

void ScrollRect::OnEnable() {
  HookScrollbar(0, true);
  HookScrollbar(1, true);
  // Seeding the size keeps a later dimension callback with the same size from requesting another
  // layout.
  if (RectTransform* rt = rectTransform()) lastSize_ = rt->rect().size();
  CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(this);
  SetDirty();
}

void ScrollRect::OnDisable() {
  CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
  HookScrollbar(0, false);
  HookScrollbar(1, false);
  dragging_ = false;
  scrolling_ = false;
  // After re-enabling, the first position access that needs layout will force one again instead of
  // trusting old rects.
  hasRebuiltLayout_ = false;
  velocity_ = Vector2();
  // Marked directly because SetDirty drops the request when IsActive is false.
  LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void ScrollRect::OnRectTransformDimensionsChange() {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Vector2 size = rt->rect().size();
  if (Same(size, lastSize_)) return;
  lastSize_ = size;
  SetDirty();
}

void ScrollRect::EnsureLayoutHasRebuilt() {
  // Measuring before the first layout would use unsettled rects, so one is forced. The second test
  // avoids starting an update from inside a running rebuild.
  if (!hasRebuiltLayout_ && !CanvasUpdateRegistry::IsRebuildingLayout()) Canvas::ForceUpdateCanvases();
}

void ScrollRect::Rebuild(CanvasUpdate executing) {
  if (executing == CanvasUpdate::Prelayout) UpdateCachedData();
  if (executing == CanvasUpdate::PostLayout) {
    // Bounds come first because the bars and the recorded state are both taken from them.
    UpdateBounds();
    UpdateScrollbars(Vector2());
    UpdatePrevData();
    hasRebuiltLayout_ = true;
  }
}

// --- bounds ---

ScrollRect::Bounds ScrollRect::GetBounds() const {
  RectTransform* c = content_.get();
  RectTransform* view = viewRect();
  // A missing content or view gives a zero-sized box at the origin.
  if (!c || !view) return Bounds{};
  Vector3 corners[4];
  contentCorners_.Corners(c, view, corners);
  float inf = std::numeric_limits<float>::max();
  // Starting from inverted extremes lets the first corner replace both ends. Taking all four
  // corners also covers rotated content.
  Vector2 mn(inf, inf), mx(-inf, -inf);
  for (const Vector3& p : corners) {
    mn = Vector2::Min(mn, Vector2(p.x, p.y));
    mx = Vector2::Max(mx, Vector2(p.x, p.y));
  }
  return Bounds{mn, mx};
}

void ScrollRect::UpdateBounds() {
  RectTransform* view = viewRect();
  Rect vr = view ? view->rect() : Rect();
  viewBounds_ = Bounds{vr.min(), vr.max()};
  contentBounds_ = GetBounds();
  RectTransform* c = content_.get();
  if (!c) return;
  // Content smaller than the view is treated as the view's size, grown away from its pivot.
  Vector2 size = contentBounds_.size(), center = contentBounds_.center(), pivot = c->pivot();
  Vector2 excess = viewBounds_.size() - size;
  for (int a = 0; a < 2; ++a) {
    if (excess[a] > 0) {
      // The centre shifts so that the pivot side stays put. With a view of 0..100 and content at
      // 10..70 with pivot 0, the excess is 40, the centre goes from 40 to 60 and the box becomes
      // 10..110; with pivot 1 it becomes -30..70.
      center[a] -= excess[a] * (pivot[a] - 0.5f);
      size[a] = viewBounds_.size()[a];
    }
  }
  contentBounds_ = Bounds{center - size * 0.5f, center + size * 0.5f};
}

// Returns the correction that would bring the content back over the view if it first moved by
// delta. With a view of 0..100 and content of 0..300, a delta of 20 leaves a gap on the left and
// gives -20; a delta of -220 leaves the right edge at 80 and gives 20. Disabled axes stay at 0.
// After UpdateBounds the content is at least as large as the view, so gaps do not open on both
// sides at once.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset;
  if (movementType_ == MovementType::Unrestricted) return offset;
  Vector2 mn = contentBounds_.min, mx = contentBounds_.max;
  if (horizontal_) {
    mn.x += delta.x;
    mx.x += delta.x;
    float maxOffset = viewBounds_.max.x - mx.x;
    float minOffset = viewBounds_.min.x - mn.x;
    if (minOffset < -0.001f) offset.x = minOffset;
    else if (maxOffset > 0.001f) offset.x = maxOffset;
  }
  if (vertical_) {
    mn.y += delta.y;
    mx.y += delta.y;
    float maxOffset = viewBounds_.max.y - mx.y;
    float minOffset = viewBounds_.min.y - mn.y;
    if (maxOffset > 0.001f) offset.y = maxOffset;
    else if (minOffset < -0.001f) offset.y = minOffset;
  }
  return offset;
}

float ScrollRect::RubberDelta(float overStretching, float viewSize) {
  // A view without extent would divide by zero below.
  if (viewSize <= 0) return 0;
  // Resistance grows with distance and the result stays below viewSize. Pulling 100 past the edge
  // of a 100-wide view gives (1 - 1 / 1.55) * 100, about 35.5, with the sign of the input.
  return (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize * Mathf::Sign(overStretching);
}

// Reads the bounds as they stand without refreshing them. The 0.01 margin keeps rounding noise
// from making a bar appear.
bool ScrollRect::hScrollingNeeded() const { return contentBounds_.size().x > viewBounds_.size().x + 0.01f; }
bool ScrollRect::vScrollingNeeded() const { return contentBounds_.size().y > viewBounds_.size().y + 0.01f; }

// --- position ---

float ScrollRect::horizontalNormalizedPosition() {
  // Reading the position refreshes the shared bounds, so this getter is not const. A view of
  // 0..100 over content at -50..250 gives 50 / 200 = 0.25.
  UpdateBounds();
  float cs = contentBounds_.size().x, vs = viewBounds_.size().x;
  // Without hidden content there is no range to divide by, so the answer is one of the two ends.
  if (cs <= vs || Mathf::Approximately(cs, vs)) return viewBounds_.min.x > contentBounds_.min.x ? 1.0f : 0.0f;
  return (viewBounds_.min.x - contentBounds_.min.x) / (cs - vs);
}

float ScrollRect::verticalNormalizedPosition() {
  UpdateBounds();
  float cs = contentBounds_.size().y, vs = viewBounds_.size().y;
  if (cs <= vs || Mathf::Approximately(cs, vs)) return viewBounds_.min.y > contentBounds_.min.y ? 1.0f : 0.0f;
  return (viewBounds_.min.y - contentBounds_.min.y) / (cs - vs);
}

Vector2 ScrollRect::normalizedPosition() {
  float x = horizontalNormalizedPosition();
  return Vector2(x, verticalNormalizedPosition());
}

void ScrollRect::setNormalizedPosition(Vector2 v) {
  SetNormalizedPosition(v.x, 0);
  SetNormalizedPosition(v.y, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
  // A NaN or infinity would otherwise end up in the anchored position and spoil every later bounds
  // calculation.
  if (!std::isfinite(value)) {
    Debug::LogWarning("ScrollRect: a normalized position that is not a finite number is ignored");
    return;
  }
  RectTransform* c = content_.get();
  if (!c) return;
  EnsureLayoutHasRebuilt();
  UpdateBounds();
  float hidden = contentBounds_.size()[axis] - viewBounds_.size()[axis];
  // Inverse of the getters: the hidden length times the value is how far the content's low edge
  // lies before the view's. With 200 hidden and value 0.25, that edge belongs 50 below the view's
  // minimum.
  float contentMin = viewBounds_.min[axis] - value * hidden;
  Vector2 ap = c->anchoredPosition();
  // Only the difference between wanted and current edge is added, so the content's anchors and
  // pivot need not be known.
  float target = ap[axis] + contentMin - contentBounds_.min[axis];
  if (std::fabs(ap[axis] - target) > 0.01f) {
    ap[axis] = target;
    // Written directly rather than through SetContentAnchoredPosition, so the axis flags do not
    // block an explicit position.
    c->setAnchoredPosition(ap);
    // Otherwise inertia would carry the content away from the position just set.
    velocity_[axis] = 0;
    UpdateBounds();
  }
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  RectTransform* c = content_.get();
  if (!c) return;
  Vector2 cur = c->anchoredPosition();
  if (!horizontal_) position.x = cur.x;
  if (!vertical_) position.y = cur.y;
  if (position == cur) return;
  c->setAnchoredPosition(position);
  // Callers go on to read the bounds, which must describe the new place.
  UpdateBounds();
}

// Stores the baseline for change detection and drag velocity. The bounds are copied as they are,
// so callers refresh them first.
void ScrollRect::UpdatePrevData() {
  RectTransform* c = content_.get();
  prevPosition_ = c ? c->anchoredPosition() : Vector2();
  prevViewBounds_ = viewBounds_;
  prevContentBounds_ = contentBounds_;
}

// --- input ---

void ScrollRect::OnInitializePotentialDrag(PointerEventData& d) {
  if (!LeftButton(d)) return;
  // Pressing stops a coasting content at once, even if no drag follows.
  velocity_ = Vector2();
}

void ScrollRect::OnBeginDrag(PointerEventData& d) {
  if (!LeftButton(d) || !IsActive() || !viewRect()) return;
  UpdateBounds();
  // Cleared first so that a failed conversion does not leave the previous drag's start point.
  pointerStartLocalCursor_ = Vector2();
  RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), d.position, d.pressEventCamera(),
                                                           pointerStartLocalCursor_);
  // Cursor and content start are stored as a pair. OnDrag works from the total distance between
  // them, so limiting one step loses nothing for the next.
  contentStartPosition_ = content_->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnEndDrag(PointerEventData& d) {
  if (!LeftButton(d)) return;
  // The velocity is kept as LateUpdate last sampled it, which lets the content glide on after
  // release.
  dragging_ = false;
}

void ScrollRect::OnDrag(PointerEventData& d) {
  if (!dragging_ || !LeftButton(d) || !IsActive() || !viewRect()) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), d.position, d.pressEventCamera(), local))
    return;
  UpdateBounds();
  Vector2 position = contentStartPosition_ + (local - pointerStartLocalCursor_);
  // The bounds describe the current position, so the wanted position is passed as a difference
  // from it.
  Vector2 offset = CalculateOffset(position - content_->anchoredPosition());
  // This puts the content exactly on the edge. Elastic then lets it out again by the damped
  // amount: a pull of 100 past the edge of a 100-wide view has offset -100 and ends about 35.5
  // outside.
  position = position + offset;
  if (movementType_ == MovementType::Elastic) {
    if (offset.x != 0) position.x -= RubberDelta(offset.x, viewBounds_.size().x);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, viewBounds_.size().y);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnScroll(PointerEventData& d) {
  if (!IsActive()) return;
  EnsureLayoutHasRebuilt();
  UpdateBounds();
  Vector2 delta = d.scrollDelta;
  // Wheel down is positive; up is positive in the UI.
  delta.y *= -1;
  if (vertical_ && !horizontal_) {
    // With one axis enabled, the stronger wheel direction drives it, so a delta of (3, -1) scrolls
    // a vertical-only rect by 3.
    if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (horizontal_ && !vertical_) {
    if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  // Slows the elastic spring in the next LateUpdate, which also clears the flag.
  if (d.IsScrolling()) scrolling_ = true;
  Vector2 position = content_->anchoredPosition() + delta * scrollSensitivity_;
  // Only Clamped is limited here; Elastic may overshoot and is brought back by LateUpdate.
  if (movementType_ == MovementType::Clamped) position = position + CalculateOffset(position - content_->anchoredPosition());
  SetContentAnchoredPosition(position);
  UpdateBounds();
}

// --- per frame ---

void ScrollRect::LateUpdate() {
  RectTransform* c = content_.get();
  if (!c) return;
  EnsureLayoutHasRebuilt();
  UpdateBounds();
  float dt = Time::unscaledDeltaTime();
  Vector2 offset = CalculateOffset(Vector2());
  // With no elapsed time there is nothing to integrate, and the drag velocity would divide by
  // zero. Change detection further down still runs.
  if (dt > 0) {
    bool moving = !Same(offset, Vector2()) || !Same(velocity_, Vector2());
    if (!dragging_ && moving) {
      Vector2 cur = c->anchoredPosition();
      Vector2 position = cur;
      for (int axis = 0; axis < 2; ++axis) {
        if (movementType_ == MovementType::Elastic && offset[axis] != 0) {
          // Carries the axis velocity into the spring and back out, so a glide runs smoothly into
          // the return.
          float speed = velocity_[axis];
          float smoothTime = elasticity_;
          if (scrolling_) smoothTime *= 3.0f;
          position[axis] = Mathf::SmoothDamp(cur[axis], cur[axis] + offset[axis], speed, smoothTime, Mathf::Infinity, dt);
          if (std::fabs(speed) < 1) speed = 0;
          velocity_[axis] = speed;
        } else if (inertia_) {
          // Raising the rate to dt makes the decay independent of frame rate: at 0.135, one second
          // leaves 13.5% of the speed however many frames it took.
          velocity_[axis] *= std::pow(decelerationRate_, dt);
          if (std::fabs(velocity_[axis]) < 1) velocity_[axis] = 0;
          position[axis] += velocity_[axis] * dt;
        } else {
          velocity_[axis] = 0;
        }
      }
      if (movementType_ == MovementType::Clamped) {
        // Recomputed for the planned step, since the earlier offset described the position before
        // it.
        offset = CalculateOffset(position - cur);
        position = position + offset;
      }
      SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia_) {
      Vector2 newVelocity = (c->anchoredPosition() - prevPosition_) * (1.0f / dt);
      // Blending evens out jittery pointer samples; at dt 0.02 a frame takes one fifth of the new
      // speed.
      velocity_ = Vector2::Lerp(velocity_, newVelocity, dt * 10);
    }
  }
  if (viewBounds_ != prevViewBounds_ || contentBounds_ != prevContentBounds_ || c->anchoredPosition() != prevPosition_) {
    UpdateScrollbars(offset);
    // A listener may destroy this object or remove its content, so both are checked before any
    // member is touched again.
    Ref<ScrollRect> self(this);
    onValueChanged_.Invoke(normalizedPosition());
    if (!self || !content_) return;
    // A listener may have moved the content: that move belongs to this event, so the state is
    // recorded after the listeners (and the bars follow it).
    UpdateBounds();
    UpdateScrollbars(CalculateOffset(Vector2()));
    UpdatePrevData();
  }
  // A bar that expands the viewport needs a new layout when the need for it changed.
  if ((hSliderExpand_ && hScrollingNeeded() != laidOutHNeeded_) || (vSliderExpand_ && vScrollingNeeded() != laidOutVNeeded_))
    SetDirty();
  UpdateScrollbarVisibility();
  // The wheel flag lasts until the end of this update, so a later frame without wheel input
  // springs at normal speed.
  scrolling_ = false;
}

// --- scrollbars and layout ---

void ScrollRect::UpdateScrollbars(Vector2 offset) {
  if (Scrollbar* h = horizontalScrollbar_.get()) {
    float cs = contentBounds_.size().x;
    // The handle shrinks while the content is pulled past an edge: a view of 100 over 300 gives
    // 0.33, and an overshoot of 40 gives 60 / 300 = 0.2.
    h->setSize(cs > 0 ? Mathf::Clamp01((viewBounds_.size().x - std::fabs(offset.x)) / cs) : 1.0f);
    // Following the content must not feed back into the content.
    h->SetValueWithoutNotify(horizontalNormalizedPosition());
  }
  if (Scrollbar* v = verticalScrollbar_.get()) {
    float cs = contentBounds_.size().y;
    v->setSize(cs > 0 ? Mathf::Clamp01((viewBounds_.size().y - std::fabs(offset.y)) / cs) : 1.0f);
    v->SetValueWithoutNotify(verticalNormalizedPosition());
  }
}

void ScrollRect::UpdateScrollbarVisibility() {
  auto one = [](bool needed, bool axisEnabled, ScrollbarVisibility mode, Scrollbar* bar) {
    if (!bar || !bar->gameObject()) return;
    bool show = mode == ScrollbarVisibility::Permanent ? axisEnabled : needed;
    // SetActive is called only on a real change, since this runs every frame.
    if (bar->gameObject()->activeSelf() != show) bar->gameObject()->SetActive(show);
  };
  one(vScrollingNeeded(), vertical_, vVisibility_, verticalScrollbar_.get());
  one(hScrollingNeeded(), horizontal_, hVisibility_, horizontalScrollbar_.get());
}

void ScrollRect::UpdateCachedData() {
  hScrollbarRect_ = RectOf(horizontalScrollbar_.get());
  vScrollbarRect_ = RectOf(verticalScrollbar_.get());
  Transform* self = transform();
  RectTransform* view = viewRect();
  RectTransform* h = hScrollbarRect_.get();
  RectTransform* v = vScrollbarRect_.get();
  bool viewIsChild = view && view->parent() == self;
  bool hIsChild = !h || h->parent() == self;
  bool vIsChild = !v || v->parent() == self;
  // Placement writes anchors relative to the parent, so viewport and bars must share this object
  // as parent. An absent bar does not stand in the way, but without a viewport the view is this
  // object itself and expansion is off.
  bool allChildren = viewIsChild && hIsChild && vIsChild;
  hSliderExpand_ = allChildren && h && hVisibility_ == ScrollbarVisibility::AutoHideAndExpandViewport;
  vSliderExpand_ = allChildren && v && vVisibility_ == ScrollbarVisibility::AutoHideAndExpandViewport;
  hSliderHeight_ = h ? h->rect().height : 0.0f;
  vSliderWidth_ = v ? v->rect().width : 0.0f;
}

// Finds out which bars are needed and sizes the viewport to suit. The order matters, since each
// shown bar takes room that can make the other one necessary.
void ScrollRect::SetLayoutHorizontal() {
  UpdateCachedData();
  RectTransform* view = viewRect();
  if (!view) return;
  auto measure = [&] {
    Rect vr = view->rect();
    viewBounds_ = Bounds{vr.min(), vr.max()};
    contentBounds_ = GetBounds();
  };
  if (hSliderExpand_ || vSliderExpand_) {
    // Starts from the full area, so the need for bars is judged as if none were shown.
    view->setAnchorMin({0, 0});
    view->setAnchorMax({1, 1});
    view->setSizeDelta({0, 0});
    view->setAnchoredPosition({0, 0});
    if (content_) LayoutRebuilder::ForceRebuildLayoutImmediate(content_.get());
    measure();
  }
  if (vSliderExpand_ && vScrollingNeeded()) {
    // With stretched anchors a negative size delta is the room taken from the parent. The content
    // is laid out again because the narrower width may change its height.
    view->setSizeDelta({-(vSliderWidth_ + vSpacing_), view->sizeDelta().y});
    if (content_) LayoutRebuilder::ForceRebuildLayoutImmediate(content_.get());
    measure();
  }
  if (hSliderExpand_ && hScrollingNeeded()) {
    view->setSizeDelta({view->sizeDelta().x, -(hSliderHeight_ + hSpacing_)});
    measure();
  }
  // The horizontal bar may have cost the height that made the vertical one unnecessary. In a 100
  // by 100 area with content 120 by 95 and 20-thick bars without spacing, the height drops to 80,
  // so the vertical bar is now needed too.
  if (vSliderExpand_ && vScrollingNeeded() && view->sizeDelta().x == 0 && view->sizeDelta().y < 0)
    view->setSizeDelta({-(vSliderWidth_ + vSpacing_), view->sizeDelta().y});
  if (hSliderExpand_ || vSliderExpand_) measure();
  // LateUpdate compares these with the current need and requests a new layout when they differ.
  laidOutHNeeded_ = hScrollingNeeded();
  laidOutVNeeded_ = vScrollingNeeded();
}

void ScrollRect::SetLayoutVertical() {
  // The bars are placed with the bounds left by the horizontal pass, before they are measured
  // again.
  UpdateScrollbarLayout();
  RectTransform* view = viewRect();
  if (!view) return;
  Rect vr = view->rect();
  viewBounds_ = Bounds{vr.min(), vr.max()};
  contentBounds_ = GetBounds();
}

void ScrollRect::UpdateScrollbarLayout() {
  if (vSliderExpand_ && horizontalScrollbar_) {
    if (RectTransform* r = hScrollbarRect_.get()) {
      r->setAnchorMin({0, r->anchorMin().y});
      r->setAnchorMax({1, r->anchorMax().y});
      r->setAnchoredPosition({0, r->anchoredPosition().y});
      // The horizontal bar stops short of the vertical one so that they do not overlap in the
      // corner; without a vertical bar it spans the full width.
      r->setSizeDelta({vScrollingNeeded() ? -(vSliderWidth_ + vSpacing_) : 0.0f, r->sizeDelta().y});
    }
  }
  if (hSliderExpand_ && verticalScrollbar_) {
    if (RectTransform* r = vScrollbarRect_.get()) {
      r->setAnchorMin({r->anchorMin().x, 0});
      r->setAnchorMax({r->anchorMax().x, 1});
      r->setAnchoredPosition({r->anchoredPosition().x, 0});
      r->setSizeDelta({r->sizeDelta().x, hScrollingNeeded() ? -(hSliderHeight_ + hSpacing_) : 0.0f});
    }
  }
}

}  // namespace engine
