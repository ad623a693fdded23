#include "host/engine/ui/ui_behaviour.h"

#include <cstdint>
#include <vector>

#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/ui/layout_roles.h"
#include "host/engine/ui/rect_transform.h"
#include "host/engine/ui/ui_types.h"

namespace engine {

UIBehaviour::UIBehaviour() { RegisterUiTypes(); }

namespace detail {
void NotifyUi(GameObject* go, void (UIBehaviour::*fn)(), bool deep) {
  if (!go || go->destroyed()) return;
  // The receivers as they are now: one added by a handler is not told, one destroyed by an
  // earlier handler is skipped. (Sent on every change of a rect: most objects have a few
  // receivers, kept without an allocation.) Every destruction advances the components' epoch:
  // while it reads as it did when the receivers were taken, all of them live; else a receiver
  // lives while its instance id still finds it.
  auto tell = [fn](UIBehaviour* b) {
    try {
      (b->*fn)();
    } catch (const std::exception& e) {
      Debug::LogException(e.what());
    }
  };
  const std::vector<UIBehaviour*>& receivers = LayoutRolesOf(go).uiBehaviours;
  if (receivers.size() == 1) {
    // A single receiver (the most common case) is told at once: nothing ran since it was taken.
    tell(receivers.front());
  } else if (!receivers.empty()) {
    struct Receiver {
      UIBehaviour* behaviour;
      int id;
    };
    constexpr int kInline = 8;
    Receiver inlineTargets[kInline];
    std::vector<Receiver> moreTargets;
    int count = 0;
    for (UIBehaviour* b : receivers) {
      const Receiver r{b, b->instanceID()};
      if (count < kInline)
        inlineTargets[count] = r;
      else
        moreTargets.push_back(r);
      ++count;
    }
    const std::uint64_t epoch = ComponentsEpoch();
    auto send = [&](const Receiver& r) {
      if (ComponentsEpoch() != epoch && Object::FindObjectFromInstanceID(r.id) != r.behaviour) return;
      tell(r.behaviour);
    };
    for (int i = 0; i < count && i < kInline; ++i) send(inlineTargets[i]);
    for (const auto& r : moreTargets) send(r);
  }
  if (!deep || !go->transform()) return;
  std::vector<Ref<Transform>> children(go->transform()->children().begin(), go->transform()->children().end());
  for (auto& c : children)
    if (Transform* t = c.get()) NotifyUi(t->gameObject(), fn, true);
}
}  // namespace detail

}  // namespace engine
