/*
 * Binds the unit scale behaviour and the material instance behaviour to the Lua module of the
 * given name, the first with its number as a property, both with the component shortcuts the kits
 * library adds.
 */
#include "host/kits/kits_lua.h"
#include "host/luakit/luakit.h"
#include "src/ui/widgets/effect_behaviours.h"
#include "src/ui/widgets/widgets_lua.h"

namespace shell {

void BindEffectBehavioursLua(lua_State* L, const char* moduleName) {
  luakit::Module m(L, moduleName);
  kits::lua::AddComponentShortcuts(m.Class<UnitScaleBehaviour, engine::MonoBehaviour>("UnitScaleBehaviour", "A behaviour that only carries a number for the scripts."))
      .Property<&UnitScaleBehaviour::value>("value", "The number (1).");
  kits::lua::AddComponentShortcuts(m.Class<MaterialInstance, engine::MonoBehaviour>(
      "MaterialInstance", "Gives the object's graphic (its Image, else its Text) a material copy of its own, once."));
}

}  // namespace shell
