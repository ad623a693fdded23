#include "host/luakit/luakit.h"
#include "src/ui/widgets/button_auto_binder.h"
#include "src/ui/widgets/script_components_lua.h"

namespace shell {

void BindButtonAutoBinderLua(lua_State* L, const char* moduleName) {
  luakit::Module m(L, moduleName);
  m.Class<ButtonAutoBinder, engine::MonoBehaviour>("ButtonAutoBinder").Method<&ButtonAutoBinder::SetEnabled>("SetEnabled");
}

}  // namespace shell
