#pragma once
// SortingOrderTracker: gives a UI object its own canvas with an overriding sorting order and
// shifts the sorting orders of the renderers beneath it (and, when propagating, of the trackers
// nested in it) by the change of its order.
//
// Offsets taken from an ancestor tracker (ApplyParentOrder) are remembered per tracker and per
// renderer, so applying the parent's order again (a pooled object taken a second time, a
// re-parented panel) replaces the earlier offset instead of adding to it; a shift that reaches
// nested trackers from an ancestor is not propagated a second time by them.

#include <string>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/object.h"
#include "host/engine/core/transform.h"

namespace engine {
class Canvas;
class GraphicRaycaster;
class Renderer;
}  // namespace engine

namespace shell {

class SortingOrderTracker : public engine::MonoBehaviour {
 public:
  // The sorting-layer name given to every canvas and renderer a tracker touches.
  static std::string SortingLayerName;

  // The object's tracker (added when missing) with the order; it applies at its next start or
  // frame. Sets propagate.
  static SortingOrderTracker* Set(engine::GameObject* go, int order);
  // Set, then ApplyParentOrder on the object's transform.
  static SortingOrderTracker* SetAndApply(engine::GameObject* go, int order);
  // Takes the order of the nearest ancestor tracker: into the object's own tracker, or into the
  // sorting orders of the active renderers under it.
  static void ApplyParentOrder(engine::Transform* t);
  // Destroys the tracker, graphic raycaster and canvas of the object, then ApplyParentOrder.
  static void Remove(engine::GameObject* go);

  int order = 0;
  int appliedOrder = 0;
  bool propagate = false;

  engine::Canvas* canvas() const;
  engine::GraphicRaycaster* raycaster() const;
  // Applies now (canvas order, renderer shifts, nested trackers).
  void Apply();
  // The ancestor offset currently included in `order`.
  int parentOffset() const { return parentOffset_; }

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  static void ShiftRenderer(engine::Renderer* r, int delta);
  static int& RendererOffset(const engine::Renderer* r);

  engine::Ref<engine::Canvas> canvas_;
  engine::Ref<engine::GraphicRaycaster> raycaster_;
  int parentOffset_ = 0;
  int inheritedShift_ = 0;  // part of order - appliedOrder that came from an ancestor's shift
};

}  // namespace shell
