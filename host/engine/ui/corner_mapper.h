#pragma once
// CornerMapper: an item's world corners in a viewport's local space, as
// `view->InverseTransformPoint(corner)` over `item->GetWorldCorners()` gives them, with the same
// arithmetic in the same order (so the same bits), but without recomputing what did not change:
// the item's parent's world matrix and the viewport's inverse world matrix are kept with the
// local placement of every transform above them, and recomputed only when one of those differs
// (or the hierarchy above them changed). Scroll rects and recycled views ask for the corners of a
// content or of its items several times a frame; mostly only the content moves between frames.

#include <vector>

#include "host/engine/core/transform.h"
#include "host/engine/math/matrix4x4.h"
#include "host/engine/math/quaternion.h"
#include "host/engine/math/vector3.h"
#include "host/engine/ui/rect_transform.h"

namespace engine {

class CornerMapper {
 public:
  // The item's four world corners (0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right) in
  // the view's local space.
  void Corners(const RectTransform* item, const Transform* view, Vector3 out[4]) {
    item->GetLocalCorners(out);
    const Matrix4x4 local =
        Matrix4x4::TRS(item->localPosition(), item->localRotation(), item->localScale());
    const Transform* parent = item->parent();
    // Transform::localToWorldMatrix: the parent's world matrix times the local one.
    const Matrix4x4 world = parent ? parentChain_.WorldOf(parent) * local : local;
    const Matrix4x4& inverse = viewChain_.InverseWorldOf(view);
    for (int i = 0; i < 4; ++i) out[i] = inverse.MultiplyPoint3x4(world.MultiplyPoint(out[i]));
  }

 private:
  // The world matrix of one transform (and its inverse, on demand), kept with the placement of
  // the transform and of each ancestor it was computed from.
  class Chain {
   public:
    const Matrix4x4& WorldOf(const Transform* t) {
      if (!Current(t)) {
        Refill(t);
        world_ = t->localToWorldMatrix();
        inverseValid_ = false;
      }
      return world_;
    }
    const Matrix4x4& InverseWorldOf(const Transform* t) {
      // Transform::worldToLocalMatrix: the inverse of the world matrix, computed afresh.
      if (!Current(t)) {
        Refill(t);
        inverseValid_ = false;
      }
      if (!inverseValid_) {
        inverse_ = t->worldToLocalMatrix();
        inverseValid_ = true;
      }
      return inverse_;
    }

   private:
    struct Link {
      const Transform* transform;
      Vector3 position;
      Quaternion rotation;
      Vector3 scale;
    };
    static bool Same(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
    static bool Same(Quaternion a, Quaternion b) {
      return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }
    bool Current(const Transform* t) const {
      size_t i = 0;
      for (; t; t = t->parent(), ++i) {
        if (i >= links_.size()) return false;
        const Link& l = links_[i];
        if (l.transform != t || !Same(l.position, t->localPosition()) || !Same(l.rotation, t->localRotation()) ||
            !Same(l.scale, t->localScale()))
          return false;
      }
      return i == links_.size() && i > 0;
    }
    void Refill(const Transform* t) {
      links_.clear();
      for (; t; t = t->parent()) links_.push_back({t, t->localPosition(), t->localRotation(), t->localScale()});
    }

    std::vector<Link> links_;
    Matrix4x4 world_;
    Matrix4x4 inverse_;
    bool inverseValid_ = false;
  };

  Chain parentChain_;
  Chain viewChain_;
};

}  // namespace engine
