#pragma once
// UIBehaviour: base of the UI components, with the UI notifications the rect transforms and
// canvases send to the components of their objects.

#include "host/engine/core/behaviour.h"
#include "host/engine/core/game_object.h"
#include "host/engine/ui/rect_transform.h"

namespace engine {

class UIBehaviour : public MonoBehaviour {
 public:
  // Active and enabled (the engine's IsActive of UI components).
  virtual bool IsActive() const { return isActiveAndEnabled(); }
  bool IsDestroyed() const { return destroyed(); }
  // (Inline: the UI asks for it at every step.)
  RectTransform* rectTransform() const {
    GameObject* go = gameObject();
    return AsRectTransform(go ? go->transform() : nullptr);
  }

  // The rect's size changed (or its position in the parent's rect).
  virtual void OnRectTransformDimensionsChange() {}
  // This object or one of its ancestors got a new parent.
  virtual void OnTransformParentChanged() {}
  // The canvases above changed (a canvas was added, removed, enabled or disabled).
  virtual void OnCanvasHierarchyChanged() {}
  // A CanvasGroup above changed.
  virtual void OnCanvasGroupChanged() {}

 protected:
  UIBehaviour();
};

namespace detail {
// Sends a notification to every UIBehaviour of the object (and of its descendants when deep).
void NotifyUi(GameObject* go, void (UIBehaviour::*fn)(), bool deep);
}  // namespace detail

}  // namespace engine
