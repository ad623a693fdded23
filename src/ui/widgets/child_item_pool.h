#pragma once
// ChildItemPool: the page indicator of a PageSnapScroll. It keeps one toggle per page, made from
// a template under a container, and switches on the toggle of the current page (keeping only one
// on is the scene's business, e.g. a toggle group on the container).

#include <vector>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/object.h"

namespace engine {
class Component;
class Toggle;
}  // namespace engine

namespace shell {

class PageSnapScroll;

class ChildItemPool : public engine::MonoBehaviour {
 public:
  engine::Ref<PageSnapScroll> pager;
  engine::Ref<engine::Component> container;
  engine::Ref<engine::Toggle> toggleTemplate;
  std::vector<engine::Ref<engine::Toggle>> toggles;

  void Awake() override { Bind(); }
  // Makes SetCount the pager's page-changed callback (replacing any earlier one).
  void Bind();
  // Grows or shrinks the toggles to the page count and switches on the current page's toggle.
  void SetCount(int pageCount, int currentPage);
};

}  // namespace shell
