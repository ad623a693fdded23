/*
 * Runs the four widget binders one after another on the same Lua state and module name.
 */
#include "src/ui/widgets/script_components_lua.h"

namespace shell {

void BindScriptComponentsLua(lua_State* L, const char* moduleName) {
  BindLuaListAdapterLua(L, moduleName);
  BindButtonAutoBinderLua(L, moduleName);
  BindParticleSpeedSetterLua(L, moduleName);
  BindSharedConstantsLua(L, moduleName);
}

}  // namespace shell
