#include "host/engine/ui/layout_group.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <typeinfo>

#include "host/engine/core/game_object.h"
#include "host/engine/ui/canvas_update_registry.h"
#include "host/engine/ui/interface_cast.h"
#include "host/engine/ui/layout_element.h"
#include "host/engine/ui/layout_roles.h"
#include "host/engine/ui/rect_transform.h"

namespace engine {

// Enabled groups, checked at the start of every UI update for a changed set of children
// (children activated, deactivated, added, removed, reordered or newly ignored).
struct LayoutGroupWatch {
  static std::vector<LayoutGroup*>& List() {
    static std::vector<LayoutGroup*> list;
    return list;
  }
  static void Install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    CanvasUpdateRegistry::Install();
    CanvasUpdateRegistry::AddPreUpdateHook([] { Check(); });
  }
  // What the children of every group depended on at the last check: while neither moved on
  // (and no group came or went), no group's set of children can have changed.
  struct Seen {
    std::uint64_t arrangement = 0, components = 0;
    bool valid = false;
  };
  static Seen& LastCheck() {
    static Seen seen;
    return seen;
  }
  static void Add(LayoutGroup* g) {
    Install();
    auto& l = List();
    if (std::find(l.begin(), l.end(), g) == l.end()) l.push_back(g);
    LastCheck().valid = false;
  }
  static void Remove(LayoutGroup* g) {
    auto& l = List();
    l.erase(std::remove(l.begin(), l.end(), g), l.end());
    LastCheck().valid = false;
  }
  // Every frame, so without a copy: the children are compared with the recorded ones in place
  // (marking a group dirty adds or removes no group). Skipped while nothing a set of children
  // depends on changed since the last check (children added, removed or reordered, objects
  // activated or deactivated, components added or destroyed; a layout element that changes its
  // ignore-layout flag marks the layout itself).
  static void Check() {
    Seen& seen = LastCheck();
    const Seen now{Transform::ArrangementEpoch(), detail::ComponentsEpoch(), true};
    if (seen.valid && seen.arrangement == now.arrangement && seen.components == now.components) return;
    seen = now;
    auto& groups = List();
    for (size_t k = 0; k < groups.size(); ++k) {
      LayoutGroup* g = groups[k];
      if (g->destroyed() || !g->IsActive()) continue;
      // The recorded children are brought up to date in the same walk that compares them.
      std::vector<int>& ids = g->childIds_;
      std::vector<RectTransform*>& kids = g->foundChildren_;
      kids.clear();
      size_t n = 0;
      bool same = true;
      const bool plain = g->VisitChildren([&](RectTransform* c) {
        kids.push_back(c);
        const int id = c->instanceID();
        if (n < ids.size()) {
          if (ids[n] != id) {
            ids[n] = id;
            same = false;
          }
        } else {
          ids.push_back(id);
          same = false;
        }
        ++n;
      });
      if (!(same && n == ids.size())) ids.resize(n);
      g->found_ = LayoutGroup::Found{now.arrangement, now.components, LayoutElement::AnswersEpoch(), plain};
      if (same && n == ids.size()) continue;
      g->SetDirty();
    }
  }
};

LayoutGroup::~LayoutGroup() { LayoutGroupWatch::Remove(this); }

template <class F>
bool LayoutGroup::VisitChildren(F&& f) const {
  RectTransform* self = rectTransform();
  if (!self) return true;
  bool plain = true;
  for (Transform* t : self->children()) {
    auto* rt = AsRectTransform(t);
    if (!rt || rt->destroyed() || !rt->gameObject() || !rt->gameObject()->activeInHierarchy()) continue;
    // Kept unless it has ignorers and every one of them ignores layout (an ignorer's answer is
    // a plain reading: it changes no components).
    bool haveIgnorer = false, keep = false;
    for (const auto& r : detail::LayoutRolesOf(rt->gameObject()).ignorers) {
      if (r.component->destroyed()) continue;
      haveIgnorer = true;
      // (The layout element, the ignorer children mostly carry, read without the virtual call.)
      const bool isElement = &typeid(*r.role) == &typeid(LayoutElement);
      if (!isElement) plain = false;
      const bool ignores = isElement ? static_cast<const LayoutElement*>(r.role)->LayoutElement::ignoreLayout()
                                     : r.role->ignoreLayout();
      if (!ignores) {
        keep = true;
        break;
      }
    }
    if (!haveIgnorer || keep) f(rt);
  }
  return plain;
}

std::vector<RectTransform*> LayoutGroup::CollectChildren() const {
  std::vector<RectTransform*> out;
  VisitChildren([&](RectTransform* rt) { out.push_back(rt); });
  return out;
}

std::vector<RectTransform*> LayoutGroup::rectChildren() const {
  std::vector<RectTransform*> out;
  out.reserve(rectChildren_.size());
  for (const auto& r : rectChildren_)
    if (RectTransform* c = r.get()) out.push_back(c);
  return out;
}

inline bool LayoutGroup::FoundCurrent() const {
  return found_.reusable && found_.arrangement == Transform::ArrangementEpoch() &&
         found_.components == detail::ComponentsEpoch() && found_.answers == LayoutElement::AnswersEpoch();
}

namespace {

// Makes `refs` the references of `children`, in order, keeping the references already there: a
// child dropped or put in between (as the cells of a scrolled list) moves the others along
// instead of taking a new reference for each.
void KeepReferences(std::vector<Ref<RectTransform>>& refs, const std::vector<RectTransform*>& children) {
  size_t j = 0;
  for (size_t i = 0; i < children.size(); ++i, ++j) {
    RectTransform* c = children[i];
    if (j < refs.size() && refs[j].get() == c) continue;
    if (j + 1 < refs.size() && refs[j + 1].get() == c) {
      refs.erase(refs.begin() + static_cast<std::ptrdiff_t>(j));
      continue;
    }
    if (j < refs.size() && i + 1 < children.size() && refs[j].get() == children[i + 1]) {
      refs.insert(refs.begin() + static_cast<std::ptrdiff_t>(j), Ref<RectTransform>(c));
      continue;
    }
    if (j < refs.size())
      refs[j] = Ref<RectTransform>(c);
    else
      refs.emplace_back(c);
  }
  refs.resize(children.size());
}

}  // namespace

void LayoutGroup::CalculateLayoutInputHorizontal() {
  // A pass mostly follows the check that found its children changed: while what they depend on
  // reads the same, they are the ones it found (none destroyed since).
  if (!FoundCurrent()) {
    foundChildren_.clear();
    childIds_.clear();
    const bool plain = VisitChildren([&](RectTransform* c) {
      foundChildren_.push_back(c);
      childIds_.push_back(c->instanceID());
    });
    found_ = Found{Transform::ArrangementEpoch(), detail::ComponentsEpoch(), LayoutElement::AnswersEpoch(), plain};
  }
  KeepReferences(rectChildren_, foundChildren_);
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  RectTransform* self = rectTransform();
  return StartOffsetIn(axis, requiredSpaceWithoutPadding, self ? self->rect().size()[axis] : 0.0f);
}


bool LayoutGroup::isRootLayoutGroup() const {
  Transform* p = transform() ? transform()->parent() : nullptr;
  if (!p) return true;
  for (const auto& g : detail::LayoutRolesOf(p->gameObject()).groups)
    if (!g.component->destroyed()) return false;
  return true;
}

void LayoutGroup::SetDirty() {
  if (!IsActive()) return;
  LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void LayoutGroup::OnEnable() {
  LayoutGroupWatch::Add(this);
  if (RectTransform* rt = rectTransform()) lastSize_ = rt->rect().size();
  SetDirty();
}

void LayoutGroup::OnDisable() {
  LayoutGroupWatch::Remove(this);
  LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void LayoutGroup::OnRectTransformDimensionsChange() {
  // Only a new size matters (the rect hears about moves too).
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Vector2 size = rt->rect().size();
  if (size.x == lastSize_.x && size.y == lastSize_.y) return;
  lastSize_ = size;
  if (isRootLayoutGroup()) SetDirty();
}

}  // namespace engine

namespace engine {

namespace {

// LayoutUtility::GetSizes along both axes for a child whose object has a single layout element
// that is a plain LayoutElement (what the cells and fillers of a list carry), worked out here from
// its values by the same picks into the reading (with the element, and whether it is in force);
// false (nothing written) for any other child.
template <class Reading>
[[gnu::always_inline]] inline bool PlainElementReading(RectTransform* child, Reading& out) {
  GameObject* go = child->gameObject();
  if (!go) return false;
  const auto& elements = detail::LayoutRolesOf(go).elements;
  if (elements.size() != 1) return false;
  const auto& role = elements.front();
  if (&typeid(*role.role) != &typeid(LayoutElement)) return false;
  const auto* le = static_cast<const LayoutElement*>(role.role);
  out.child = child;
  out.element = le;
  out.active = role.Active();
  if (!out.active) {
    for (int axis = 0; axis < 2; ++axis) out.min[axis] = out.preferred[axis] = out.flexible[axis] = 0;
    return true;
  }
  const int priority = le->LayoutElement::layoutPriority();
  // One element's offer against the start of a pick (0 at the lowest priority): a value below 0
  // leaves 0; at the lowest priority only a value above 0 is taken.
  const bool lowest = priority == std::numeric_limits<int>::min();
  auto pick = [lowest](float v) { return v < 0 || (lowest && !(v > 0)) ? 0.0f : v; };
  out.min[0] = pick(le->LayoutElement::minWidth());
  out.preferred[0] = std::max(out.min[0], pick(le->LayoutElement::preferredWidth()));
  out.flexible[0] = pick(le->LayoutElement::flexibleWidth());
  out.min[1] = pick(le->LayoutElement::minHeight());
  out.preferred[1] = std::max(out.min[1], pick(le->LayoutElement::preferredHeight()));
  out.flexible[1] = pick(le->LayoutElement::flexibleHeight());
  return true;
}

}  // namespace

inline void HorizontalOrVerticalLayoutGroup::SizesOf(const ChildReading& r, int axis, bool forceExpand, float& min,
                                                     float& preferred, float& flexible) {
  min = r.min[axis];
  preferred = r.preferred[axis];
  flexible = forceExpand ? std::max(r.flexible[axis], 1.0f) : r.flexible[axis];
}

// (Inline, as PlacedChildSizes: asked for every child twice per axis and pass, and only here.)
inline void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis, bool controlSize,
                                                           bool forceExpand, float& min, float& preferred,
                                                           float& flexible, ChildReading* reading) const {
  if (!controlSize) {
    min = child->sizeDelta()[axis];
    preferred = min;
    flexible = 0;
  } else {
    ChildReading local;
    ChildReading& read = reading ? *reading : local;
    if (PlainElementReading(child, read)) {
      SizesOf(read, axis, forceExpand, min, preferred, flexible);
      return;
    }
    LayoutUtility::GetSizes(child, axis, min, preferred, flexible);
  }
  if (forceExpand) flexible = std::max(flexible, 1.0f);
}

inline bool HorizontalOrVerticalLayoutGroup::ReadingHolds(const ChildReading& r, const RectTransform* child) {
  // (A layout element's values change through its setters alone, each of which advances its
  // epoch; whether it is in force is read live.)
  return r.element && r.child == child && ActiveAndEnabled(*r.element) == r.active;
}

inline bool HorizontalOrVerticalLayoutGroup::ReadingsCurrent() const {
  return readingsAnswers_ == LayoutElement::AnswersEpoch() && readingsComponents_ == detail::ComponentsEpoch();
}

inline void HorizontalOrVerticalLayoutGroup::PlacedChildSizes(size_t index, RectTransform* child, int axis,
                                                              bool controlSize, bool forceExpand, float& min,
                                                              float& preferred, float& flexible) const {
  if (controlSize && index < readings_.size()) {
    const ChildReading& r = readings_[index];
    // (The epochs first: while they read the same, the element read lives.)
    if (ReadingsCurrent() && ReadingHolds(r, child)) {
      SizesOf(r, axis, forceExpand, min, preferred, flexible);
      return;
    }
  }
  GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
}

template <int axis, bool isVertical>
void HorizontalOrVerticalLayoutGroup::CalcChildrenAlongAxis() {
  float combinedPadding = static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical());
  bool controlSize = axis == 0 ? controlWidth_ : controlHeight_;
  bool useScale = axis == 0 ? scaleWidth_ : scaleHeight_;
  bool forceExpand = axis == 0 ? forceExpandWidth_ : forceExpandHeight_;
  float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
  bool alongOtherAxis = isVertical ^ (axis == 1);
  bool any = false;
  // The readings of the pass before (along the other axis) serve the children they still hold
  // for; else the children are read afresh. (Reading sizes changes nothing: the epochs hold over
  // the loop.)
  const bool reuse = readings_.size() == rectChildRefs().size() && ReadingsCurrent();
  if (!reuse) {
    readings_.resize(rectChildRefs().size());
    readingsComponents_ = detail::ComponentsEpoch();
    readingsAnswers_ = LayoutElement::AnswersEpoch();
  }
  ChildReading* reading = readings_.data();
  for (const Ref<RectTransform>& ref : rectChildRefs()) {
    ChildReading* r = reading++;
    RectTransform* child = ref.get();
    if (!child) {
      r->element = nullptr;
      continue;
    }
    any = true;
    float min, preferred, flexible;
    if (reuse && controlSize && ReadingHolds(*r, child)) {
      SizesOf(*r, axis, forceExpand, min, preferred, flexible);
    } else {
      r->element = nullptr;
      GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible, r);
    }
    if (useScale) {
      float s = child->localScale()[axis];
      min *= s;
      preferred *= s;
      flexible *= s;
    }
    if (alongOtherAxis) {
      totalMin = std::max(min + combinedPadding, totalMin);
      totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
      totalFlexible = std::max(flexible, totalFlexible);
    } else {
      totalMin += min + spacing_;
      totalPreferred += preferred + spacing_;
      totalFlexible += flexible;
    }
  }
  if (!alongOtherAxis && any) {
    totalMin -= spacing_;
    totalPreferred -= spacing_;
  }
  totalPreferred = std::max(totalMin, totalPreferred);
  SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

template <int axis, bool isVertical>
void HorizontalOrVerticalLayoutGroup::PlaceChildrenAlongAxis() {
  RectTransform* self = rectTransform();
  if (!self) return;
  float size = self->rect().size()[axis];
  bool controlSize = axis == 0 ? controlWidth_ : controlHeight_;
  bool useScale = axis == 0 ? scaleWidth_ : scaleHeight_;
  bool forceExpand = axis == 0 ? forceExpandWidth_ : forceExpandHeight_;
  float alignment = GetAlignmentOnAxis(axis);
  bool alongOtherAxis = isVertical ^ (axis == 1);
  float axisPadding = static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical());
  // The children in placing order, read by index at each step: placing a child tells its
  // components, and whatever they do to this group's list, no stale entry is read.
  const std::vector<Ref<RectTransform>>& kids = rectChildRefs();
  auto indexAt = [&](size_t k) { return reverse_ ? kids.size() - 1 - k : k; };
  auto childAt = [&](size_t k) -> RectTransform* {
    if (k >= kids.size()) return nullptr;
    return kids[indexAt(k)].get();
  };

  // The group's own length for the start offsets, read again only after a child was written
  // (placing a child tells its components, which may resize the group).
  float available = size;
  unsigned seenWrites = childWrites();
  auto startOffset = [&](float required) {
    if (childWrites() != seenWrites) {
      available = self->rect().size()[axis];
      seenWrites = childWrites();
    }
    return StartOffsetIn(axis, required, available, alignment);
  };

  if (alongOtherAxis) {
    float innerSize = size - axisPadding;
    for (size_t k = 0; k < kids.size(); ++k) {
      RectTransform* child = childAt(k);
      if (!child) continue;
      float min, preferred, flexible;
      PlacedChildSizes(indexAt(k), child, axis, controlSize, forceExpand, min, preferred, flexible);
      float scale = useScale ? child->localScale()[axis] : 1.0f;
      float required = std::clamp(innerSize, min, std::max(min, flexible > 0 ? size : preferred));
      float start = startOffset(required * scale);
      if (controlSize) {
        SetChildAlongAxisWithScale(child, axis, start, required, scale);
      } else {
        float offsetInCell = (required - child->sizeDelta()[axis]) * alignment;
        SetChildAlongAxisWithScale(child, axis, start + offsetInCell, scale);
      }
    }
    return;
  }

  float pos = static_cast<float>(axis == 0 ? padding().left : padding().top);
  float flexibleMultiplier = 0;
  float surplus = size - GetTotalPreferredSize(axis);
  if (surplus > 0) {
    if (GetTotalFlexibleSize(axis) == 0)
      pos = startOffset(GetTotalPreferredSize(axis) - axisPadding);
    else if (GetTotalFlexibleSize(axis) > 0)
      flexibleMultiplier = surplus / GetTotalFlexibleSize(axis);
  }
  float minMaxLerp = 0;
  if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
    minMaxLerp = std::clamp((size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)),
                            0.0f, 1.0f);
  for (size_t k = 0; k < kids.size(); ++k) {
    RectTransform* child = childAt(k);
    if (!child) continue;
    float min, preferred, flexible;
    PlacedChildSizes(indexAt(k), child, axis, controlSize, forceExpand, min, preferred, flexible);
    float scale = useScale ? child->localScale()[axis] : 1.0f;
    float childSize = min + (preferred - min) * minMaxLerp;
    childSize += flexible * flexibleMultiplier;
    if (controlSize) {
      SetChildAlongAxisWithScale(child, axis, pos, childSize, scale);
    } else {
      float offsetInCell = (childSize - child->sizeDelta()[axis]) * alignment;
      SetChildAlongAxisWithScale(child, axis, pos + offsetInCell, scale);
    }
    pos += childSize * scale + spacing_;
  }
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  if (axis == 0)
    isVertical ? CalcChildrenAlongAxis<0, true>() : CalcChildrenAlongAxis<0, false>();
  else
    isVertical ? CalcChildrenAlongAxis<1, true>() : CalcChildrenAlongAxis<1, false>();
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
  if (axis == 0)
    isVertical ? PlaceChildrenAlongAxis<0, true>() : PlaceChildrenAlongAxis<0, false>();
  else
    isVertical ? PlaceChildrenAlongAxis<1, true>() : PlaceChildrenAlongAxis<1, false>();
}

}  // namespace engine
