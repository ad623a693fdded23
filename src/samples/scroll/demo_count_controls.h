#pragma once
// The standard count controls of a demo panel: jump, add and set-count buttons with their number
// inputs, and the back button. Panels find them at start by their object names
// (demo_panel::FindCountControls).

#include "host/engine/core/object.h"
#include "host/engine/ui/selectable.h"

namespace shell {

struct DemoCountControls {
  engine::Ref<engine::Button> JumpButton;
  engine::Ref<engine::Button> AddButton;
  engine::Ref<engine::Button> SetCountButton;
  engine::Ref<engine::InputField> JumpInput;
  engine::Ref<engine::InputField> AddInput;
  engine::Ref<engine::InputField> CountInput;
  engine::Ref<engine::Button> BackButton;
};

}  // namespace shell
