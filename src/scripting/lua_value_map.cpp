/*
 * Stores numbers by name on a component and reports changes to Lua. SetValue alone notifies;
 * AddValue fills in a new name silently.
 */
#include "src/scripting/lua_value_map.h"

#include <stdexcept>

#include "host/engine/core/type_registry.h"
#include "src/scripting/names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(LuaValueMap, "LuaValueMap", engine::MonoBehaviour) {}

LuaValueMap* LuaValueMap::Add(engine::GameObject* gameObject, luakit::LuaFunctionRef onChanged) {
  if (engine::IsNull(gameObject)) return nullptr;
  auto* map = gameObject->AddComponent<LuaValueMap>();
  map->onChanged = std::move(onChanged);
  return map;
}

void LuaValueMap::AddValue(const std::string& name, double value) {
  // emplace leaves an existing entry as it is and reports false, which becomes the exception.
  if (!values.emplace(name, value).second) throw std::invalid_argument(scripting::kValueExistsText + name);
}

void LuaValueMap::SetValue(const std::string& name, double value) {
  values[name] = value;
  // The value is stored first, so a callback that calls GetValue reads the new number.
  if (onChanged.valid()) onChanged.Call<void>(name, value);
}

std::optional<double> LuaValueMap::GetValue(const std::string& name) const {
  auto it = values.find(name);
  if (it == values.end()) return std::nullopt;
  return it->second;
}

}  // namespace shell
