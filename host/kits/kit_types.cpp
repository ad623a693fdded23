/*
 * Registers the kit component types by calling a registrar function for each; a new type needs
 * both a declaration here and a call in RegisterKitTypes.
 */
#include "host/kits/kit_types.h"

#include "host/engine/core/type_registry.h"

namespace kits {
void ENGINE_TYPE_REGISTRAR(ObjectIdentifier)();
void ENGINE_TYPE_REGISTRAR(QuickSDKListener)();
void ENGINE_TYPE_REGISTRAR(SkeletonAnimation)();
void ENGINE_TYPE_REGISTRAR(TextPic)();
}  // namespace kits

namespace kits {

void RegisterKitTypes() {
  ENGINE_TYPE_REGISTRAR(ObjectIdentifier)();
  ENGINE_TYPE_REGISTRAR(QuickSDKListener)();
  ENGINE_TYPE_REGISTRAR(SkeletonAnimation)();
  ENGINE_TYPE_REGISTRAR(TextPic)();
}

}  // namespace kits
