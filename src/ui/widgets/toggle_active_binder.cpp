/*
 * Keeps a target object's active state opposite to the toggle on its own object: toggle on, target
 * inactive. The listener lives from enabling to disabling.
 */
#include "src/ui/widgets/toggle_active_binder.h"

#include "host/engine/core/game_object.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/ui/selectable.h"
#include "src/ui/widgets/script_widget_names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(ToggleActiveBinder, script_widgets::kToggleActiveBinderType, engine::MonoBehaviour) {
  t.Field("target", &ToggleActiveBinder::target);
}

void ToggleActiveBinder::OnEnable() { Wire(); }

// Also at start: a toggle added to the object after the binder exists by then.
void ToggleActiveBinder::Start() { Wire(); }

// Called from both OnEnable and Start; a toggle already held ends the second call, so only one
// listener is added.
void ToggleActiveBinder::Wire() {
  if (toggle_) return;
  engine::Toggle* toggle = GetComponent<engine::Toggle>();
  toggle_ = toggle;
  if (!toggle) return;
  engine::Ref<ToggleActiveBinder> self(this);
  listener_ = toggle->onValueChanged().AddListener([self](bool on) {
    if (ToggleActiveBinder* binder = self.get()) binder->Apply(on);
  });
  // The listener reports changes only, so the present state is applied once here.
  Apply(toggle->isOn());
}

// The toggle is forgotten after its listener is removed; if it were kept, Wire would return early
// at the next enabling and the target would stop following.
void ToggleActiveBinder::OnDisable() {
  if (engine::Toggle* toggle = toggle_.get()) toggle->onValueChanged().RemoveListener(listener_);
  toggle_ = nullptr;
  listener_ = 0;
}

void ToggleActiveBinder::Apply(bool isOn) {
  if (engine::GameObject* t = target.get()) t->SetActive(!isOn);
}

}  // namespace shell
