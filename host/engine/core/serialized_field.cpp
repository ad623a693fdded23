/*
 * Turns object references into JSON and back, using the context's own callback when one is set and
 * instance ids otherwise.
 */
#include "host/engine/core/serialized_field.h"

namespace engine {

nlohmann::json SerializeContext::WriteRef(const Object* o) const {
  if (writeRef) return writeRef(o);
  if (IsNull(o)) return nullptr;
  return o->GetInstanceID();
}

Object* SerializeContext::ReadRef(const nlohmann::json& j, const std::type_info& wanted) const {
  if (readRef) return readRef(j, wanted);
  if (j.is_null()) return nullptr;
  // Floats stop here, so 5.0 is refused although ReadInteger alone would accept it.
  if (!j.is_number_integer()) throw FieldError("", "a reference must be an id number or null");
  Object* o = Object::FindObjectFromInstanceID(ReadInteger<int>(j));
  if (!o) throw FieldError("", "no object with id " + j.dump());
  return o;
}

}  // namespace engine
