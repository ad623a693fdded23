#pragma once
// Static getters through which the scripts (and a few shell classes) reach the hub components by
// type, plus two echo operations. Getters do not cache: each asks the hub's registry.

#include <string>

#include "host/luakit/luakit.h"
#include "src/framework/component_hub.h"
#include "src/framework/names.h"

namespace shell {

class LuaServices {
 public:
  // Looks the component up under its registry key; null when missing or destroyed, an invalid
  // cast when the key holds another type. The typed getters of the later layers use this with
  // their type and key (PanelHost under names::kPanelHostKey, ...).
  template <class T>
  static T* Get(const char* key) {
    return ComponentHub::FindComponent<T>(key);
  }

  // Calls the function (when given) with the buffer, then logs its length at warning level.
  static void EchoBuffer(const luakit::LuaByteBuffer& buffer, const luakit::LuaFunctionRef& callback);
  // Logs the text and its length at warning level, then calls the function (when given).
  static void EchoText(const std::string& text, const luakit::LuaFunctionRef& callback);
};

}  // namespace shell
