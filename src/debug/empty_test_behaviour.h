#pragma once
// EmptyTestBehaviour: two message handlers that do nothing.

#include "host/engine/core/behaviour.h"

namespace shell {

class EmptyTestBehaviour : public engine::MonoBehaviour {
 public:
  EmptyTestBehaviour();
  ~EmptyTestBehaviour() override;
  void HandleMessage() {}
  void HandleOtherMessage() {}
};

}  // namespace shell
