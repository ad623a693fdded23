/*
 * Registers Animator by name with its controller reference and speed, so that both can be reached
 * through the type registry.
 */
#include "host/engine/media/animator.h"

#include "host/engine/core/type_registry.h"

namespace engine {

bool Animator::RegisterType() {
  // A local static runs the lambda once, however often this is called.
  static const bool once = [] {
    TypeRegistry::Instance()
        .Register<Animator, Behaviour>("Animator")
        .RefField("runtimeAnimatorController", &Animator::controller_)
        .Field("speed", &Animator::speed_);
    return true;
  }();
  return once;
}
const bool Animator::registered_ = Animator::RegisterType();

}  // namespace engine
