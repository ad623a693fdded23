#pragma once
// A small engine behaviour beside the JSON codec: it mirrors its object's world position and,
// when told to, moves the object to a target position. It also offers the codec's shared
// convenience functions for lists and tables.

#include <optional>
#include <string>
#include <string_view>

#include "host/engine/core/behaviour.h"
#include "host/engine/math/vector3.h"
#include "src/tools/xcodeproj/json_codec.h"

namespace shell::xcodeproj {

class JsonTestBehaviour : public engine::MonoBehaviour {
 public:
  // Each frame: the world position is copied into mirroredPosition; with move set, the object
  // is then put at targetPosition.
  void Update() override;

  static std::optional<std::string> ListToJson(const JsonListPtr& list);
  static std::optional<std::string> TableToJson(const JsonTablePtr& table);
  // The decoded value when it is a list (a table), else null.
  static JsonListPtr ListFromJson(std::string_view text);
  static JsonTablePtr TableFromJson(std::string_view text);

  JsonList list;  // nothing reads it
  engine::Vector3 mirroredPosition;
  engine::Vector3 targetPosition;
  bool move = false;
};

}  // namespace shell::xcodeproj
