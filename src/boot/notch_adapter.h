#pragma once
// Insets a panel on the two screen sizes of notched phones (1125 x 2436 portrait and 2436 x 1125
// landscape), scaled by the reference height of the canvas scaler on canvasRoot's object.

#include "host/engine/core/behaviour.h"
#include "host/engine/core/component.h"
#include "host/engine/core/object.h"

namespace shell {

class NotchAdapter : public engine::MonoBehaviour {
 public:
  void Start() override { Adjust(); }
  void Adjust();

  engine::Ref<engine::Component> canvasRoot;
};

}  // namespace shell
