#pragma once
// ToggleAlphaTest: follows the UI toggle of its object; the toggle's target graphic gets alpha 0
// while the toggle is on and 255 while it is off (colour channels run from 0 to 1, so that is
// fully opaque).

#include "host/engine/core/behaviour.h"

namespace engine {
class Toggle;
class Graphic;
}  // namespace engine

namespace shell {

class ToggleAlphaTest : public engine::MonoBehaviour {
 public:
  ToggleAlphaTest();
  ~ToggleAlphaTest() override;

  engine::Ref<engine::Toggle> toggle;
  engine::Ref<engine::Graphic> graphic;

  void Setup();
  void OnValueChanged(bool on);
  void Start() override { Setup(); }
};

}  // namespace shell
