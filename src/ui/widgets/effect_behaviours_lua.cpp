#include "host/kits/kits_lua.h"
#include "host/luakit/luakit.h"
#include "src/ui/widgets/effect_behaviours.h"
#include "src/ui/widgets/widgets_lua.h"

namespace shell {

void BindEffectBehavioursLua(lua_State* L, const char* moduleName) {
  luakit::Module m(L, moduleName);
  kits::lua::AddComponentShortcuts(m.Class<UnitScaleBehaviour, engine::MonoBehaviour>("UnitScaleBehaviour"))
      .Property<&UnitScaleBehaviour::value>("value");
  kits::lua::AddComponentShortcuts(m.Class<MaterialInstance, engine::MonoBehaviour>("MaterialInstance"));
}

}  // namespace shell
