#include "host/engine/ui/layout_group.h"

#include <algorithm>

#include "host/engine/core/game_object.h"
#include "host/engine/ui/canvas_update_registry.h"
#include "host/engine/ui/interface_cast.h"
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
  static void Add(LayoutGroup* g) {
    Install();
    auto& l = List();
    if (std::find(l.begin(), l.end(), g) == l.end()) l.push_back(g);
  }
  static void Remove(LayoutGroup* g) {
    auto& l = List();
    l.erase(std::remove(l.begin(), l.end(), g), l.end());
  }
  static void Check() {
    std::vector<Ref<LayoutGroup>> groups(List().begin(), List().end());
    for (auto& r : groups) {
      LayoutGroup* g = r.get();
      if (!g || !g->IsActive()) continue;
      std::vector<int> ids;
      for (RectTransform* c : g->CollectChildren()) ids.push_back(c->instanceID());
      if (ids != g->childIds_) {
        g->childIds_ = ids;
        g->SetDirty();
      }
    }
  }
};

LayoutGroup::~LayoutGroup() { LayoutGroupWatch::Remove(this); }

std::vector<RectTransform*> LayoutGroup::CollectChildren() const {
  std::vector<RectTransform*> out;
  RectTransform* self = rectTransform();
  if (!self) return out;
  for (Transform* t : self->children()) {
    auto* rt = InterfaceCast<RectTransform>(t);
    if (!rt || rt->destroyed() || !rt->gameObject() || !rt->gameObject()->activeInHierarchy()) continue;
    bool haveIgnorer = false, keep = false;
    for (Component* c : rt->gameObject()->components()) {
      auto* ig = InterfaceCast<ILayoutIgnorer>(c);
      if (!ig || c->destroyed()) continue;
      haveIgnorer = true;
      if (!ig->ignoreLayout()) {
        keep = true;
        break;
      }
    }
    if (!haveIgnorer || keep) out.push_back(rt);
  }
  return out;
}

std::vector<RectTransform*> LayoutGroup::rectChildren() const {
  std::vector<RectTransform*> out;
  out.reserve(rectChildren_.size());
  for (const auto& r : rectChildren_)
    if (RectTransform* c = r.get()) out.push_back(c);
  return out;
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
  std::vector<RectTransform*> kids = CollectChildren();
  rectChildren_.assign(kids.begin(), kids.end());
  childIds_.clear();
  for (RectTransform* c : kids) childIds_.push_back(c->instanceID());
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
  int a = static_cast<int>(childAlignment_);
  return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  float requiredSpace =
      requiredSpaceWithoutPadding + static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
  RectTransform* self = rectTransform();
  float available = self ? self->rect().size()[axis] : 0.0f;
  float surplus = available - requiredSpace;
  return static_cast<float>(axis == 0 ? padding_.left : padding_.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
  totalMin_[axis] = totalMin;
  totalPreferred_[axis] = totalPreferred;
  totalFlexible_[axis] = totalFlexible;
}

void LayoutGroup::SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float scaleFactor) {
  if (!rect) return;
  rect->setAnchorMin({0, 1});
  rect->setAnchorMax({0, 1});
  Vector2 ap = rect->anchoredPosition();
  Vector2 sd = rect->sizeDelta();
  Vector2 pv = rect->pivot();
  ap[axis] = axis == 0 ? pos + sd[axis] * pv[axis] * scaleFactor : -pos - sd[axis] * (1.0f - pv[axis]) * scaleFactor;
  rect->setAnchoredPosition(ap);
}

void LayoutGroup::SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float size, float scaleFactor) {
  if (!rect) return;
  rect->setAnchorMin({0, 1});
  rect->setAnchorMax({0, 1});
  Vector2 sd = rect->sizeDelta();
  sd[axis] = size;
  rect->setSizeDelta(sd);
  Vector2 ap = rect->anchoredPosition();
  Vector2 pv = rect->pivot();
  ap[axis] = axis == 0 ? pos + size * pv[axis] * scaleFactor : -pos - size * (1.0f - pv[axis]) * scaleFactor;
  rect->setAnchoredPosition(ap);
}

bool LayoutGroup::isRootLayoutGroup() const {
  Transform* p = transform() ? transform()->parent() : nullptr;
  if (!p) return true;
  for (Component* c : p->gameObject()->components())
    if (InterfaceCast<ILayoutGroup>(c) && !c->destroyed()) return false;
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

void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand,
                                                    float& min, float& preferred, float& flexible) const {
  if (!controlSize) {
    min = child->sizeDelta()[axis];
    preferred = min;
    flexible = 0;
  } else {
    LayoutUtility::GetSizes(child, axis, min, preferred, flexible);
  }
  if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  float combinedPadding = static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical());
  bool controlSize = axis == 0 ? controlWidth_ : controlHeight_;
  bool useScale = axis == 0 ? scaleWidth_ : scaleHeight_;
  bool forceExpand = axis == 0 ? forceExpandWidth_ : forceExpandHeight_;
  float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
  bool alongOtherAxis = isVertical ^ (axis == 1);
  std::vector<RectTransform*> kids = rectChildren();
  for (RectTransform* child : kids) {
    float min, preferred, flexible;
    GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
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
  if (!alongOtherAxis && !kids.empty()) {
    totalMin -= spacing_;
    totalPreferred -= spacing_;
  }
  totalPreferred = std::max(totalMin, totalPreferred);
  SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
  RectTransform* self = rectTransform();
  if (!self) return;
  float size = self->rect().size()[axis];
  bool controlSize = axis == 0 ? controlWidth_ : controlHeight_;
  bool useScale = axis == 0 ? scaleWidth_ : scaleHeight_;
  bool forceExpand = axis == 0 ? forceExpandWidth_ : forceExpandHeight_;
  float alignment = GetAlignmentOnAxis(axis);
  bool alongOtherAxis = isVertical ^ (axis == 1);
  std::vector<RectTransform*> kids = rectChildren();
  if (reverse_) std::reverse(kids.begin(), kids.end());
  float axisPadding = static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical());

  if (alongOtherAxis) {
    float innerSize = size - axisPadding;
    for (RectTransform* child : kids) {
      float min, preferred, flexible;
      GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
      float scale = useScale ? child->localScale()[axis] : 1.0f;
      float required = std::clamp(innerSize, min, std::max(min, flexible > 0 ? size : preferred));
      float start = GetStartOffset(axis, required * scale);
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
      pos = GetStartOffset(axis, GetTotalPreferredSize(axis) - axisPadding);
    else if (GetTotalFlexibleSize(axis) > 0)
      flexibleMultiplier = surplus / GetTotalFlexibleSize(axis);
  }
  float minMaxLerp = 0;
  if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
    minMaxLerp = std::clamp((size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)),
                            0.0f, 1.0f);
  for (RectTransform* child : kids) {
    float min, preferred, flexible;
    GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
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

}  // namespace engine
