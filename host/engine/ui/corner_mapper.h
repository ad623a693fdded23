#pragma once
// CornerMapper: an item's world corners in a viewport's local space, as
// `view->InverseTransformPoint(corner)` over `item->GetWorldCorners()` gives them, with the same
// arithmetic in the same order (so the same bits), but without recomputing what did not change:
// the world matrix of every transform above the item and the viewport's inverse world matrix are
// kept with the local placement of each of those transforms, and only the part of a chain below
// a transform whose placement differs (or the whole chain, when the hierarchy above changed) is
// recomputed. Scroll rects and recycled views ask for the corners of a content or of its items
// several times a frame; mostly only the content moves between frames, so one matrix product is
// redone.
//
// Where every transform involved is only translated (no rotation, a scale of one, as UI
// hierarchies mostly are), each matrix product reduces to one addition per coordinate, all the
// other terms being exact zeros and ones; the world matrices and the corners are then computed by
// those additions alone, which gives the same values as the full products (a zero may come out
// with the other sign, as the full products' zero terms can give either).

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "host/engine/core/transform.h"
#include "host/engine/math/matrix4x4.h"
#include "host/engine/math/quaternion.h"
#include "host/engine/math/vector3.h"
#include "host/engine/ui/rect_transform.h"

namespace engine {

class CornerMapper {
 public:
  // No rotation and a scale of one, exactly: TRS gives the identity with a translation (what
  // the mapper counts as only translated; code that repeats its plain sums must test the same).
  static bool Plain(Quaternion r, Vector3 s) {
    return r.x == 0 && r.y == 0 && r.z == 0 && r.w == 1 && s.x == 1 && s.y == 1 && s.z == 1;
  }

  // The item's four world corners (0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right) in
  // the view's local space.
  void Corners(const RectTransform* item, const Transform* view, Vector3 out[4]) {
    item->GetLocalCorners(out);
    const Matrix4x4& inverse = viewChain_.InverseWorldOf(view);
    const Transform* parent = item->parent();
    if (!parent) {
      Map(item, nullptr, false, inverse, viewChain_.InversePlain(), out);
      return;
    }
    const Matrix4x4& world = parentChain_.WorldOf(parent);
    Map(item, &world, parentChain_.Plain(), inverse, viewChain_.InversePlain(), out);
  }

  // Two coordinates of the item's corners in the view's space: along y (`vertical`) corner 0's
  // and corner 1's (bottom and top), else corner 1's and corner 2's x (left and right).
  void Edges(const RectTransform* item, const Transform* view, bool vertical, float& low, float& high) {
    Vector3 c[4];
    Corners(item, view, c);
    EdgesOf(c, vertical, low, high);
  }
  // Those two coordinates of four corners.
  static void EdgesOf(const Vector3 c[4], bool vertical, float& low, float& high) {
    low = vertical ? c[0].y : c[1].x;
    high = vertical ? c[1].y : c[2].x;
  }

  // Corners of several children of one parent, the chains and the parent's rect read once: valid
  // while nothing moves, resizes or re-parents the parent, the view or what is above them (the
  // children themselves are read at each call), which Current tells. A child of another parent is
  // mapped as Corners maps it.
  class Children {
   public:
    // `previous`: an earlier batch whose parent's size is taken over while no rect's layout
    // changed since it was read (moves alone leave every rect as it was).
    Children(CornerMapper& mapper, const RectTransform* parent, const Transform* view,
             const Children* previous = nullptr)
        : mapper_(mapper), parent_(parent), view_(view) {
      Read(previous && previous->parent_ == parent && previous->layoutEpoch_ == RectTransform::LayoutEpoch()
               ? &previous->parentSize_
               : nullptr);
    }
    // The batch kept in `slot` for that parent and view: made, or made again when it is not
    // current.
    static const Children& Keep(std::optional<Children>& slot, CornerMapper& mapper, const RectTransform* parent,
                                const Transform* view) {
      if (!slot)
        slot.emplace(mapper, parent, view);
      else if (!slot->Current(parent, view))
        slot->Remake(parent, view);
      return *slot;
    }
    // Makes this batch again for that parent and view (as a new one with this as `previous`).
    void Remake(const RectTransform* parent, const Transform* view) {
      const bool sameLayout = parent == parent_ && layoutEpoch_ == RectTransform::LayoutEpoch();
      if (parent == parent_ && view == view_ && FollowParent(sameLayout)) return;
      parent_ = parent;
      view_ = view;
      const Vector2 size = parentSize_;
      Read(sameLayout ? &size : nullptr);
    }
    // Whether this batch is for that parent and view and still valid: no transform was moved,
    // resized or re-parented since it was made.
    bool Current(const RectTransform* parent, const Transform* view) const {
      return parent == parent_ && view == view_ && epoch_ == Transform::PlacementEpoch();
    }
    void Corners(const RectTransform* item, Vector3 out[4]) const {
      if (item->parent() != parent_) {
        mapper_.Corners(item, view_, out);
        return;
      }
      item->GetLocalCornersInParentOfSize(parentSize_, out);
      Map(item, &parentWorld_, parentPlain_, inverse_, inversePlain_, out);
    }
    // The two coordinates CornerMapper::Edges gives, without working out the others where the
    // item is only translated.
    void Edges(const RectTransform* item, bool vertical, float& low, float& high) const {
      if (PlainEdges(item, vertical, low, high)) return;
      Vector3 c[4];
      Corners(item, c);
      EdgesOf(c, vertical, low, high);
    }
    // Those two coordinates where the item is a child of the parent and it and both chains are
    // only translated (then corners 0 and 3, and 1 and 2, share them along y; 0 and 1, and 2 and
    // 3, along x); false, and nothing written, otherwise.
    bool PlainEdges(const RectTransform* item, bool vertical, float& low, float& high) const {
      if (item->parent() != parent_ || !inversePlain_ || !parentPlain_ ||
          !Plain(item->localRotation(), item->localScale()))
        return false;
      // Map's plain case for the two coordinates.
      const Rect r = item->RectInParentOfSize(parentSize_);
      const Vector3 lp = item->localPosition();
      if (vertical) {
        const float t = lp.y + parentWorld_.m13;
        low = (r.yMin() + t) + inverse_.m13;
        high = (r.yMax() + t) + inverse_.m13;
      } else {
        const float t = lp.x + parentWorld_.m03;
        low = (r.xMin() + t) + inverse_.m03;
        high = (r.xMax() + t) + inverse_.m03;
      }
      return true;
    }
    // Where both chains are only translated: what PlainEdges adds to a child's local x and y
    // (the parent's world translation) and then to each edge (the view's inverse translation);
    // false, and nothing written, otherwise. They hold while neither the parent nor the view
    // nor anything above them moves or is re-parented.
    bool PlainOffsets(Vector2& parentOffset, Vector2& viewOffset) const {
      if (!inversePlain_ || !parentPlain_) return false;
      parentOffset = Vector2(parentWorld_.m03, parentWorld_.m13);
      viewOffset = Vector2(inverse_.m03, inverse_.m13);
      return true;
    }
    // item->rect(), the parent's size read once for the batch's children.
    Rect RectOf(const RectTransform* item) const {
      return item->parent() == parent_ ? item->RectInParentOfSize(parentSize_) : item->rect();
    }

   private:
    void Read(const Vector2* knownParentSize) {
      // The parent's chain first: where the view is above the parent (a viewport above its
      // content), the view's chain is read from it.
      parentWorld_ = mapper_.parentChain_.WorldOf(parent_);
      parentPlain_ = mapper_.parentChain_.Plain();
      const Matrix4x4* above = mapper_.parentChain_.ParentWorld();
      follows_ = parentPlain_ && above;
      if (follows_) {
        aboveTranslation_ = Vector3(above->m03, above->m13, above->m23);
        aboveStamp_ = parent_->parent()->PlacementStamp();
      }
      inverse_ = mapper_.viewChain_.InverseWorldOf(view_, &mapper_.parentChain_);
      inversePlain_ = mapper_.viewChain_.InversePlain();
      viewStamp_ = view_->PlacementStamp();
      hierarchyEpoch_ = Transform::HierarchyEpoch();
      parentSize_ = knownParentSize ? *knownParentSize : parent_->rect().size();
      epoch_ = Transform::PlacementEpoch();
      layoutEpoch_ = RectTransform::LayoutEpoch();
    }

    // Where only the parent itself moved since the batch was read (a content scrolled under its
    // viewport), still only translated under a plain chain, and the view is where it was: the
    // parent's world translation is its local one plus that of the transform above it, as the
    // chain computes it, and the view's inverse is the one read. False (and nothing changed)
    // otherwise.
    bool FollowParent(bool sameLayout) {
      const Transform* up = parent_->parent();
      if (!follows_ || !up || Transform::HierarchyEpoch() != hierarchyEpoch_ || up->PlacementStamp() != aboveStamp_ ||
          view_->PlacementStamp() != viewStamp_ || !Plain(parent_->localRotation(), parent_->localScale()))
        return false;
      const Vector3 lp = parent_->localPosition();
      parentWorld_.m03 = lp.x + aboveTranslation_.x;
      parentWorld_.m13 = lp.y + aboveTranslation_.y;
      parentWorld_.m23 = lp.z + aboveTranslation_.z;
      if (!sameLayout) parentSize_ = parent_->rect().size();
      epoch_ = Transform::PlacementEpoch();
      layoutEpoch_ = RectTransform::LayoutEpoch();
      return true;
    }

    CornerMapper& mapper_;
    const RectTransform* parent_;
    const Transform* view_;
    Matrix4x4 inverse_;
    Matrix4x4 parentWorld_;
    bool inversePlain_ = false;
    bool parentPlain_ = false;
    // The parent's chain is plain and the parent has a parent: the translation of that one's
    // world matrix and its PlacementStamp when read (see FollowParent).
    bool follows_ = false;
    Vector3 aboveTranslation_;
    std::uint64_t aboveStamp_ = 0;
    // The view's PlacementStamp and the HierarchyEpoch when read.
    std::uint64_t viewStamp_ = 0;
    std::uint64_t hierarchyEpoch_ = 0;
    Vector2 parentSize_;
    std::uint64_t epoch_ = 0;
    std::uint64_t layoutEpoch_ = 0;
  };

 private:
  // The item's local corners `out` to the view's space, given its parent's world matrix (none
  // without a parent) and the view's inverse world matrix, each with whether it is plain.
  static void Map(const RectTransform* item, const Matrix4x4* parentWorld, bool parentPlain,
                  const Matrix4x4& inverse, bool inversePlain, Vector3 out[4]) {
    if (inversePlain && (!parentWorld || parentPlain) && Plain(item->localRotation(), item->localScale())) {
      // world = parentWorld * local with both plain: its translation is the local one plus the
      // parent's, and every other term of the products is an exact zero or one.
      const Vector3 lp = item->localPosition();
      const Vector3 t =
          parentWorld ? Vector3(lp.x + parentWorld->m03, lp.y + parentWorld->m13, lp.z + parentWorld->m23) : lp;
      for (int i = 0; i < 4; ++i)
        out[i] = Vector3((out[i].x + t.x) + inverse.m03, (out[i].y + t.y) + inverse.m13, (out[i].z + t.z) + inverse.m23);
      return;
    }
    const Matrix4x4 local = Matrix4x4::TRS(item->localPosition(), item->localRotation(), item->localScale());
    // Transform::localToWorldMatrix: the parent's world matrix times the local one.
    const Matrix4x4 world = parentWorld ? *parentWorld * local : local;
    for (int i = 0; i < 4; ++i) out[i] = inverse.MultiplyPoint3x4(world.MultiplyPoint(out[i]));
  }

  // The identity with a translation, exactly.
  static bool PlainMatrix(const Matrix4x4& m) {
    return m.m00 == 1 && m.m01 == 0 && m.m02 == 0 && m.m10 == 0 && m.m11 == 1 && m.m12 == 0 && m.m20 == 0 &&
           m.m21 == 0 && m.m22 == 1 && m.m30 == 0 && m.m31 == 0 && m.m32 == 0 && m.m33 == 1;
  }

  // The world matrix of one transform (and its inverse, on demand), kept with the placement of
  // the transform and of each ancestor it was computed from, and each ancestor's world matrix.
  class Chain {
   public:
    const Matrix4x4& WorldOf(const Transform* t) {
      if (Update(t)) inverseValid_ = false;
      return links_.front().world;
    }
    // `source`: a chain that may hold t's chain above its first link (see Update).
    const Matrix4x4& InverseWorldOf(const Transform* t, const Chain* source = nullptr) {
      // Transform::worldToLocalMatrix: the inverse of the world matrix, computed afresh.
      if (Update(t, source)) inverseValid_ = false;
      if (!inverseValid_) {
        inverse_ = links_.front().world.inverse();
        inversePlain_ = PlainMatrix(inverse_);
        inverseValid_ = true;
      }
      return inverse_;
    }
    // Whether every transform of the chain is plain (after WorldOf or InverseWorldOf).
    bool Plain() const { return links_.front().plainAbove; }
    // The world matrix of the chain's first transform's parent, none for a root (after WorldOf
    // or InverseWorldOf).
    const Matrix4x4* ParentWorld() const { return links_.size() > 1 ? &links_[1].world : nullptr; }
    bool InversePlain() const { return inversePlain_; }

   private:
    // A transform's local placement, compared bit for bit: a world matrix is reused only when it
    // was computed from exactly these values.
    struct Placement {
      Vector3 position;
      Quaternion rotation;
      Vector3 scale;
    };
    static_assert(sizeof(Placement) == 10 * sizeof(float));
    static Placement PlacementOf(const Transform* t) { return {t->localPosition(), t->localRotation(), t->localScale()}; }
    static bool SameBits(const Placement& a, const Placement& b) { return std::memcmp(&a, &b, sizeof(Placement)) == 0; }

    struct Link {
      const Transform* transform;
      Placement placement;
      Matrix4x4 world;
      // This link and every one above it are plain.
      bool plainAbove;
      // The transform's PlacementStamp when its placement was last found to be `placement`.
      std::uint64_t stamp;
    };

    // Brings the chain of t up to date; true when any world matrix was recomputed. A `source`
    // brought up to date since anything last moved or changed parent, with t among its links,
    // holds t's chain as it is from there on: it is taken from it without reading the
    // transforms again (each world matrix there was computed as this chain computes it).
    bool Update(const Transform* t, const Chain* source = nullptr) {
      // Nothing was moved or re-parented since the chain was last brought up to date for t.
      const std::uint64_t placement = Transform::PlacementEpoch(), hierarchy = Transform::HierarchyEpoch();
      if (!links_.empty() && links_.front().transform == t && hierarchy == hierarchyEpoch_ &&
          (placement == placementEpoch_ || t->PlacementStamp() == links_.front().stamp)) {
        // Or only transforms outside the chain moved: a change above t changes t's stamp too.
        placementEpoch_ = placement;
        return false;
      }
      placementEpoch_ = placement;
      hierarchyEpoch_ = hierarchy;
      if (source && source->placementEpoch_ == placement && source->hierarchyEpoch_ == hierarchy) {
        const std::vector<Link>& from = source->links_;
        for (size_t k = 0; k < from.size(); ++k) {
          if (from[k].transform != t) continue;
          const size_t n = from.size() - k;
          bool same = links_.size() == n;
          for (size_t i = 0; same && i < n; ++i)
            same = links_[i].transform == from[k + i].transform && SameBits(links_[i].placement, from[k + i].placement);
          if (same) {
            for (size_t i = 0; i < n; ++i) links_[i].stamp = from[k + i].stamp;
            return false;
          }
          links_.assign(from.begin() + static_cast<std::ptrdiff_t>(k), from.end());
          return true;
        }
      }
      // links_[0] is t, the last link the root. `from`: the link nearest the root whose
      // placement differs (its world matrix and those below it are recomputed).
      size_t i = 0;
      size_t from = kNone;
      bool sameHierarchy = true;
      for (const Transform* a = t; a; a = a->parent(), ++i) {
        if (i >= links_.size() || links_[i].transform != a) {
          sameHierarchy = false;
          break;
        }
        if (!SameBits(links_[i].placement, PlacementOf(a))) from = i;
        links_[i].stamp = a->PlacementStamp();
      }
      if (sameHierarchy && i == links_.size() && i > 0) {
        if (from == kNone) return false;
        for (size_t k = from + 1; k-- > 0;) Recompute(k);
        return true;
      }
      links_.clear();
      for (const Transform* a = t; a; a = a->parent())
        links_.push_back({a, PlacementOf(a), Matrix4x4(), true, a->PlacementStamp()});
      for (size_t k = links_.size(); k-- > 0;) Recompute(k);
      return true;
    }

    // Transform::localToWorldMatrix for link k, from the world matrix of link k + 1.
    void Recompute(size_t k) {
      Link& l = links_[k];
      l.placement = PlacementOf(l.transform);
      const Placement& p = l.placement;
      const bool last = k + 1 == links_.size();
      l.plainAbove = CornerMapper::Plain(p.rotation, p.scale) && (last || links_[k + 1].plainAbove);
      if (l.plainAbove) {
        // The identity with a translation: the local one, plus the parent's.
        l.world = Matrix4x4::identity();
        Vector3 t = p.position;
        if (!last) {
          const Matrix4x4& up = links_[k + 1].world;
          t = Vector3(t.x + up.m03, t.y + up.m13, t.z + up.m23);
        }
        l.world.m03 = t.x;
        l.world.m13 = t.y;
        l.world.m23 = t.z;
        return;
      }
      const Matrix4x4 local = Matrix4x4::TRS(p.position, p.rotation, p.scale);
      l.world = last ? local : links_[k + 1].world * local;
    }

    static constexpr size_t kNone = static_cast<size_t>(-1);
    std::vector<Link> links_;
    // The epochs as of the last Update.
    std::uint64_t placementEpoch_ = 0;
    std::uint64_t hierarchyEpoch_ = 0;
    Matrix4x4 inverse_;
    bool inverseValid_ = false;
    bool inversePlain_ = false;
  };

  Chain parentChain_;
  Chain viewChain_;
};

}  // namespace engine
