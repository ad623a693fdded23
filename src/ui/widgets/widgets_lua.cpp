/*
 * Runs the six widget binding functions in a fixed order on one Lua state under one module name.
 */
#include "src/ui/widgets/widgets_lua.h"

namespace shell {

void BindWidgetsLua(lua_State* L, const char* moduleName) {
  BindLineSegmentDrawerLua(L, moduleName);
  BindChildRingLua(L, moduleName);
  BindEffectBehavioursLua(L, moduleName);
  BindFlowLayoutLua(L, moduleName);
  BindTreeMenuLua(L, moduleName);
  BindOptionGroupLua(L, moduleName);
}

}  // namespace shell
