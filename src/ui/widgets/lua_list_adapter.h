#pragma once
// LuaListAdapter: the data source of a RecycledScrollRect answered by three Lua functions. The
// scripts give a prefab function (index -> prefab GameObject), a size function (index -> integer
// length along the list's axis), an optional fill function (called with one array {index, cell
// GameObject} once a cell is obtained) and the count. Every index that reaches Lua is 1-based;
// the list counts from 0.
//
// At its start the adapter makes itself the data source of its scroll list (which refills in the
// next frame); Init only stores the functions and the count, which the list reads at the next
// Refill.
//
// A Lua function that fails or answers with a value of the wrong kind (a negative size too) is
// logged as an error naming the function and the 1-based index; the cell is skipped (no cell, or
// a size of 0), so the rest of the list is still built. A failing fill function is logged too;
// its cell is kept (it is already in the list). Refill, Clear and ScrollTo without a scroll list throw
// std::logic_error (a Lua error to the calling script).

#include "host/engine/core/behaviour.h"
#include "host/engine/core/object.h"
#include "host/luakit/lua_ref.h"
#include "src/ui/scroll/recycled_scroll_data_source.h"

namespace shell {

class RecycledCell;
class RecycledScrollRect;

class LuaListAdapter : public engine::MonoBehaviour, public IRecycledDataSource {
 public:
  engine::Ref<RecycledScrollRect> scrollList;
  luakit::LuaFunctionRef prefabFunction;
  luakit::LuaFunctionRef fillFunction;  // may be empty
  luakit::LuaFunctionRef sizeFunction;
  int count = 0;

  void Start() override;

  // Stores the functions and the count; nothing is refilled. The prefab and size functions are
  // required and the count must not be negative (std::invalid_argument).
  void Init(luakit::LuaFunctionRef fill, luakit::LuaFunctionRef prefab, luakit::LuaFunctionRef size, int cellCount);
  // The list laid out again from the data, back at its start.
  void Refill();
  // Shown and pooled cells destroyed.
  void Clear();
  // Shows the cell of the 1-based index at the start of the viewport at once.
  void ScrollTo(int index);

  // The data-source answers (0-based indices), also callable by the scripts.
  RecycledCell* OnCell(RecycledScrollRect* list, int index);
  float GetCellSize(RecycledScrollRect* list, int index) override;
  int GetCount(RecycledScrollRect* list) const;

  int GetCellCount(RecycledScrollRect* list) override { return GetCount(list); }
  RecycledCell* CellForIndex(RecycledScrollRect* list, int dataIndex, int /*cellIndex*/) override {
    return OnCell(list, dataIndex);
  }

 private:
  RecycledScrollRect& RequireList() const;
};

}  // namespace shell
