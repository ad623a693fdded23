#include "host/engine/ui/rect_transform.h"

#include <cmath>

#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/math/matrix4x4.h"
#include "host/engine/ui/interface_cast.h"
#include "host/engine/ui/ui_behaviour.h"
#include "host/engine/ui/ui_types.h"

namespace engine {

RectTransform::RectTransform() {
  RegisterUiTypes();  // clones and prefabs find the UI types by name
  ++layoutEpoch_;
  lastRect_ = rect();
}

RectTransform* RectTransform::parentRect() const {
  return AsRectTransform(parent());
}

Vector2 RectTransform::ParentSize() const {
  RectTransform* p = parentRect();
  return p ? p->rect().size() : Vector2();
}

Rect RectTransform::rect() const {
  const std::uint64_t epoch = LayoutEpoch();
  if (cachedEpoch_ != epoch) {
    cachedRect_ = RectFor(ParentSize());
    cachedEpoch_ = epoch;
  }
  return cachedRect_;
}

Rect RectTransform::ParentRect() const {
  RectTransform* p = parentRect();
  return p ? p->rect() : Rect();
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition_ - sizeDelta_ * pivot_; }
Vector2 RectTransform::offsetMax() const { return anchoredPosition_ + sizeDelta_ * (Vector2(1, 1) - pivot_); }

bool RectTransform::ReportNotFinite(Vector2 v, const char* what) const {
  Debug::LogError(std::string("RectTransform ") + what + " of \"" + name() + "\" must be finite; got " +
                  v.ToString() + " (ignored)");
  return false;
}

void RectTransform::setAnchorMin(Vector2 v) {
  if (!Finite(v, "anchorMin")) return;
  anchorMin_ = v;
  ++layoutEpoch_;
  Apply();
}
void RectTransform::setAnchorMax(Vector2 v) {
  if (!Finite(v, "anchorMax")) return;
  anchorMax_ = v;
  ++layoutEpoch_;
  Apply();
}
void RectTransform::setPivot(Vector2 v) {
  if (!Finite(v, "pivot")) return;
  pivot_ = v;
  ++layoutEpoch_;
  Apply();
}
void RectTransform::setAnchoredPosition(Vector2 v) {
  if (!Finite(v, "anchoredPosition")) return;
  anchoredPosition_ = v;
  Apply();
}
void RectTransform::setAnchoredPosition3D(Vector3 v) {
  if (!Finite(Vector2(v.x, v.y), "anchoredPosition3D") || !std::isfinite(v.z)) return;
  anchoredPosition_ = Vector2(v.x, v.y);
  Vector3 lp = localPosition();
  applying_ = true;
  setLocalPosition(Vector3(lp.x, lp.y, v.z));
  applying_ = false;
  Apply();
}
void RectTransform::setSizeDelta(Vector2 v) { WriteSizeDelta(v, false); }
void RectTransform::SetSizeDeltaKeepingParentRect(Vector2 v) { WriteSizeDelta(v, true); }
void RectTransform::WriteSizeDelta(Vector2 v, bool keepParentRect) {
  if (!Finite(v, "sizeDelta")) return;
  sizeDelta_ = v;
  RectTransform* p = keepParentRect ? parentRect() : nullptr;
  const bool parentCurrent = p && p->cachedEpoch_ == LayoutEpoch();
  ++layoutEpoch_;
  if (parentCurrent) p->cachedEpoch_ = LayoutEpoch();
  Apply();
}

void RectTransform::setOffsetMin(Vector2 v) {
  if (!Finite(v, "offsetMin")) return;
  Vector2 offset = v - offsetMin();
  sizeDelta_ -= offset;
  anchoredPosition_ += offset * (Vector2(1, 1) - pivot_);
  ++layoutEpoch_;
  Apply();
}
void RectTransform::setOffsetMax(Vector2 v) {
  if (!Finite(v, "offsetMax")) return;
  Vector2 offset = v - offsetMax();
  sizeDelta_ += offset;
  anchoredPosition_ += offset * pivot_;
  ++layoutEpoch_;
  Apply();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  if (!std::isfinite(size)) {
    Debug::LogError("RectTransform size of \"" + name() + "\" must be finite (ignored)");
    return;
  }
  int i = static_cast<int>(axis) == 1 ? 1 : 0;
  Vector2 parent = ParentSize();
  sizeDelta_[i] = size - parent[i] * (anchorMax_[i] - anchorMin_[i]);
  ++layoutEpoch_;
  Apply();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  if (!std::isfinite(inset) || !std::isfinite(size)) {
    Debug::LogError("RectTransform inset and size of \"" + name() + "\" must be finite (ignored)");
    return;
  }
  int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  bool end = edge == Edge::Top || edge == Edge::Right;
  float anchor = end ? 1.0f : 0.0f;
  anchorMin_[axis] = anchor;
  anchorMax_[axis] = anchor;
  sizeDelta_[axis] = size;
  anchoredPosition_[axis] = end ? -inset - size * (1 - pivot_[axis]) : inset + size * pivot_[axis];
  ++layoutEpoch_;
  Apply();
}

void RectTransform::GetLocalCorners(Vector3 corners[4]) const { GetLocalCornersInParentOfSize(ParentSize(), corners); }

void RectTransform::GetLocalCornersInParentOfSize(Vector2 parentSize, Vector3 corners[4]) const {
  Rect r = RectFor(parentSize);
  corners[0] = Vector3(r.xMin(), r.yMin(), 0);
  corners[1] = Vector3(r.xMin(), r.yMax(), 0);
  corners[2] = Vector3(r.xMax(), r.yMax(), 0);
  corners[3] = Vector3(r.xMax(), r.yMin(), 0);
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
  GetLocalCorners(corners);
  Matrix4x4 m = localToWorldMatrix();
  for (int i = 0; i < 4; ++i) corners[i] = m.MultiplyPoint(corners[i]);
}

std::vector<Vector3> RectTransform::GetLocalCorners() const {
  Vector3 c[4];
  GetLocalCorners(c);
  return {c[0], c[1], c[2], c[3]};
}

std::vector<Vector3> RectTransform::GetWorldCorners() const {
  Vector3 c[4];
  GetWorldCorners(c);
  return {c[0], c[1], c[2], c[3]};
}

void RectTransform::UpdatePlacement() { Apply(); }

void RectTransform::Apply(bool notifyChildren) { ApplyIn(ParentRect(), notifyChildren); }

void RectTransform::ApplyIn(const Rect& parent, bool notifyChildren) {
  // The parent's rect once: nothing below changes it.
  const unsigned stamp = ++applyCount_;
  NoteOwnLayoutChange();
  Vector2 parentSize = parent.size();
  Vector2 parentMin = parent.min();
  Vector2 ref = AnchorReference(parentSize, parentMin);
  Vector3 lp = localPosition();
  Vector3 want(ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, lp.z);
  bool moved = !(want.x == lp.x && want.y == lp.y);
  if (moved) {
    applying_ = true;
    setLocalPosition(want);
    applying_ = false;
  }
  lastLocal_ = localPosition();
  Rect now = RectFor(parentSize);
  bool resized = now != lastRect_;
  lastRect_ = now;
  if (resized && notifyChildren) {
    // Children whose place and rect come out as they stand (a content growing away from its
    // children's anchors) need nothing. Passing them over runs no code of anyone's, so the
    // children stay as they are until the first child that does change: the list is copied
    // from there on, since that child's listeners may change it.
    const std::vector<Transform*>& own = this->children();
    // parentSize and parentMin, read as pairs from the parent rect (which nothing here changes).
    const Floats2 size{parent.width, parent.height}, min{parent.x, parent.y};
    std::size_t first = 0;
    while (first < own.size()) {
      auto* rt = AsRectTransform(own[first]);
      if (rt && !rt->SettledIn(size, min)) break;
      ++first;
    }
    if (first < own.size()) {
      std::vector<Ref<Transform>> children(own.begin() + static_cast<std::ptrdiff_t>(first), own.end());
      for (auto& c : children) {
        auto* rt = AsRectTransform(c.get());
        if (!rt) continue;
        // Each child's parent rect is `now` while this rect was not re-applied since (by a
        // listener of an earlier child changing it or what is above it) and the child is still
        // here; else the child reads its parent's rect afresh.
        if (applyCount_ == stamp && rt->parent() == this) {
          if (!rt->SettledIn(size, min)) rt->ApplyIn(now);
        } else {
          rt->Apply();
        }
      }
    }
  }
  if (resized || moved) DimensionsChanged();
}

void RectTransform::DimensionsChanged() {
  if (!gameObject()) return;
  detail::NotifyUi(gameObject(), &UIBehaviour::OnRectTransformDimensionsChange, false);
  auto listeners = listeners_;
  for (auto& [id, fn] : listeners) fn(this);
}

void RectTransform::OnLocalPlacementChanged() {
  if (applying_) return;
  // Someone wrote localPosition (or rotation/scale): the anchored position follows it.
  const Rect parent = ParentRect();
  Vector2 parentSize = parent.size();
  Vector2 parentMin = parent.min();
  Vector2 ref = AnchorReference(parentSize, parentMin);
  Vector3 lp = localPosition();
  Vector2 ap(lp.x - ref.x, lp.y - ref.y);
  lastLocal_ = lp;
  if (!(ap.x == anchoredPosition_.x && ap.y == anchoredPosition_.y)) {
    anchoredPosition_ = ap;
    DimensionsChanged();
  }
}

void RectTransform::OnTransformParentChanged() {
  // Re-parenting that kept the local values keeps the anchored layout (anchors, anchored
  // position, size delta) under the new parent; re-parenting that kept the world placement
  // moved the local position, and the anchored position follows it. Either way the rect may
  // differ now: a parent placing its children reads it afresh (see ApplyIn).
  // (The layout epoch moved with the hierarchy before this is called: every rect read since
  // was read under the new parent, and nothing here changes a rect's size.)
  ++applyCount_;
  Vector3 lp = localPosition();
  if (lp.x == lastLocal_.x && lp.y == lastLocal_.y && lp.z == lastLocal_.z) {
    const Rect parent = ParentRect();
    if (SettledIn(Floats2{parent.width, parent.height}, Floats2{parent.x, parent.y})) {
      // Where the anchors put it already, at the size it had: what ApplyIn does then (it tells
      // no one), and the rect it comes out as is this rect's rect now (read from the parent's as
      // it is now, and nothing ran since).
      ++applyCount_;
      NoteOwnLayoutChange();
      lastLocal_ = lp;
      const Rect now = RectFor(parent.size());
      lastRect_ = now;
      cachedRect_ = now;
      cachedEpoch_ = LayoutEpoch();
      if (gameObject()) detail::NotifyUi(gameObject(), &UIBehaviour::OnTransformParentChanged, true);
      return;
    }
    ApplyIn(parent, false);
  } else {
    OnLocalPlacementChanged();
  }
  Rect now = rect();
  if (now != lastRect_) {
    lastRect_ = now;
    std::vector<Ref<Transform>> children(this->children().begin(), this->children().end());
    for (auto& c : children)
      if (auto* rt = dynamic_cast<RectTransform*>(c.get())) rt->Apply();
    DimensionsChanged();
  }
  if (gameObject()) detail::NotifyUi(gameObject(), &UIBehaviour::OnTransformParentChanged, true);
}

void RectTransform::CopyPlacementFrom(const Transform& other) {
  Transform::CopyPlacementFrom(other);
  if (auto* o = dynamic_cast<const RectTransform*>(&other)) {
    anchorMin_ = o->anchorMin_;
    anchorMax_ = o->anchorMax_;
    pivot_ = o->pivot_;
    anchoredPosition_ = o->anchoredPosition_;
    sizeDelta_ = o->sizeDelta_;
    ++layoutEpoch_;
    // The anchored layout is what a copy keeps: the next re-parenting keeps it too, and
    // children already attached follow this rect.
    lastLocal_ = localPosition();
    Apply();
  } else {
    ++layoutEpoch_;
    OnLocalPlacementChanged();
  }
}

int RectTransform::AddRectChangedListener(std::function<void(RectTransform*)> listener) {
  listeners_.emplace_back(++nextListener_, std::move(listener));
  return nextListener_;
}

void RectTransform::RemoveRectChangedListener(int id) {
  for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
    if (it->first == id) {
      listeners_.erase(it);
      return;
    }
}

// --- RectTransformUtility ---

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const Camera*, Vector3& worldPoint) {
  worldPoint = Vector3(screenPoint.x, screenPoint.y, 0);
  if (!rect) return false;
  // Ray from the screen point straight into the screen (+Z) against the rect's plane.
  Vector3 normal = rect->rotation() * Vector3(0, 0, -1);
  Vector3 origin(screenPoint.x, screenPoint.y, -1e6f);
  Vector3 dir(0, 0, 1);
  float denom = Vector3::Dot(normal, dir);
  if (std::fabs(denom) < 1e-6f) return false;
  float t = Vector3::Dot(rect->position() - origin, normal) / denom;
  worldPoint = origin + dir * t;
  return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector2& localPoint) {
  localPoint = Vector2();
  Vector3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
  Vector3 local = rect->InverseTransformPoint(world);
  localPoint = Vector2(local.x, local.y);
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                                        const Camera* camera) {
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
  Rect r = rect->rect();
  // Edges included, as the engine does.
  return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera*, Vector3 worldPoint) {
  return Vector2(worldPoint.x, worldPoint.y);
}

Vector2 RectTransformUtility::PixelAdjustPoint(Vector2 point, const Transform*, const Canvas*) { return point; }

}  // namespace engine
