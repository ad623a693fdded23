/*
 * Makes Light known to the type registry during static initialisation, with its intensity and
 * range as named fields.
 */
#include "host/engine/light.h"

#include "host/engine/type_registry.h"

namespace engine {

bool Light::RegisterType() {
  TypeRegistry::Instance()
      .Register<Light, Behaviour>("Light")
      .Field("intensity", &Light::intensity_)
      .Field("range", &Light::range_);
  return true;
}
const bool Light::registered_ = Light::RegisterType();

}  // namespace engine
