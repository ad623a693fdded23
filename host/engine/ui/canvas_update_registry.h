#pragma once
// The UI's per-frame rebuild, run once per frame after LateUpdate (and at once by
// Canvas::ForceUpdateCanvases): first the layout rebuild (elements registered for layout, in
// parent-before-child order, through Prelayout, Layout and PostLayout), then the graphic rebuild
// (PreRender and LatePreRender) of the graphics registered as dirty. Each element is rebuilt at
// most once per pass; an element registered during its own pass runs in the next one.

#include <functional>
#include <vector>

#include "host/engine/core/object.h"

namespace engine {

class Transform;

enum class CanvasUpdate { Prelayout = 0, Layout = 1, PostLayout = 2, PreRender = 3, LatePreRender = 4, MaxUpdateValue = 5 };

class ICanvasElement {
 public:
  virtual ~ICanvasElement() = default;
  virtual void Rebuild(CanvasUpdate executing) = 0;
  virtual Transform* elementTransform() const = 0;
  virtual void LayoutComplete() {}
  virtual void GraphicUpdateComplete() {}
  virtual bool IsElementDestroyed() const = 0;
};

class CanvasUpdateRegistry {
 public:
  static bool RegisterCanvasElementForLayoutRebuild(ICanvasElement* element);
  static bool TryRegisterCanvasElementForLayoutRebuild(ICanvasElement* element) {
    return RegisterCanvasElementForLayoutRebuild(element);
  }
  static bool RegisterCanvasElementForGraphicRebuild(ICanvasElement* element);
  static bool TryRegisterCanvasElementForGraphicRebuild(ICanvasElement* element) {
    return RegisterCanvasElementForGraphicRebuild(element);
  }
  static void UnRegisterCanvasElementForRebuild(ICanvasElement* element);
  static bool IsRebuildingLayout();
  static bool IsRebuildingGraphics();

  // Runs the whole update now (the frame hook and ForceUpdateCanvases call this).
  static void PerformUpdate();
  // Hooks the update into the engine's frame (after LateUpdate); idempotent.
  static void Install();
  // Extra work run at the start of every update, before layout (canvas sizing, scalers).
  static int AddPreUpdateHook(std::function<void()> hook);
};

}  // namespace engine
