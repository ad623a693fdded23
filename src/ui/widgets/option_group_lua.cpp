#include "host/kits/kits_lua.h"
#include "host/luakit/luakit.h"
#include "src/ui/widgets/option_group.h"
#include "src/ui/widgets/widgets_lua.h"

namespace shell {

namespace {
OptionGroupEntry NewEntry() { return {}; }
int SelectedIndex(const OptionGroup& g) { return g.SelectedIndex(); }
}  // namespace

void BindOptionGroupLua(lua_State* L, const char* moduleName) {
  luakit::Module m(L, moduleName);
  m.Class<OptionGroupEntry>("OptionGroupEntry")
      .Static<&NewEntry>("New")
      .Property<&OptionGroupEntry::button>("button")
      .Property<&OptionGroupEntry::target>("target");
  kits::lua::AddComponentShortcuts(m.Class<OptionGroup, engine::MonoBehaviour>("OptionGroup"))
      .Method<&OptionGroup::SetIndex>("SetIndex")
      .Property<&OptionGroup::options>("options")
      .Property<&OptionGroup::selectedIndex>("selectedIndex")
      .ReadOnly<&SelectedIndex>("SelectedIndex");
}

}  // namespace shell
