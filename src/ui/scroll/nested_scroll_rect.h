#pragma once
// NestedScrollRect: the engine scroll rect, except that a drag in a direction this scroll rect
// cannot scroll is handed to the drag handlers of its ancestors. The choice is made once per drag
// from its first movement (the begin-drag delta): a scroll rect that does not scroll horizontally
// hands on drags with |dx| > |dy|, one that does not scroll vertically those with |dx| < |dy|;
// |dx| = |dy| stays here. The choice holds until the drag ends. A touch (initialize potential
// drag) always reaches the ancestors and this scroll rect.
//
// Handlers of the ancestors: every component of every ancestor object (nearest first, in the
// order the object lists its components) that handles that kind of event.

#include <functional>

#include "host/engine/core/game_object.h"
#include "host/engine/core/transform.h"
#include "host/engine/ui/scroll_rect.h"

namespace shell {

class NestedScrollRect : public engine::ScrollRect {
 public:
  ~NestedScrollRect() override;

  void OnInitializePotentialDrag(engine::PointerEventData& eventData) override;
  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;

  // True while the current drag is handed to the ancestors.
  bool routeToParent() const { return routeToParent_; }

  // Calls `action` for each handler of kind T on the ancestors of this object.
  template <class T>
  void ForEachParentHandler(const std::function<void(T*)>& action) const {
    for (engine::Transform* parent = transform()->parent(); parent; parent = parent->parent())
      for (T* handler : parent->gameObject()->GetComponents<T>()) action(handler);
  }

 private:
  bool routeToParent_ = false;
};

}  // namespace shell
