#pragma once
// RectTransform: a Transform with a rectangle, placed relative to its parent's rectangle by
// anchors, a pivot, an anchored position and a size delta.
//
//   parent size P (zero without a parent RectTransform: the rect is then sizeDelta alone)
//   rect size   S = (anchorMax - anchorMin) * P + sizeDelta
//   rect        (-pivot * S, S)                     (in this transform's local space)
//   localPosition.xy = parentRect.min + P * (anchorMin + (anchorMax - anchorMin) * pivot)
//                      + anchoredPosition
//   offsetMin = anchoredPosition - sizeDelta * pivot, offsetMax = anchoredPosition + sizeDelta * (1 - pivot)
//
// Every write keeps all values consistent at once, children included. Writing localPosition
// moves anchoredPosition. SetParent(p, false) keeps the anchored layout; SetParent(p, true) keeps
// the world position (the anchored position follows). NaN or infinite values are refused with
// an error log.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <typeinfo>
#include <vector>

#include "host/engine/core/transform.h"
#include "host/engine/math/rect.h"
#include "host/engine/math/vector2.h"
#include "host/engine/math/vector3.h"
#include "host/engine/ui/interface_cast.h"

namespace engine {

class RectTransform : public Transform {
 public:
  enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };
  enum class Axis { Horizontal = 0, Vertical = 1 };

  RectTransform();

  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 anchoredPosition() const { return anchoredPosition_; }
  Vector3 anchoredPosition3D() const { return {anchoredPosition_.x, anchoredPosition_.y, localPosition().z}; }
  Vector2 sizeDelta() const { return sizeDelta_; }
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  Rect rect() const;
  // rect() for a parent rect of that size (what rect() computes from the parent's rect), for
  // callers that read many children of one parent.
  Rect RectInParentOfSize(Vector2 parentSize) const { return RectFor(parentSize); }

  void setAnchorMin(Vector2 v);
  void setAnchorMax(Vector2 v);
  void setPivot(Vector2 v);
  void setAnchoredPosition(Vector2 v);
  void setAnchoredPosition3D(Vector3 v);
  void setSizeDelta(Vector2 v);
  void setOffsetMin(Vector2 v);
  void setOffsetMax(Vector2 v);

  // setSizeDelta as a layout group writes it to a child it places: the group's rect is read
  // again right after each write (to place the child), and a child's size is no part of its
  // parent's rect, so the parent's rect as last read stays in use.
  void SetSizeDeltaKeepingParentRect(Vector2 v);

  void SetSizeWithCurrentAnchors(Axis axis, float size);
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  // Corners in the order bottom-left, top-left, top-right, bottom-right.
  void GetLocalCorners(Vector3 corners[4]) const;
  // GetLocalCorners for a parent rect of that size (what GetLocalCorners computes from the
  // parent's rect), for callers that read many children of one parent.
  void GetLocalCornersInParentOfSize(Vector2 parentSize, Vector3 corners[4]) const;
  void GetWorldCorners(Vector3 corners[4]) const;
  std::vector<Vector3> GetLocalCorners() const;
  std::vector<Vector3> GetWorldCorners() const;

  // The parent's RectTransform, or null.
  RectTransform* parentRect() const;
  // Re-applies the placement (after the parent's rect changed). Called automatically.
  void UpdatePlacement();

  // Counts the changes of any rect's layout (anchors, pivot, size delta, parent): while it reads
  // the same, every rect() gives what it gave (a rect's size depends on its parent's).
  static std::uint64_t LayoutEpoch() { return layoutEpoch_ + HierarchyEpoch(); }
  // A rect's LocalStamp (see Transform) moves on every placement of it (a write of its anchors,
  // pivot, anchored position or size delta, or its parent's rect changing what it comes out
  // as), besides the changes of its local position, rotation, scale and parent.

  // Registered listeners hear about changes of this rect's size or position in its parent
  // (after the change). Returns an id for RemoveRectChangedListener.
  int AddRectChangedListener(std::function<void(RectTransform*)> listener);
  void RemoveRectChangedListener(int id);

 protected:
  void OnTransformParentChanged() override;
  void OnLocalPlacementChanged() override;
  void CopyPlacementFrom(const Transform& other) override;

 private:
  // Whether both are finite numbers; else logs that the value of `what` is ignored.
  bool Finite(Vector2 v, const char* what) const {
    return (std::isfinite(v.x) && std::isfinite(v.y)) || ReportNotFinite(v, what);
  }
  bool ReportNotFinite(Vector2 v, const char* what) const;
  // setSizeDelta, and with keepParentRect what SetSizeDeltaKeepingParentRect adds to it.
  void WriteSizeDelta(Vector2 v, bool keepParentRect);
  void Apply(bool notifyChildren = true);
  // Apply for a parent rect already read (what ParentRect() gives now).
  void ApplyIn(const Rect& parent, bool notifyChildren = true);
  void DimensionsChanged();
  // Whether ApplyIn for a parent rect of that size and corner would leave this rect as it is:
  // its local position where the anchors put it and its rect unchanged.
  // A parent placing many children asks this of each: both axes are worked out side by side,
  // each with the operations of AnchorReference and RectFor on the same values (so the same
  // numbers), and compared the same way.
  using Floats2 = float __attribute__((vector_size(8)));
  using Masks2 = std::int32_t __attribute__((vector_size(8)));
  // size and min: the parent rect's width and height, and its x and y.
  bool SettledIn(Floats2 size, Floats2 min) const {
    const Floats2 lo = Pair(anchorMin_), pivot = Pair(pivot_), span = Pair(anchorMax_) - lo;
    const Floats2 rectSize = span * size + Pair(sizeDelta_);
    const Vector3 lp = localPosition();
    const Floats2 at = Pair(lp);
    const Masks2 same = ((min + size * (lo + span * pivot)) + Pair(anchoredPosition_) == at) & (at == Pair(lastLocal_)) &
                        (-pivot * rectSize == Pair(lastRect_)) & (rectSize == Floats2{lastRect_.width, lastRect_.height});
    std::uint64_t all;
    std::memcpy(&all, &same, sizeof all);
    return all == ~std::uint64_t{0} && lp.z == lastLocal_.z;
  }
  // The first two floats of v (x and y; a rect's x and y).
  template <class T>
  static Floats2 Pair(const T& v) {
    static_assert(sizeof(T) >= sizeof(Floats2));
    Floats2 r;
    std::memcpy(&r, &v, sizeof r);
    return r;
  }
  // Where the anchors put the pivot in a parent rect of that size and corner (the local position
  // without the anchored position).
  Vector2 AnchorReference(Vector2 parentSize, Vector2 parentMin) const {
    return parentMin + parentSize * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
  }
  Vector2 ParentSize() const;
  // rect() for a parent of that size (what rect() computes from ParentSize()).
  Rect RectFor(Vector2 parentSize) const {
    const Vector2 size = (anchorMax_ - anchorMin_) * parentSize + sizeDelta_;
    return Rect(-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y);
  }
  // The parent's rect, or an empty one at the origin without a parent rect.
  Rect ParentRect() const;

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchoredPosition_{0, 0};
  Vector2 sizeDelta_{100, 100};
  bool applying_ = false;
  // Counts the placements of this rect (Apply) and its changes of parent, so that one can tell
  // whether a listener re-applied or moved it meanwhile.
  unsigned applyCount_ = 0;
  Rect lastRect_;
  // rect() as of the layout epoch beside it: a rect's size hangs on every rect above it, so
  // reading it afresh walks up to the root.
  mutable Rect cachedRect_;
  mutable std::uint64_t cachedEpoch_ = ~std::uint64_t{0};
  Vector3 lastLocal_{0, 0, 0};
  std::vector<std::pair<int, std::function<void(RectTransform*)>>> listeners_;
  int nextListener_ = 0;
  static inline std::uint64_t layoutEpoch_ = 0;
};

class Camera;

// Screen-space helpers. A null camera (overlay canvases) maps screen coordinates to world
// coordinates one to one; a camera that is given is used through the same mapping here (this
// engine renders no cameras for UI).
struct RectTransformUtility {
  // The screen point as a point in the rect's local plane; false when the plane cannot be hit
  // (the rect is edge-on). `localPoint` is written in both cases.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                 const Camera* camera, Vector2& localPoint);
  static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                 const Camera* camera, Vector3& worldPoint);
  static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                           const Camera* camera = nullptr);
  static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 worldPoint);
  static Vector2 PixelAdjustPoint(Vector2 point, const Transform* elementTransform, const class Canvas* canvas);
};

// The transform as a RectTransform, or null; the common case (exactly a RectTransform) is told
// by its type alone.
inline RectTransform* AsRectTransform(Transform* t) {
  if (t && &typeid(*t) == &typeid(RectTransform)) return static_cast<RectTransform*>(t);
  return InterfaceCast<RectTransform>(t);
}

}  // namespace engine
