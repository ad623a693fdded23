/*
 * Registers the identifier component with the engine and exposes its text as the field "id".
 */
#include "host/kits/object_identifier.h"

#include "host/engine/core/type_registry.h"

namespace kits {

ObjectIdentifier::ObjectIdentifier() = default;
ObjectIdentifier::~ObjectIdentifier() = default;

ENGINE_REGISTER_COMPONENT(ObjectIdentifier, "ObjectIdentifier", engine::MonoBehaviour) { t.Field("id", &ObjectIdentifier::id); }

}  // namespace kits
