#include "host/luakit/luakit.h"
#include "src/ui/scroll/recycled_cell.h"
#include "src/ui/scroll/recycled_scroll_rect.h"
#include "src/ui/widgets/lua_list_adapter.h"
#include "src/ui/widgets/script_components_lua.h"

namespace shell {

namespace {
RecycledScrollRect* GetList(const LuaListAdapter& a) { return a.scrollList.get(); }
void SetList(LuaListAdapter& a, RecycledScrollRect* list) { a.scrollList = list; }
float CellSize(LuaListAdapter& a, RecycledScrollRect* list, int index) { return a.GetCellSize(list, index); }
int Count(const LuaListAdapter& a, RecycledScrollRect* list) { return a.GetCount(list); }
}  // namespace

void BindLuaListAdapterLua(lua_State* L, const char* moduleName) {
  luakit::Module m(L, moduleName);
  m.Class<LuaListAdapter, engine::MonoBehaviour>("LuaListAdapter")
      .Property<&GetList, &SetList>("scrollList")
      .Method<&LuaListAdapter::Init>("Init")
      .Method<&LuaListAdapter::Refill>("Refill")
      .Method<&LuaListAdapter::Clear>("Clear")
      .Method<&LuaListAdapter::ScrollTo>("ScrollTo")
      .Method<&LuaListAdapter::OnCell>("OnCell")
      .Method<&CellSize>("GetCellSize")
      .Method<&Count>("GetCount");
}

}  // namespace shell
