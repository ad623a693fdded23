/*
 * Makes ButtonAutoBinder a Lua class on top of MonoBehaviour and binds one method of its own,
 * SetEnabled, so that a script can mute the clicks without removing the button's listener.
 */
#include "host/luakit/luakit.h"
#include "src/ui/widgets/button_auto_binder.h"
#include "src/ui/widgets/script_components_lua.h"

namespace shell {

void BindButtonAutoBinderLua(lua_State* L, const char* moduleName) {
  luakit::Module m(L, moduleName);
  m.Class<ButtonAutoBinder, engine::MonoBehaviour>(
       "ButtonAutoBinder", "Reports a button's clicks to the scripts by naming convention: an object named with the button suffix calls the global click function with its key and 1.")
      .Method<&ButtonAutoBinder::SetEnabled>("SetEnabled", {"Switches the reporting of clicks on or off.", {"enabled: false: clicks call nothing"}});
}

}  // namespace shell
