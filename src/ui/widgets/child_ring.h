#pragma once
// ChildRing: a container whose children stand on a ring that turns (about the container's y
// axis) to a selected child. The children counter-turn so they keep facing the same way, and
// their sprites darken with their depth distance from the selected child's depth at start
// (black at 3 units). Alpha is never changed.

#include "host/engine/core/behaviour.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/object.h"

namespace shell {

class ChildRing : public engine::MonoBehaviour {
 public:
  float angle = 0.0f;
  engine::Ref<engine::GameObject> container;
  int itemCount = 12;
  int selectedIndex = 0;
  float referenceDepth = 0.0f;

  // The reference depth is the selected child's world z (the index clamped to the children;
  // the container's own z when it has none), then SetAngle(angle).
  void Start() override;

  void SetAngle(float a);
  void Select(int index);
  // 360 / child count; 0 without children.
  float StepAngle() const;
  // Child i is active exactly when i < count.
  void ShowCount(float count);
};

}  // namespace shell
