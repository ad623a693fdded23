/*
 * Exposes the option group and its entry record to Lua. A script makes entries with New, fills in
 * their button and target and hands them over through options. SetIndex both stores and shows a
 * selection, whereas selectedIndex is bound straight to the field, so assigning it changes no
 * button or target until SetIndex or a set-up runs.
 */
#include "host/kits/kits_lua.h"
#include "host/luakit/luakit.h"
#include "src/ui/widgets/option_group.h"
#include "src/ui/widgets/widgets_lua.h"

namespace shell {

namespace {
OptionGroupEntry NewEntry() { return {}; }
// A free function for the read-only property, which gives scripts the same value as selectedIndex
// without letting them assign it.
int SelectedIndex(const OptionGroup& g) { return g.SelectedIndex(); }
}  // namespace

void BindOptionGroupLua(lua_State* L, const char* moduleName) {
  luakit::Module m(L, moduleName);
  m.Class<OptionGroupEntry>("OptionGroupEntry", "One option of an OptionGroup: a button and the object it shows.")
      .Static<&NewEntry>("New", {"Makes an empty option.", {"-> the option"}})
      .Property<&OptionGroupEntry::button>("button", "The option's button.")
      .Property<&OptionGroupEntry::target>("target", "The object shown while the option is selected.");
  kits::lua::AddComponentShortcuts(m.Class<OptionGroup, engine::MonoBehaviour>(
                                       "OptionGroup", "A tab-style selector: exactly one option is selected, its target shown and its button not interactable."))
      .Method<&OptionGroup::SetIndex>("SetIndex", {"Selects an option and shows its target.", {"index: the option, from 0 (clamped to the options)"}})
      .Property<&OptionGroup::options>("options", "The options (set them before the group starts).")
      .Property<&OptionGroup::selectedIndex>("selectedIndex", "The selected option, from 0.")
      .ReadOnly<&SelectedIndex>("SelectedIndex", "The selected option, from 0.");
}

}  // namespace shell
