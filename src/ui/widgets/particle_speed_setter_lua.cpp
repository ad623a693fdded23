#include "host/luakit/luakit.h"
#include "src/ui/widgets/particle_speed_setter.h"
#include "src/ui/widgets/script_components_lua.h"

namespace shell {

void BindParticleSpeedSetterLua(lua_State* L, const char* moduleName) {
  luakit::Module m(L, moduleName);
  m.Class<ParticleSpeedSetter, engine::MonoBehaviour>("ParticleSpeedSetter")
      .Method<&ParticleSpeedSetter::SetSpeed>("SetSpeed");
}

}  // namespace shell
