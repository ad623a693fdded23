/*
 * Binds the list adapter to Lua. A script assigns the list, passes its functions and count through
 * Init, then calls Refill. The functions and the count are not bound as properties, so scripts set
 * them through Init and its checks. The data-source answers are bound too, letting a script ask
 * what the list would ask.
 */
#include "host/luakit/luakit.h"
#include "src/ui/scroll/recycled_cell.h"
#include "src/ui/scroll/recycled_scroll_rect.h"
#include "src/ui/widgets/lua_list_adapter.h"
#include "src/ui/widgets/script_components_lua.h"

namespace shell {

namespace {
// The field holds an engine reference, so this pair converts between it and the plain pointer that
// scripts pass and receive.
RecycledScrollRect* GetList(const LuaListAdapter& a) { return a.scrollList.get(); }
// Only stores the reference. Assigning a list after the adapter's Start does not make the adapter
// that list's data source.
void SetList(LuaListAdapter& a, RecycledScrollRect* list) { a.scrollList = list; }
// Goes through the same checks as a call from the list, so a bad size function gives a logged
// error and 0 here, not a Lua error.
float CellSize(LuaListAdapter& a, RecycledScrollRect* list, int index) { return a.GetCellSize(list, index); }
int Count(const LuaListAdapter& a, RecycledScrollRect* list) { return a.GetCount(list); }
}  // namespace

// Two index bases meet in this table. ScrollTo takes the 1-based index that scripts use, while
// OnCell and GetCellSize take the list's 0-based one: OnCell(list, 4) calls prefab(5), and
// ScrollTo(5) shows that same cell. Keep the parameter texts in step with this when adding a
// method. Init takes fill first although it is the optional one, so a script without it still has
// to hold its place in the argument list.
void BindLuaListAdapterLua(lua_State* L, const char* moduleName) {
  luakit::Module m(L, moduleName);
  m.Class<LuaListAdapter, engine::MonoBehaviour>(
       "LuaListAdapter",
       {"The data source of a RecycledScrollRect answered by Lua functions: which prefab and size each cell has, and how to fill it.", {},
        "local adapter = listObject:AddComponent(\"LuaListAdapter\")\n"
        "adapter.scrollList = listObject:GetComponent(\"RecycledScrollRect\")\n"
        "adapter:Init(\n"
        "  function(args) args[2].name = items[args[1]].name end,  -- fill: args = {index, cell}\n"
        "  function(index) return rowPrefab end,                   -- the prefab of row `index`\n"
        "  function(index) return 80 end,                          -- its height in pixels\n"
        "  #items)\n"
        "adapter:Refill()",
        "Indices that reach Lua start at 1. A function that fails or answers a value of the wrong kind is logged "
        "with its index and that cell is skipped; the rest of the list is still built."})
      .Property<&GetList, &SetList>("scrollList", "The list the adapter feeds (it makes itself the list's data source at its start).")
      .Method<&LuaListAdapter::Init>(
          "Init", {"Stores the functions and the count for the next Refill (nothing is refilled); raises without a prefab or size function or for a negative count.",
                   {"fill?: called as fill({index, cell}) once a cell is shown, cell being its GameObject",
                    "prefab: called as prefab(index), returns the prefab GameObject of that cell",
                    "size: called as size(index), returns the cell's length along the list in pixels (0 or more)",
                    "count: the number of cells"}})
      .Method<&LuaListAdapter::Refill>("Refill", "Lays the list out again from the data, back at its start; raises without a scroll list.")
      .Method<&LuaListAdapter::Clear>("Clear", "Destroys the shown and pooled cells; raises without a scroll list.")
      .Method<&LuaListAdapter::ScrollTo>("ScrollTo", {"Shows a cell at the start of the viewport at once; raises without a scroll list.",
                                                      {"index: the cell, from 1"}})
      .Method<&LuaListAdapter::OnCell>("OnCell", {"Makes the cell of an index as the list would (prefab, then fill).",
                                                  {"list: the scroll list", "index: the cell, from 0", "-> the cell, or nil when skipped"}})
      .Method<&CellSize>("GetCellSize", {"The size function's answer for an index, as the list asks it.",
                                         {"list: the scroll list", "index: the cell, from 0", "-> the size in pixels (0 when skipped)"}})
      .Method<&Count>("GetCount", {"The number of cells.", {"list: the scroll list", "-> the count given to Init"}});
}

}  // namespace shell
