/*
 * Registers Light by name with intensity and range as its named fields; the function-local static
 * makes repeated calls register it once.
 */
#include "host/engine/media/light.h"

#include "host/engine/core/type_registry.h"

namespace engine {

bool Light::RegisterType() {
  static const bool once = [] {
    TypeRegistry::Instance()
        .Register<Light, Behaviour>("Light")
        .Field("intensity", &Light::intensity_)
        .Field("range", &Light::range_);
    return true;
  }();
  return once;
}
const bool Light::registered_ = Light::RegisterType();

}  // namespace engine
