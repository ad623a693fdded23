#include "host/engine/ui/ui_behaviour.h"

#include "host/engine/core/log.h"
#include "host/engine/ui/rect_transform.h"
#include "host/engine/ui/ui_types.h"

namespace engine {

UIBehaviour::UIBehaviour() { RegisterUiTypes(); }

RectTransform* UIBehaviour::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

namespace detail {
void NotifyUi(GameObject* go, void (UIBehaviour::*fn)(), bool deep) {
  if (!go || go->destroyed()) return;
  std::vector<Ref<UIBehaviour>> targets;
  for (UIBehaviour* b : go->GetComponents<UIBehaviour>()) targets.emplace_back(b);
  for (auto& r : targets) {
    UIBehaviour* b = r.get();
    if (!b) continue;
    try {
      (b->*fn)();
    } catch (const std::exception& e) {
      Debug::LogException(e.what());
    }
  }
  if (!deep || !go->transform()) return;
  std::vector<Ref<Transform>> children(go->transform()->children().begin(), go->transform()->children().end());
  for (auto& c : children)
    if (Transform* t = c.get()) NotifyUi(t->gameObject(), fn, true);
}
}  // namespace detail

}  // namespace engine
