/*
 * Hides a toggle's target graphic through its alpha while the toggle is on, by listening to the
 * toggle's change event.
 */
#include "src/debug/toggle_alpha_test.h"

#include "host/engine/core/game_object.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/ui/graphic.h"
#include "host/engine/ui/selectable.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(ToggleAlphaTest, "ToggleAlphaTest", engine::MonoBehaviour) {}

ToggleAlphaTest::ToggleAlphaTest() = default;
ToggleAlphaTest::~ToggleAlphaTest() = default;

void ToggleAlphaTest::Setup() {
  toggle = gameObject()->GetComponent<engine::Toggle>();
  engine::Toggle* t = toggle.get();
  graphic = t ? t->targetGraphic() : nullptr;
  if (!t) return;
  // The listener is held by the toggle and may be called after this component is gone, so it goes
  // through a reference it tests and not through a bare this.
  engine::Ref<ToggleAlphaTest> self(this);
  t->onValueChanged().AddListener([self](bool on) {
    if (ToggleAlphaTest* me = self.get()) me->OnValueChanged(on);
  });
  // The event reports changes only, so the starting state is applied by hand.
  OnValueChanged(t->isOn());
}

void ToggleAlphaTest::OnValueChanged(bool on) {
  engine::Graphic* g = graphic.get();
  if (!g) return;
  engine::Color c = g->color();
  c.a = on ? 0.0f : 255.0f;
  g->setColor(c);
}

}  // namespace shell
