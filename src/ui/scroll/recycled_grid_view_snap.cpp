// RecycledGridView: snapping to the nearest cell and the scroll bar hooks.
//
// Snap points are content-local (measured from the content's start corner, engine axes). With o
// the cell offset, s the item size, p the item snap pivot, W x H the viewport, q the viewport snap
// pivot and (cx, cy) a content position:
//   start corner   item point                                 viewport point
//   top-left       (o.x + s.x p.x, -o.y - s.y (1 - p.y))      (W q.x - cx, -cy - H (1 - q.y))
//   bottom-left    (o.x + s.x p.x, o.y + s.y p.y)             (W q.x - cx, H q.y - cy)
//   top-right      (-o.x - s.x (1 - p.x), -o.y - s.y (1-p.y)) (-cx - W (1 - q.x), -cy - H (1 - q.y))
//   bottom-right   (-o.x - s.x (1 - p.x), o.y + s.y p.y)      (-cx - W (1 - q.x), H q.y - cy)
// Moving the content by (viewport point - item point) brings the two together.
//
// States: None -> TargetSet (the nearest cell is shown, or SnapToCell) -> Moving (the glide's
// direction and length set; it moves in the same step) -> Finished (within SnapFinishThreshold,
// or CompleteSnap) -> None when the nearest cell changes. A drag, a pressed scroll bar, a fast
// scroll rect or content beyond its limits by more than 3 units cancels the glide. A forced glide
// keeps its target while the nearest cell changes under it.

#include <cmath>
#include <limits>

#include "host/engine/core/time.h"
#include "host/engine/math/mathf.h"
#include "host/engine/ui/selectable.h"
#include "src/ui/scroll/recycled_grid_view.h"
#include "src/ui/scroll/scroll_item_event_listener.h"

namespace shell {

using engine::Mathf;
using engine::Vector2;

void RecycledGridView::SetSnapEnabled(bool on) {
  snapEnabled_ = on;
  // Set after InitGrid, the scroll bars need their listeners now.
  if (on && initialized_) AttachScrollbarListeners();
}

void RecycledGridView::SnapToCell(int row, int column) {
  SnapInfo.TargetCell = GridCellIndex(std::max(row, 0), std::max(column, 0));
  SnapInfo.Status = GridSnapStatus::TargetSet;
  SnapInfo.IsForced = true;
}

void RecycledGridView::RequestSnapCheck() { SnapCheckFrames = std::max(SnapCheckFrames, 1); }

void RecycledGridView::CompleteSnap() {
  if (!RequireInit("CompleteSnap")) return;
  AdvanceSnap(true);
}

Vector2 RecycledGridView::GetItemSnapPoint(int row, int column) const {
  const Vector2 o = GetCellOffset(row, column);
  const Vector2 s = ItemSize;
  const Vector2 p = ItemSnapPivot;
  switch (Arrangement) {
    case GridArrangement::TopLeftToBottomRight: return {o.x + s.x * p.x, -o.y - s.y * (1 - p.y)};
    case GridArrangement::BottomLeftToTopRight: return {o.x + s.x * p.x, o.y + s.y * p.y};
    case GridArrangement::TopRightToBottomLeft: return {-o.x - s.x * (1 - p.x), -o.y - s.y * (1 - p.y)};
    case GridArrangement::BottomRightToTopLeft: return {-o.x - s.x * (1 - p.x), o.y + s.y * p.y};
  }
  return {0, 0};
}

Vector2 RecycledGridView::GetViewportSnapPoint(float cx, float cy) const {
  const float w = ViewWidth(), h = ViewHeight();
  const Vector2 q = ViewportSnapPivot;
  switch (Arrangement) {
    case GridArrangement::TopLeftToBottomRight: return {w * q.x - cx, -cy - h * (1 - q.y)};
    case GridArrangement::BottomLeftToTopRight: return {w * q.x - cx, h * q.y - cy};
    case GridArrangement::TopRightToBottomLeft: return {-cx - w * (1 - q.x), -cy - h * (1 - q.y)};
    case GridArrangement::BottomRightToTopLeft: return {-cx - w * (1 - q.x), h * q.y - cy};
  }
  return {0, 0};
}

GridCellIndex RecycledGridView::FindNearestCell(float x, float y) const {
  const GridCellIndex c = CellAtDistance(x, y);
  GridCellIndex best(-1, -1);
  float smallest = std::numeric_limits<float>::max();
  const Vector2 point(x, y);
  for (int row = c.Row - 1; row <= c.Row + 1; ++row) {
    if (row < 0 || row >= rows_) continue;
    for (int column = c.Column - 1; column <= c.Column + 1; ++column) {
      if (column < 0 || column >= columns_) continue;
      const float d = (GetItemSnapPoint(row, column) - point).sqrMagnitude();
      if (d < smallest) {
        best = GridCellIndex(row, column);
        smallest = d;
      }
    }
  }
  return best;
}

void RecycledGridView::UpdateNearestCell(bool forceEvent) {
  if (!snapEnabled_ || shownGroups_.empty() || !CanContentMove()) return;
  engine::RectTransform* content = content_.get();
  const Vector2 p = ClampPosition(content->anchoredPosition());
  const bool changed = p.x != LastPosition.x || p.y != LastPosition.y;
  LastPosition = engine::Vector3(p.x, p.y, 0);
  if (!changed) {
    if (SnapCheckFrames <= 0) return;
    --SnapCheckFrames;
  }
  const Vector2 v = GetViewportSnapPoint(p.x, p.y);
  const GridCellIndex n = FindNearestCell(v.x, v.y);
  if (n.Row < 0) {
    nearestCell_ = GridCellIndex(-1, -1);
    return;
  }
  const GridCellIndex old = nearestCell_;
  nearestCell_ = n;
  if ((forceEvent || n != old) && NearestChangedHandler) NearestChangedHandler(this);
}

bool RecycledGridView::CanSnap() const {
  if (isDragging_) return false;
  if (ScrollItemEventListener* l = verticalBarListener_.get(); l && l->IsPressed()) return false;
  if (ScrollItemEventListener* l = horizontalBarListener_.get(); l && l->IsPressed()) return false;
  if (!CanContentMove()) return false;
  engine::ScrollRect* sr = scrollRect_.get();
  const Vector2 velocity = sr->velocity();
  if (std::fabs(velocity.x) > SnapVelocityThreshold || std::fabs(velocity.y) > SnapVelocityThreshold) return false;
  const Vector2 p = content_->anchoredPosition();
  const Vector2 c = ClampPosition(p);
  if (std::fabs(p.x - c.x) > 3 || std::fabs(p.y - c.y) > 3) return false;
  return true;
}

void RecycledGridView::BeginSnapMove(int row, int column) {
  engine::ScrollRect* sr = scrollRect_.get();
  engine::RectTransform* content = content_.get();
  if (!sr || !content) return;
  const Vector2 c = GetItemSnapPoint(row, column);
  const Vector2 p = ClampPosition(content->anchoredPosition());
  Vector2 delta = GetViewportSnapPoint(p.x, p.y) - c;
  if (!sr->horizontal()) delta.x = 0;
  if (!sr->vertical()) delta.y = 0;
  SnapInfo.TargetDistance = delta.magnitude();
  SnapInfo.MovedDistance = 0;
  SnapInfo.Direction = delta.normalized();
}

void RecycledGridView::UpdateSnapTarget() {
  GridSnapInfo& s = SnapInfo;
  if (shownGroups_.empty()) {
    ClearSnap();
    return;
  }
  if (s.Status == GridSnapStatus::Finished) {
    if (s.TargetCell == nearestCell_) return;
    s.Status = GridSnapStatus::None;
  }
  if (s.Status == GridSnapStatus::Moving) {
    if (s.TargetCell == nearestCell_) return;
    // A forced glide is not redirected.
    if (s.IsForced) return;
    s.Status = GridSnapStatus::None;
  }
  if (s.Status == GridSnapStatus::None) {
    if (!GetShownItemByCell(nearestCell_.Row, nearestCell_.Column)) return;
    s.TargetCell = nearestCell_;
    s.Status = GridSnapStatus::TargetSet;
    s.IsForced = false;
  }
  if (s.Status == GridSnapStatus::TargetSet) {
    // A forced target must be shown.
    if (!GetShownItemByCell(s.TargetCell.Row, s.TargetCell.Column)) {
      ClearSnap();
      return;
    }
    BeginSnapMove(s.TargetCell.Row, s.TargetCell.Column);
    s.Status = GridSnapStatus::Moving;
  }
}

void RecycledGridView::AdvanceSnap(bool finishNow) {
  if (!snapEnabled_ || !initialized_) return;
  engine::ScrollRect* sr = scrollRect_.get();
  engine::RectTransform* content = content_.get();
  if (!sr || !content) return;
  UpdateNearestCell(false);
  const Vector2 pos = content->anchoredPosition();
  if (!CanSnap()) {
    ClearSnap();
    return;
  }
  UpdateSnapTarget();
  GridSnapInfo& s = SnapInfo;
  if (s.Status != GridSnapStatus::Moving) return;
  const Vector2 velocity = sr->velocity();
  if (std::fabs(velocity.x) + std::fabs(velocity.y) > 0) sr->StopMovement();
  const float old = s.MovedDistance;
  s.MovedDistance = Mathf::SmoothDamp(old, s.TargetDistance, SnapVelocity, SnapSmoothTime,
                                      std::numeric_limits<float>::infinity(), engine::Time::deltaTime());
  Vector2 next;
  bool finished = false;
  if (!finishNow && std::fabs(s.TargetDistance - s.MovedDistance) >= SnapFinishThreshold) {
    next = pos + s.Direction * (s.MovedDistance - old);
  } else {
    next = pos + s.Direction * (s.TargetDistance - old);
    s.Status = GridSnapStatus::Finished;
    finished = true;
  }
  const Vector2 clamped = ClampPosition(next);
  content->setAnchoredPosition3D(engine::Vector3(clamped.x, clamped.y, 0));
  // The cell reported is the one the glide went to (a forced glide's target may not be the
  // nearest cell); the handler sees the content at its final place.
  if (finished && SnapFinishedHandler) {
    if (RecycledGridItem* item = GetShownItemByCell(s.TargetCell.Row, s.TargetCell.Column))
      SnapFinishedHandler(this, item);
  }
}

// ---------------------------------------------------------------------------------------------
// Scroll bars.

void RecycledGridView::AttachScrollbarListeners() {
  if (!snapEnabled_) return;
  verticalBarListener_ = nullptr;
  horizontalBarListener_ = nullptr;
  engine::ScrollRect* sr = scrollRect_.get();
  if (!sr) return;
  engine::Ref<RecycledGridView> self(this);
  auto hook = [&](engine::Scrollbar* bar) -> ScrollItemEventListener* {
    if (!bar || !bar->gameObject()) return nullptr;
    ScrollItemEventListener* l = ScrollItemEventListener::GetOrAdd(bar->gameObject());
    if (!l) return nullptr;
    l->SetPointerUpHandler([self](engine::GameObject* go) {
      if (RecycledGridView* v = self.get()) v->HandleScrollbarUp(go);
    });
    l->SetPointerDownHandler([self](engine::GameObject* go) {
      if (RecycledGridView* v = self.get()) v->HandleScrollbarDown(go);
    });
    return l;
  };
  if (sr->vertical()) verticalBarListener_ = hook(sr->verticalScrollbar());
  if (sr->horizontal()) horizontalBarListener_ = hook(sr->horizontalScrollbar());
}

void RecycledGridView::HandleScrollbarDown(engine::GameObject*) { ClearSnap(); }

void RecycledGridView::HandleScrollbarUp(engine::GameObject*) { RequestSnapCheck(); }

ScrollItemEventListener* RecycledGridView::VerticalBarListener() const { return verticalBarListener_.get(); }

ScrollItemEventListener* RecycledGridView::HorizontalBarListener() const { return horizontalBarListener_.get(); }

}  // namespace shell
