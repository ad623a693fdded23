#pragma once
// A UI component that raises link clicks with the link's text and a 32-bit id (the inline rich
// text of the widgets layer implements it). The event binder binds such a component's event
// without knowing the component's type.

#include <string>

#include "host/engine/ui/unity_event.h"

namespace shell {

using LinkClickEvent = engine::UnityEvent<const std::string&, int>;

class ILinkClickSource {
 public:
  virtual ~ILinkClickSource() = default;
  // The link-click event, or null when the component has none.
  virtual LinkClickEvent* linkClickEvent() = 0;
};

}  // namespace shell
