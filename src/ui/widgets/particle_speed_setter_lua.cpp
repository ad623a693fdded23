/*
 * Makes the speed setter available to Lua as a component class with a single method; the cached
 * particle system reference is not exported, so this binding lets scripts change the speed but not
 * the system it applies to.
 */
#include "host/luakit/luakit.h"
#include "src/ui/widgets/particle_speed_setter.h"
#include "src/ui/widgets/script_components_lua.h"

namespace shell {

void BindParticleSpeedSetterLua(lua_State* L, const char* moduleName) {
  luakit::Module m(L, moduleName);
  m.Class<ParticleSpeedSetter, engine::MonoBehaviour>("ParticleSpeedSetter", "Sets the simulation speed of the particle system on its object.")
      .Method<&ParticleSpeedSetter::SetSpeed>("SetSpeed", {"Sets the particle system's simulation speed (nothing without one; a negative speed is refused with an error).",
                                                           {"speed: 1 is normal speed"}});
}

}  // namespace shell
