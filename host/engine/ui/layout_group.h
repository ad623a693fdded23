#pragma once
// LayoutGroup: base of the components that place and size their child rects (horizontal,
// vertical and grid groups). A group is a layout element too: it reports the sizes its
// children need (plus padding) to its own parent.
//
// The children laid out are the direct child rects that are active in the hierarchy and not
// ignored (an ILayoutIgnorer on the child with ignoreLayout set skips it; a child with several
// ignorers is kept when any of them does not ignore). Placed children are anchored to the
// group's top-left corner: position `pos` along an axis is the inset from the left (x) or top
// (y) edge, so for a child of size s and pivot p
//   x: anchoredPosition.x = pos + s * p.x            y: anchoredPosition.y = -pos - s * (1 - p.y)
// (with a scale factor, s is multiplied by it for the position while the size stays s).
//
// Changing a setting, enabling, disabling, a change of the set of laid-out children (seen at
// the start of every UI update) and a size change of a root group mark the layout for rebuild.

#include <cstdint>
#include <vector>

#include "host/engine/core/object.h"
#include "host/engine/math/rect.h"
#include "host/engine/math/vector2.h"
#include "host/engine/ui/layout.h"
#include "host/engine/ui/rect_transform.h"
#include "host/engine/ui/text_generator.h"
#include "host/engine/ui/ui_behaviour.h"

namespace engine {

class LayoutElement;

class LayoutGroup : public UIBehaviour, public ILayoutElement, public ILayoutGroup {
 public:
  ~LayoutGroup() override;

  RectOffset padding() const { return padding_; }
  void setPadding(RectOffset v) { SetProperty(padding_, v); }
  TextAnchor childAlignment() const { return childAlignment_; }
  void setChildAlignment(TextAnchor v) { SetProperty(childAlignment_, v); }

  // ILayoutElement: the horizontal pass collects the children to lay out.
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override = 0;
  float minWidth() const override { return totalMin_.x; }
  float preferredWidth() const override { return totalPreferred_.x; }
  float flexibleWidth() const override { return totalFlexible_.x; }
  float minHeight() const override { return totalMin_.y; }
  float preferredHeight() const override { return totalPreferred_.y; }
  float flexibleHeight() const override { return totalFlexible_.y; }
  int layoutPriority() const override { return 0; }

  // The children collected by the last horizontal input pass (destroyed ones left out).
  std::vector<RectTransform*> rectChildren() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnRectTransformDimensionsChange() override;
  void OnTransformParentChanged() override { SetDirty(); }

  // The children that would be laid out now (what CalculateLayoutInputHorizontal collects).
  std::vector<RectTransform*> CollectChildren() const;

 protected:
  LayoutGroup() = default;

  float GetTotalMinSize(int axis) const { return totalMin_[axis]; }
  float GetTotalPreferredSize(int axis) const { return totalPreferred_[axis]; }
  float GetTotalFlexibleSize(int axis) const { return totalFlexible_[axis]; }
  // Start of a block of that size (padding excluded) in the group, by the child alignment.
  float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
  // The same in a group of that length along the axis.
  float StartOffsetIn(int axis, float requiredSpaceWithoutPadding, float available) const {
    return StartOffsetIn(axis, requiredSpaceWithoutPadding, available, GetAlignmentOnAxis(axis));
  }
  // The same for the alignment on the axis already read (GetAlignmentOnAxis).
  float StartOffsetIn(int axis, float requiredSpaceWithoutPadding, float available, float alignment) const {
    float requiredSpace =
        requiredSpaceWithoutPadding + static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
    float surplus = available - requiredSpace;
    return static_cast<float>(axis == 0 ? padding_.left : padding_.top) + surplus * alignment;
  }
  // Counts the writes the SetChildAlongAxis calls made to children (values a child already had
  // are not written).
  unsigned childWrites() const { return childWrites_; }
  // 0, 0.5 or 1: the child alignment along the axis (y counts from the top).
  float GetAlignmentOnAxis(int axis) const {
    int a = static_cast<int>(childAlignment_);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
  }
  void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    totalMin_[axis] = totalMin;
    totalPreferred_[axis] = totalPreferred;
    totalFlexible_[axis] = totalFlexible;
  }
  // Places the child along the axis at inset `pos`, keeping its size.
  void SetChildAlongAxis(RectTransform* rect, int axis, float pos) { SetChildAlongAxisWithScale(rect, axis, pos, 1.0f); }
  inline void SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float scaleFactor);
  // Places the child along the axis at inset `pos` and gives it that size.
  void SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size) {
    SetChildAlongAxisWithScale(rect, axis, pos, size, 1.0f);
  }
  inline void SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float size, float scaleFactor);

  // The children collected by the last horizontal input pass, as collected (a destroyed one
  // reads as null).
  const std::vector<Ref<RectTransform>>& rectChildRefs() const { return rectChildren_; }

  // Whether the parent has no layout group (then size changes of this rect re-lay it out).
  bool isRootLayoutGroup() const;
  void SetDirty();
  template <class T>
  void SetProperty(T& current, const T& value) {
    if (current == value) return;
    current = value;
    SetDirty();
  }

 private:
  friend struct LayoutGroupWatch;
  // Anchors a placed child to the group's top-left corner; whether anything was written.
  static bool AnchorTopLeft(RectTransform* rect);
  // Calls f(RectTransform*) on each child CollectChildren would collect, in order; whether every
  // ignorer it asked was a plain LayoutElement (whose answers the AnswersEpoch covers).
  template <class F>
  bool VisitChildren(F&& f) const;
  RectOffset padding_;
  TextAnchor childAlignment_ = TextAnchor::UpperLeft;
  Vector2 totalMin_, totalPreferred_, totalFlexible_;
  std::vector<Ref<RectTransform>> rectChildren_;
  std::vector<int> childIds_;
  // The children the last visit found (a check of the set of children or a collecting pass; their
  // ids are childIds_), and what they depended on: while the arrangement, the components and the
  // layout elements' answers read the same (and no other kind of ignorer was asked), a visit finds
  // the same children again.
  struct Found {
    std::uint64_t arrangement = 0, components = 0, answers = 0;
    bool reusable = false;
  };
  std::vector<RectTransform*> foundChildren_;
  Found found_;
  bool FoundCurrent() const;
  Vector2 lastSize_{-1, -1};
  unsigned childWrites_ = 0;  // writes to children so far
};

// Base of the horizontal and vertical groups: children one after another along the group's
// axis, each sized across it.
//
// Along the axis (totals include the padding; spacing between children):
//   child sizes: min, preferred, flexible from LayoutUtility when the group controls the size,
//   else the child's current size (flexible 0); force-expand raises flexible to at least 1;
//   child scale (when used) multiplies them.
//   size >= preferred total: preferred sizes; the surplus goes to the flexible children in
//   proportion, or, without any, moves the block by the child alignment.
//   min <= size < preferred: each child lerps from min to preferred by
//   (size - totalMin) / (totalPreferred - totalMin).
// Across the axis each child takes clamp(inner size, min, flexible > 0 ? size : preferred),
// placed by the alignment. A child whose size is not controlled keeps it and is aligned
// inside its slot. reverseArrangement places the last child first.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing() const { return spacing_; }
  void setSpacing(float v) { SetProperty(spacing_, v); }
  bool childForceExpandWidth() const { return forceExpandWidth_; }
  void setChildForceExpandWidth(bool v) { SetProperty(forceExpandWidth_, v); }
  bool childForceExpandHeight() const { return forceExpandHeight_; }
  void setChildForceExpandHeight(bool v) { SetProperty(forceExpandHeight_, v); }
  bool childControlWidth() const { return controlWidth_; }
  void setChildControlWidth(bool v) { SetProperty(controlWidth_, v); }
  bool childControlHeight() const { return controlHeight_; }
  void setChildControlHeight(bool v) { SetProperty(controlHeight_, v); }
  bool childScaleWidth() const { return scaleWidth_; }
  void setChildScaleWidth(bool v) { SetProperty(scaleWidth_, v); }
  bool childScaleHeight() const { return scaleHeight_; }
  void setChildScaleHeight(bool v) { SetProperty(scaleHeight_, v); }
  bool reverseArrangement() const { return reverse_; }
  void setReverseArrangement(bool v) { SetProperty(reverse_, v); }

 protected:
  HorizontalOrVerticalLayoutGroup() = default;
  // Totals along one axis; isVertical tells which axis the children follow each other on.
  void CalcAlongAxis(int axis, bool isVertical);
  void SetChildrenAlongAxis(int axis, bool isVertical);

 private:
  // SetChildrenAlongAxis for one axis and direction (each worked out for its own: a group places
  // every child on both axes of every rebuild).
  template <int axis, bool isVertical>
  void PlaceChildrenAlongAxis();
  // CalcAlongAxis for one axis and direction.
  template <int axis, bool isVertical>
  void CalcChildrenAlongAxis();

  // What CalcAlongAxis read of a child whose one layout element is a plain LayoutElement, when
  // the group controls the children's size along the axis: the sizes along both axes (before
  // force-expand), read at once (the pass along the other axis asks the same element).
  struct ChildReading {
    const RectTransform* child = nullptr;
    const LayoutElement* element = nullptr;  // null: nothing kept
    bool active = false;
    float min[2] = {0, 0}, preferred[2] = {0, 0}, flexible[2] = {0, 0};
  };
  // `reading`, when given, keeps what was read of a child with a plain LayoutElement.
  void GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand, float& min, float& preferred,
                     float& flexible, ChildReading* reading = nullptr) const;
  // GetChildSizes for the collected child at that index, as CalcAlongAxis read it while that still
  // holds: no component added or destroyed and no layout element changed since, and the child's
  // element as much in force as it was.
  void PlacedChildSizes(size_t index, RectTransform* child, int axis, bool controlSize, bool forceExpand, float& min,
                        float& preferred, float& flexible) const;
  // The sizes along the axis that a reading keeps (the flexible size raised to 1 for forceExpand).
  static void SizesOf(const ChildReading& r, int axis, bool forceExpand, float& min, float& preferred, float& flexible);
  // Whether the reading holds for the child as PlacedChildSizes tells, the readings' epochs
  // checked before (ReadingsCurrent: the element it read lives while they hold).
  static bool ReadingHolds(const ChildReading& r, const RectTransform* child);
  // Whether no component was added or destroyed and no layout element changed since the readings.
  bool ReadingsCurrent() const;

  // The readings of the last CalcAlongAxis that read the children afresh, by collected child
  // (placing the children, and the pass along the other axis, ask each child for the same sizes
  // again), and the epochs they were read at.
  std::vector<ChildReading> readings_;
  std::uint64_t readingsComponents_ = 0, readingsAnswers_ = 0;

  float spacing_ = 0;
  bool forceExpandWidth_ = true, forceExpandHeight_ = true;
  bool controlWidth_ = true, controlHeight_ = true;
  bool scaleWidth_ = false, scaleHeight_ = false;
  bool reverse_ = false;
};

// (The placing of a child is defined here, inline: a group places every child on each axis of
// every pass, and the groups deriving from this one elsewhere call it as well.)

namespace detail {
inline bool SameVector2(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
}  // namespace detail

// Values the child already has are not written again (as the engine's rect transform does, a
// write of the same value changes nothing and tells no one).
inline bool LayoutGroup::AnchorTopLeft(RectTransform* rect) {
  bool wrote = false;
  if (!detail::SameVector2(rect->anchorMin(), {0, 1})) {
    rect->setAnchorMin({0, 1});
    wrote = true;
  }
  if (!detail::SameVector2(rect->anchorMax(), {0, 1})) {
    rect->setAnchorMax({0, 1});
    wrote = true;
  }
  return wrote;
}

inline void LayoutGroup::SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float scaleFactor) {
  if (!rect) return;
  if (AnchorTopLeft(rect)) ++childWrites_;
  Vector2 ap = rect->anchoredPosition();
  Vector2 sd = rect->sizeDelta();
  Vector2 pv = rect->pivot();
  ap[axis] = axis == 0 ? pos + sd[axis] * pv[axis] * scaleFactor : -pos - sd[axis] * (1.0f - pv[axis]) * scaleFactor;
  if (!detail::SameVector2(ap, rect->anchoredPosition())) {
    ++childWrites_;
    rect->setAnchoredPosition(ap);
  }
}

inline void LayoutGroup::SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float size,
                                                    float scaleFactor) {
  if (!rect) return;
  if (AnchorTopLeft(rect)) ++childWrites_;
  Vector2 sd = rect->sizeDelta();
  sd[axis] = size;
  if (!detail::SameVector2(sd, rect->sizeDelta())) {
    ++childWrites_;
    rect->SetSizeDeltaKeepingParentRect(sd);
  }
  Vector2 ap = rect->anchoredPosition();
  Vector2 pv = rect->pivot();
  ap[axis] = axis == 0 ? pos + size * pv[axis] * scaleFactor : -pos - size * (1.0f - pv[axis]) * scaleFactor;
  if (!detail::SameVector2(ap, rect->anchoredPosition())) {
    ++childWrites_;
    rect->setAnchoredPosition(ap);
  }
}

}  // namespace engine
