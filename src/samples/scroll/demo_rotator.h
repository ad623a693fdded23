#pragma once
// DemoRotator: turns its object around z at Speed degrees per second (a busy icon, say).

#include "host/engine/core/behaviour.h"

namespace shell {

class DemoRotator : public engine::MonoBehaviour {
 public:
  ~DemoRotator() override;
  float Speed = 1;
  void Update() override;
  // One frame's turn.
  void Advance(float dt);
};

}  // namespace shell
