/*
 * Keeps a list of toggles in step with a pager. Bind leaves a callback with the pager, and each
 * change it reports ends in SetCount, which drops dead entries, adds or removes toggles at the end
 * of the list and then switches one on.
 */
#include "src/ui/widgets/child_item_pool.h"

#include "host/engine/core/game_object.h"
#include "host/engine/core/transform.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/ui/selectable.h"
#include "src/ui/widgets/page_snap_scroll.h"
#include "src/ui/widgets/script_widget_names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(ChildItemPool, script_widgets::kChildItemPoolType, engine::MonoBehaviour) {
  t.Field("pager", &ChildItemPool::pager)
      .Field("container", &ChildItemPool::container)
      .Field("toggleTemplate", &ChildItemPool::toggleTemplate);
}

// Without a pager this returns quietly, so a pager assigned after Awake needs another call of
// Bind.
void ChildItemPool::Bind() {
  PageSnapScroll* p = pager.get();
  if (!p) return;
  engine::Ref<ChildItemPool> self(this);
  p->pageChanged = [self](int pageCount, int currentPage) {
    if (ChildItemPool* pool = self.get()) pool->SetCount(pageCount, currentPage);
  };
}

void ChildItemPool::SetCount(int pageCount, int currentPage) {
  // Toggles destroyed from outside no longer count.
  std::erase_if(toggles, [](const engine::Ref<engine::Toggle>& t) { return !t; });
  engine::Toggle* tmpl = toggleTemplate.get();
  engine::Component* box = container.get();
  // The template and the container are part of the condition because without them no pass could
  // add a toggle and the loop would not end.
  while (static_cast<int>(toggles.size()) < pageCount && tmpl && box) {
    engine::GameObject* made = engine::GameObject::Instantiate(tmpl->gameObject());
    made->SetActive(true);
    engine::Transform* t = made->transform();
    t->SetParent(box->transform(), true);
    // Scale and position are local to the parent, so they are set after it.
    t->setLocalScale(engine::Vector3(1, 1, 1));
    t->setLocalPosition(engine::Vector3(0, 0, 0));
    toggles.emplace_back(made->GetComponent<engine::Toggle>());
  }
  // A negative count removes nothing. With 5 toggles and a count of 3, the last two go.
  while (static_cast<int>(toggles.size()) > pageCount && pageCount >= 0) {
    engine::Ref<engine::Toggle> last = toggles.back();
    toggles.pop_back();
    if (engine::Toggle* t = last.get()) engine::Object::DestroyImmediate(t->gameObject());
  }
  if (currentPage >= 0 && currentPage < static_cast<int>(toggles.size()))
    if (engine::Toggle* t = toggles[static_cast<size_t>(currentPage)].get()) t->setIsOn(true);
}

}  // namespace shell
