#include <string>

#include "host/luakit/luakit.h"
#include "src/ui/widgets/script_components_lua.h"
#include "src/ui/widgets/shared_constants.h"

namespace shell {

namespace {
template <std::size_t I>
std::string Get() {
  return std::string(SharedConstants::kAll[I].value);
}
}  // namespace

void BindSharedConstantsLua(lua_State* L, const char* moduleName) {
  luakit::Module m(L, moduleName);
  using S = SharedConstants;
  static_assert(S::kAll.size() == 9);
  m.Class<SharedConstants>("SharedConstants")
      .StaticProperty<&Get<0>>(S::kAll[0].luaName)
      .StaticProperty<&Get<1>>(S::kAll[1].luaName)
      .StaticProperty<&Get<2>>(S::kAll[2].luaName)
      .StaticProperty<&Get<3>>(S::kAll[3].luaName)
      .StaticProperty<&Get<4>>(S::kAll[4].luaName)
      .StaticProperty<&Get<5>>(S::kAll[5].luaName)
      .StaticProperty<&Get<6>>(S::kAll[6].luaName)
      .StaticProperty<&Get<7>>(S::kAll[7].luaName)
      .StaticProperty<&Get<8>>(S::kAll[8].luaName);
}

}  // namespace shell
