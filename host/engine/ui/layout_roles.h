#pragma once
// The layout roles of one game object: its components that are layout elements, controllers
// (self controllers told apart), ignorers and groups, in component order. A layout pass asks
// every rect for them several times and every group asks each child, so they are worked out
// once from the components and kept with the object until its components change (any component
// added anywhere, or any object destroyed). Whether a role is in force (its component active
// and enabled) and what it answers are read live at each use.

#include <vector>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/game_object.h"
#include "host/engine/ui/interface_cast.h"
#include "host/engine/ui/layout.h"
#include "host/engine/ui/rect_transform.h"

namespace engine {
class UIBehaviour;
}

namespace engine::detail {

struct LayoutRoles : GameObject::ComponentRecord {
  template <class I>
  struct Role {
    Component* component = nullptr;
    Behaviour* behaviour = nullptr;  // null for components that are not behaviours
    I* role = nullptr;
    // Not destroyed, and active and enabled (a behaviour) or on an object active in the hierarchy.
    bool Active() const {
      if (component->destroyed()) return false;
      if (behaviour) return ActiveAndEnabled(*behaviour);
      return component->gameObject() && component->gameObject()->activeInHierarchy();
    }
  };
  struct Controller : Role<ILayoutController> {
    bool self = false;  // an ILayoutSelfController
  };
  std::vector<Role<ILayoutElement>> elements;
  std::vector<Controller> controllers;
  std::vector<Role<ILayoutIgnorer>> ignorers;
  std::vector<Role<ILayoutGroup>> groups;
  // Every layout element here is of a type whose input steps compute nothing (a plain layout
  // element, a scroll rect, an image): a layout pass need not ask them.
  bool inputsIdle = true;
  // Whether a layout pass has nothing to call on the object: children first (the input steps)
  // when its inputs are idle, parents first (the controller steps) when it has no controllers.
  bool NothingToCall(bool childrenFirst) const { return childrenFirst ? inputsIdle : controllers.empty(); }
  // Whether, as the children were at that ArrangementEpoch (and with these roles: any component
  // added or object destroyed makes them anew), a layout pass finds nothing to call below the
  // object, children first and parents first: every child without children of its own, and
  // inactive or with nothing to call (see the layout walk).
  mutable bool idleChildrenKnown = false;
  mutable bool idleChildren[2] = {false, false};
  mutable std::uint64_t idleChildrenAt = 0;
  // Its UI behaviours, which hear of the changes of its rect (told at each change of a rect, so
  // kept here too).
  std::vector<UIBehaviour*> uiBehaviours;
};

// Works the object's roles out again from its components (LayoutRolesOf, when they went stale).
const LayoutRoles& RefreshLayoutRoles(GameObject* go);

// The roles of the object as its components are now (the reference holds until a component is
// added or an object destroyed: take what is needed before calling into any role). Asked for
// every rect at every step of a layout pass, so the kept roles are taken here without a call.
inline const LayoutRoles& LayoutRolesOf(GameObject* go) {
  const auto* roles = static_cast<const LayoutRoles*>(go->componentRecord());
  if (roles && roles->epoch == ComponentsEpoch()) return *roles;
  return RefreshLayoutRoles(go);
}

}  // namespace engine::detail
