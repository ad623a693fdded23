#pragma once
// LuaValueMap: named numbers on a game object with a Lua change callback.

#include <map>
#include <optional>
#include <string>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/game_object.h"
#include "host/luakit/luakit.h"

namespace shell {

class LuaValueMap : public engine::MonoBehaviour {
 public:
  // Adds a map to the object with the callback set; null for a missing object.
  static LuaValueMap* Add(engine::GameObject* gameObject, luakit::LuaFunctionRef onChanged);

  // Adds the pair; a name already present throws std::invalid_argument and changes nothing.
  void AddValue(const std::string& name, double value);
  // Stores the value (adding or replacing), then calls the callback with (name, value).
  void SetValue(const std::string& name, double value);
  // The value, or nothing.
  std::optional<double> GetValue(const std::string& name) const;

  std::map<std::string, double> values;
  luakit::LuaFunctionRef onChanged;
};

}  // namespace shell
