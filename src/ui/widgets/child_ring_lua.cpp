#include "host/kits/kits_lua.h"
#include "host/luakit/luakit.h"
#include "src/ui/widgets/child_ring.h"
#include "src/ui/widgets/widgets_lua.h"

namespace shell {

void BindChildRingLua(lua_State* L, const char* moduleName) {
  luakit::Module m(L, moduleName);
  kits::lua::AddComponentShortcuts(m.Class<ChildRing, engine::MonoBehaviour>("ChildRing"))
      .Method<&ChildRing::SetAngle>("SetAngle")
      .Method<&ChildRing::Select>("Select")
      .Method<&ChildRing::StepAngle>("StepAngle")
      .Method<&ChildRing::ShowCount>("ShowCount")
      .Property<&ChildRing::angle>("angle")
      .Property<&ChildRing::container>("container")
      .Property<&ChildRing::itemCount>("itemCount");
}

}  // namespace shell
