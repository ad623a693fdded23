/*
 * Registers a component that mirrors its transform's position and can move it to a target, and
 * wraps IndexedJsonCodec for lists and tables. The component's own fields are read and written
 * through nlohmann::json instead.
 */
#include "src/tools/xcodeproj/json_test_behaviour.h"

#include "host/engine/core/transform.h"
#include "host/engine/core/type_registry.h"

namespace shell::xcodeproj {

namespace {

nlohmann::json WriteVector(const engine::Vector3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }

// Checks the shape before indexing and returns only a complete vector, so a FieldError leaves the
// component's field unchanged.
engine::Vector3 ReadVector(const nlohmann::json& j, const char* field) {
  if (!j.is_array() || j.size() != 3) throw engine::FieldError(field, "needs an array of three numbers");
  engine::Vector3 v;
  float* parts[3] = {&v.x, &v.y, &v.z};
  for (size_t i = 0; i < 3; ++i) {
    if (!j[i].is_number()) throw engine::FieldError(field, "needs an array of three numbers");
    *parts[i] = j[i].get<float>();
  }
  return v;
}

}  // namespace

ENGINE_REGISTER_COMPONENT(JsonTestBehaviour, "JsonTestBehaviour", engine::MonoBehaviour) {
  t.Field(
       "mirroredPosition",
       [](JsonTestBehaviour& self, const nlohmann::json& j, const engine::SerializeContext&) {
         self.mirroredPosition = ReadVector(j, "mirroredPosition");
       },
       [](const JsonTestBehaviour& self, const engine::SerializeContext&) { return WriteVector(self.mirroredPosition); })
      .Field(
          "targetPosition",
          [](JsonTestBehaviour& self, const nlohmann::json& j, const engine::SerializeContext&) {
            self.targetPosition = ReadVector(j, "targetPosition");
          },
          [](const JsonTestBehaviour& self, const engine::SerializeContext&) { return WriteVector(self.targetPosition); })
      .Field("move", &JsonTestBehaviour::move);
}

// The position is read before the move, so mirroredPosition holds where the object stood before
// this call moved it.
void JsonTestBehaviour::Update() {
  engine::Transform* t = transform();
  mirroredPosition = t->position();
  if (move) t->setPosition(targetPosition);
}

// A null list gives the text null; nullopt means some value inside could not be written.
std::optional<std::string> JsonTestBehaviour::ListToJson(const JsonListPtr& list) { return IndexedJsonCodec::Encode(list); }

std::optional<std::string> JsonTestBehaviour::TableToJson(const JsonTablePtr& table) {
  return IndexedJsonCodec::Encode(table);
}

// Null stands for malformed text and also for a valid value of another kind, such as "{}".
// JsonDecodeError passes through to the caller.
JsonListPtr JsonTestBehaviour::ListFromJson(std::string_view text) {
  JsonValue v = IndexedJsonCodec::Decode(text);
  auto p = std::get_if<JsonListPtr>(&v);
  return p ? *p : nullptr;
}

JsonTablePtr JsonTestBehaviour::TableFromJson(std::string_view text) {
  JsonValue v = IndexedJsonCodec::Decode(text);
  auto p = std::get_if<JsonTablePtr>(&v);
  return p ? *p : nullptr;
}

}  // namespace shell::xcodeproj
