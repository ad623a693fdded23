#include "host/engine/media/animator.h"

#include "host/engine/core/type_registry.h"

namespace engine {

bool Animator::RegisterType() {
  TypeRegistry::Instance()
      .Register<Animator, Behaviour>("Animator")
      .RefField("runtimeAnimatorController", &Animator::controller_)
      .Field("speed", &Animator::speed_);
  return true;
}
const bool Animator::registered_ = Animator::RegisterType();

}  // namespace engine
