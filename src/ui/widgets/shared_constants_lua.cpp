/*
 * Exports the message names to Lua as static properties that have a getter only. Name and value
 * come from the same entry of SharedConstants::kAll, and the description comes from a parallel
 * table, so all three are tied together by index alone.
 */
#include <string>

#include "host/luakit/luakit.h"
#include "src/ui/widgets/script_components_lua.h"
#include "src/ui/widgets/shared_constants.h"

namespace shell {

namespace {
// The binding takes its getter as a template argument, so each index needs a function of its own.
// The view is copied into a string for the return.
template <std::size_t I>
std::string Get() {
  return std::string(SharedConstants::kAll[I].value);
}
}  // namespace

void BindSharedConstantsLua(lua_State* L, const char* moduleName) {
  luakit::Module m(L, moduleName);
  using S = SharedConstants;
  static_assert(S::kAll.size() == 9);
  // Must keep the order of kAll: entry 3, for example, describes UpdateProgress. The assertion
  // above checks the size of kAll, not this table.
  static const char* const kMeaning[] = {
      "The hub message name of the boot steps.", "The hub message name of the network events.",
      "The hub message name of an update's start.", "The hub message name of an update's progress.",
      "The hub message name of an update's file list.", "The hub key of the extraction request.",
      "The hub message name of an update's download speed.", "The hub message name of an update's end.",
      "The hub message name of an update's failure text."};
  m.Class<SharedConstants>("SharedConstants", "The hub's message names, as the scripts read them (the very names the engine sends).")
      .StaticProperty<&Get<0>>(S::kAll[0].luaName, kMeaning[0])
      .StaticProperty<&Get<1>>(S::kAll[1].luaName, kMeaning[1])
      .StaticProperty<&Get<2>>(S::kAll[2].luaName, kMeaning[2])
      .StaticProperty<&Get<3>>(S::kAll[3].luaName, kMeaning[3])
      .StaticProperty<&Get<4>>(S::kAll[4].luaName, kMeaning[4])
      .StaticProperty<&Get<5>>(S::kAll[5].luaName, kMeaning[5])
      .StaticProperty<&Get<6>>(S::kAll[6].luaName, kMeaning[6])
      .StaticProperty<&Get<7>>(S::kAll[7].luaName, kMeaning[7])
      .StaticProperty<&Get<8>>(S::kAll[8].luaName, kMeaning[8]);
}

}  // namespace shell
