#pragma once
// Layout roles and the layout rebuild. Components take part in layout by implementing:
//   ILayoutElement    — reports min/preferred/flexible sizes (CalculateLayoutInput* first)
//   ILayoutController — sets the sizes of its own rect (ILayoutSelfController) or of its
//                       children (ILayoutGroup): SetLayoutHorizontal, then SetLayoutVertical
//   ILayoutIgnorer    — a child that layout groups skip
// LayoutRebuilder::MarkLayoutForRebuild(rect) queues a rebuild of the topmost layout group
// above the rect (of the rect itself when its parent has none, and then only when it carries a
// layout controller in force); the rebuild runs in the layout pass after LateUpdate (or at once through
// Canvas::ForceUpdateCanvases / LayoutRebuilder::ForceRebuildLayoutImmediate): every element in
// the subtree computes its horizontal input (children first), every controller sets its
// horizontal layout (parents first), then the same vertically.

#include "host/engine/ui/canvas_update_registry.h"
#include "host/engine/ui/rect_transform.h"

namespace engine {

class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  virtual void CalculateLayoutInputHorizontal() {}
  virtual void CalculateLayoutInputVertical() {}
  virtual float minWidth() const { return 0; }
  virtual float preferredWidth() const { return 0; }
  virtual float flexibleWidth() const { return -1; }
  virtual float minHeight() const { return 0; }
  virtual float preferredHeight() const { return 0; }
  virtual float flexibleHeight() const { return -1; }
  virtual int layoutPriority() const { return 0; }
};

class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
};

class ILayoutGroup : public ILayoutController {};
class ILayoutSelfController : public ILayoutController {};

class ILayoutIgnorer {
 public:
  virtual ~ILayoutIgnorer() = default;
  virtual bool ignoreLayout() const = 0;
};

class LayoutRebuilder {
 public:
  // Queues a layout rebuild for the layout root above (or at) the rect.
  static void MarkLayoutForRebuild(RectTransform* rect);
  // Rebuilds the layout of the subtree at once.
  static void ForceRebuildLayoutImmediate(RectTransform* layoutRoot);
};

struct LayoutUtility {
  // The value the highest-priority active layout element on the object reports (the largest
  // among equal priorities); the fallback when none reports one.
  static float GetMinWidth(RectTransform* rect);
  static float GetPreferredWidth(RectTransform* rect);
  static float GetFlexibleWidth(RectTransform* rect);
  static float GetMinHeight(RectTransform* rect);
  static float GetPreferredHeight(RectTransform* rect);
  static float GetFlexibleHeight(RectTransform* rect);
  static float GetMinSize(RectTransform* rect, int axis) { return axis == 0 ? GetMinWidth(rect) : GetMinHeight(rect); }
  static float GetPreferredSize(RectTransform* rect, int axis) {
    return axis == 0 ? GetPreferredWidth(rect) : GetPreferredHeight(rect);
  }
  static float GetFlexibleSize(RectTransform* rect, int axis) {
    return axis == 0 ? GetFlexibleWidth(rect) : GetFlexibleHeight(rect);
  }
  // GetMinSize, GetPreferredSize and GetFlexibleSize of one axis from one reading of the rect's
  // layout elements (a layout group asks for the three of every child).
  static void GetSizes(RectTransform* rect, int axis, float& min, float& preferred, float& flexible);
};

}  // namespace engine
