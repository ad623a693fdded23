#pragma once
// ToggleActiveBinder: shows its target exactly while the toggle on its object is off. The state
// is applied when the binder is enabled and again at every value change of the toggle while it
// stays enabled; disabling the binder unwires it.

#include "host/engine/core/behaviour.h"
#include "host/engine/core/object.h"
#include "host/engine/ui/unity_event.h"

namespace engine {
class GameObject;
class Toggle;
}  // namespace engine

namespace shell {

class ToggleActiveBinder : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::GameObject> target;

  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  // The target active exactly when the toggle is off.
  void Apply(bool isOn);

 private:
  void Wire();
  engine::Ref<engine::Toggle> toggle_;
  engine::ListenerId listener_ = 0;
};

}  // namespace shell
