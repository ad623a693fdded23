// Lua exports of the recycled grid view, its items, cells, prefab entries and set-up values.
#include <any>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "host/engine/core/behaviour.h"
#include "host/engine/engine_lua.h"
#include "host/luakit/luakit.h"
#include "src/ui/scroll/grid_types.h"
#include "src/ui/scroll/recycled_grid_item.h"
#include "src/ui/scroll/recycled_grid_view.h"
#include "src/ui/scroll/recycled_item_lua.h"
#include "src/ui/scroll/scroll_lua.h"

// The engine exports RectOffset as a value type (copied in and out); the same here.
template <>
struct luakit::ValueTraits<engine::RectOffset> {
  // The flag makes a RectOffset cross into Lua as an independent copy. A script that changes a
  // field of the value it read from Padding alters only its own copy, and has to hand the result
  // back through SetPadding for the view to see it.
  static constexpr bool kValue = true;
};
// An explicit specialization has to be declared before the first use that would instantiate the
// primary template, so it must stay ahead of the bindings below that pass GridCellIndex.
template <>
struct luakit::ValueTraits<shell::GridCellIndex> {
  // An address keeps no link to the grid: changing Row on the result of GetCellIndex moves
  // nothing. Two separately fetched addresses of row 2, column 3 are distinct copies, so scripts
  // should compare them with Equals, which goes by the numbers and not by identity.
  static constexpr bool kValue = true;
};

namespace shell {

namespace {

using View = RecycledGridView;
using Item = RecycledGridItem;
using Config = GridViewItemConfig;
using Params = GridViewParams;
using ItemFn = std::function<Item*(View*, int, int, int)>;

// --- RecycledGridItem ---
Item* PrevOf(const Item& item) { return item.Prev.get(); }
// Writes one direction of the link only: the Next of the other item stays as it was.
void SetPrev(Item& item, Item* other) { item.Prev = other; }
Item* NextOf(const Item& item) { return item.Next.get(); }
// The same one-sided write as SetPrev. To place B after A, a caller sets A.Next to B and B.Prev to
// A; with just the first, a walk forward finds B while a walk back from B misses A.
void SetNext(Item& item, Item* other) { item.Next = other; }

// --- GridPrefabEntry ---
std::shared_ptr<GridPrefabEntry> NewEntry() { return std::make_shared<GridPrefabEntry>(); }

// --- GridCellIndex ---
bool CellEquals(const GridCellIndex& a, const GridCellIndex& b) { return a.Equals(b); }

// --- GridViewParams ---
void SetFixedKindParam(Params& p, std::optional<int> kind) {
  // An empty optional is not the same as 0: empty means that no kind was chosen, while 0 chooses
  // fixed columns. There is no range check, so 1, 7 and -1 all become FixedRowCount.
  if (!kind)
    p.FixedKind.reset();
  else
    p.FixedKind = *kind == 0 ? GridFixedKind::FixedColumnCount : GridFixedKind::FixedRowCount;
}
// Hands back the optional itself, so reading an unset kind gives an empty value and does not
// throw. The number written is not kept: after a write of 7 this returns FixedRowCount.
std::optional<GridFixedKind> GetFixedKindParam(const Params& p) { return p.FixedKind; }

// --- RecycledGridView ---
void InitGrid(View& v, int count, ItemFn callback, std::optional<Params> params, std::optional<Config> config) {
  // An empty std::function tests false, and calling one throws std::bad_function_call. Testing
  // here reports the mistake at the script's own call, before the view has been touched, and not
  // later when a cell is first requested.
  if (!callback) throw std::invalid_argument("RecycledGridView.InitGrid: the item callback must be a function");
  // A null pointer stands for an argument that was left out. The other pointers lead into this
  // function's own by-value parameters, so they are valid only until the call returns and must not
  // be stored.
  v.InitGrid(count, std::move(callback), params ? &*params : nullptr, config ? &*config : nullptr);
}
void SetItemCallback(View& v, ItemFn callback) {
  // The test comes before the hand-over, so a rejected call leaves the view with the callback it
  // already had.
  if (!callback) throw std::invalid_argument("RecycledGridView.SetItemCallback: the item callback must be a function");
  v.SetItemCallback(std::move(callback));
}
// The default hangs on whether the argument is present, not on whether it is true:
// SetItemCount(50) passes true, and an explicit false arrives as false. Testing the optional
// itself as a condition would turn that false into true.
void SetItemCount(View& v, int count, std::optional<bool> resetPosition) { v.SetItemCount(count, resetPosition.value_or(true)); }
void MoveToItem(View& v, int index, std::optional<float> x, std::optional<float> y) {
  // Each offset falls back on its own. With index 12, no x and a y of 30, the view receives (12,
  // 0, 30).
  v.MoveToItem(index, x.value_or(0.0f), y.value_or(0.0f));
}
void ScrollToCell(View& v, int row, int column, std::optional<float> x, std::optional<float> y) {
  // Row and column go on unchecked, and only the two offsets have defaults; any limit on the cell
  // is up to the view's method.
  v.ScrollToCell(row, column, x.value_or(0.0f), y.value_or(0.0f));
}
void SetFixedCount(View& v, int kind, int count) {
  // Uses the same rule as SetFixedKindParam, so a kind means the same in GridViewParams and here:
  // (0, 4) fixes four columns, (1, 4) and (2, 4) both fix four rows. The count is passed on as
  // given.
  v.SetFixedCount(kind == 0 ? GridFixedKind::FixedColumnCount : GridFixedKind::FixedRowCount, count);
}
GridArrangement GetArrangement(const View& v) { return v.Arrangement; }
void SetArrangement(View& v, int a) {
  // The parameter is an int so that a raw Lua number can be checked before it becomes an enum
  // value. 3 is accepted, while 4 and -1 throw and leave the old arrangement in place. A value
  // outside the four corners would match no case in GetItemSnapPoint and GetViewportSnapPoint,
  // which then return (0, 0).
  if (a < 0 || a > 3) throw std::invalid_argument("RecycledGridView.Arrangement: expected 0 to 3");
  // A plain store that starts no layout pass. The two snap point methods read the field on each
  // call, so their signs follow the new corner at once.
  v.Arrangement = static_cast<GridArrangement>(a);
}
// Bound without a setter, as are the other layout getters below. Writing such a field directly
// would skip the new layout that the matching Set method runs, leaving rows, columns and content
// size at their old values.
GridFixedKind GetFixedKind(const View& v) { return v.FixedKind; }
int GetFixedCount(const View& v) { return v.FixedCount; }
engine::RectOffset GetPadding(const View& v) { return v.Padding; }
// The spacing is part of the item step: cells 100 wide with a gap of 10 repeat every 110. The two
// must change together, which is why a write goes through SetItemSpacing.
engine::Vector2 GetItemSpacing(const View& v) { return v.ItemSpacing; }
engine::Vector2 GetItemSize(const View& v) { return v.ItemSize; }
// The vector is copied but its shared pointers lead to the view's own entries. Changing
// PrewarmCount on a returned entry therefore reaches the view's entry, while adding an entry to
// the returned list does not; the list has to be assigned back.
std::vector<std::shared_ptr<GridPrefabEntry>> GetEntries(const View& v) { return v.PrefabEntries; }
// Replaces the whole list, so entries to be kept must be in the new one. The by-value parameter is
// moved in, which spares a second copy of the vector.
void SetEntries(View& v, std::vector<std::shared_ptr<GridPrefabEntry>> entries) { v.PrefabEntries = std::move(entries); }

}  // namespace

// Members whose C++ signature already suits a script are bound directly by pointer. The wrappers
// above step in where an argument is optional, a callback must be checked, a plain number stands
// for an enum value, or a field needs a getter of its own. Changing a wrapper's parameters
// therefore changes what scripts may pass, and the description beside its binding has to change
// with it.
void BindGridViewLua(lua_State* L, const char* moduleName) {
  luakit::Module m(L, moduleName);
  // A further corner would need more than an entry here: the upper limit of 3 in SetArrangement
  // and a case in both snap point switches depend on this set.
  m.Enum<GridArrangement>("GridArrangement", {{"TopLeftToBottomRight", GridArrangement::TopLeftToBottomRight},
                                              {"BottomLeftToTopRight", GridArrangement::BottomLeftToTopRight},
                                              {"TopRightToBottomLeft", GridArrangement::TopRightToBottomLeft},
                                              {"BottomRightToTopLeft", GridArrangement::BottomRightToTopLeft}},
                          "The corner item 0 of a grid sits in; the content's and the items' anchors and pivots are on it.");
  // SetFixedCount and SetFixedKindParam test for 0 and treat the rest as rows, so a third kind
  // added here would be taken for FixedRowCount until both are changed.
  m.Enum<GridFixedKind>("GridFixedKind", {{"FixedColumnCount", GridFixedKind::FixedColumnCount},
                                          {"FixedRowCount", GridFixedKind::FixedRowCount}},
                        "Which dimension of a grid is fixed: the number of columns (0) or of rows (1).");
  // UpdateSnapTarget tests the states in sequence, so a nearest cell that is shown goes from None
  // through TargetSet to Moving in one call. SnapToCell stops at TargetSet, and a later
  // AdvanceSnap starts that glide. A glide short enough for the finish threshold reaches Finished
  // in the same AdvanceSnap that began it.
  m.Enum<GridSnapStatus>("GridSnapStatus", {{"None", GridSnapStatus::None},
                                            {"TargetSet", GridSnapStatus::TargetSet},
                                            {"Moving", GridSnapStatus::Moving},
                                            {"Finished", GridSnapStatus::Finished}},
                         "Where a grid view's snap is: no target, target set, moving onto it, or arrived.");

  // The empty constructor gives (0, 0), a real cell, so it cannot stand for "none". The snap
  // search uses (-1, -1) for that: UpdateNearestCell stores it when no neighbouring cell lies
  // inside the grid, and a script should test Row for a negative value first.
  m.Class<GridCellIndex>("GridCellIndex", "A grid cell's address (a value, copied in and out).")
      .Constructor<luakit::Ctor<>, luakit::Ctor<int, int>>(
          {"Makes a cell address (row 0, column 0 without arguments).", {"|", "row: the row", "column: the column"}})
      .Property<&GridCellIndex::Row>("Row", "The row.")
      .Property<&GridCellIndex::Column>("Column", "The column.")
      .Method<&CellEquals>("Equals", {"Whether two addresses are the same.", {"other: the other address", "-> true when the rows and the columns are equal"}});

  // AdvanceSnap ends a glide once the rest is below the finish threshold and covers that rest in
  // one step: with 100 to go, 99.95 done and a threshold of 0.1, the last 0.05 is added at once. A
  // rest equal to the threshold glides on. CanSnap compares speed per axis, so 30 on both axes
  // passes a limit of 40 although the combined speed is about 42.
  m.Class<Config>("GridViewItemConfig", "The snap timing that RecycledGridView.InitGrid takes.")
      .Constructor<luakit::Ctor<>>("A config with the default values.")
      .Static<&Config::CreateDefault>("CreateDefault", {"A config with the default values.", {"-> the config"}})
      .Property<&Config::SnapSmoothTime>("SnapSmoothTime", "The time, in seconds, a snap glide takes to settle.")
      .Property<&Config::SnapFinishThreshold>("SnapFinishThreshold", "The remaining distance under which a snap counts as arrived.")
      .Property<&Config::SnapVelocityThreshold>("SnapVelocityThreshold", "The scroll speed under which the grid counts as at rest and snaps.");

  // Zero and nil differ for these values: a zero ItemSpacing is a set value and replaces the
  // view's gaps, while nil leaves them alone. FixedKind alone goes through wrappers, because it
  // accepts a plain number.
  m.Class<Params>("GridViewParams", "Optional layout values for RecycledGridView.InitGrid; each one set replaces the view's.")
      .Constructor<luakit::Ctor<>>("Parameters with no value set.")
      .Property<&Params::ItemSize>("ItemSize", "The cell size, or nil.")
      .Property<&Params::Padding>("Padding", "The padding around the cells (an engine.RectOffset), or nil.")
      .Property<&Params::ItemSpacing>("ItemSpacing", "The horizontal and vertical gaps between cells, or nil.")
      .Property<&GetFixedKindParam, &SetFixedKindParam>("FixedKind", "Which dimension is fixed (0 columns, any other rows), or nil.")
      .Property<&Params::FixedCount>("FixedCount", "The number of columns or rows that is fixed, or nil.");

  // Entries are made as shared pointers, the holder that PrefabEntries also uses, so an entry
  // lives on in the view's list after the script drops its own reference.
  m.Class<GridPrefabEntry>("GridPrefabEntry", "One item prefab of a grid view and the number of items its pool makes ahead.")
      .Static<&NewEntry>("New", {"A new entry with no prefab.", {"-> the entry"}})
      .Property<&GridPrefabEntry::Prefab>("Prefab", "The template object of the items.")
      .Property<&GridPrefabEntry::PrewarmCount>("PrewarmCount", "How many items are made ahead into the pool.");

  // One object serves many cells over its life, so work guarded by InitDone must not capture the
  // first cell. A click handler attached while the item shows index 3 should read ItemIndex when
  // it runs, since the same object may show 15 by then.
  m.Class<Item, engine::MonoBehaviour>("RecycledGridItem", "The behaviour on every item object of a recycled grid view: the cell it shows, what its pool stamps on it and free slots for scripts.")
      .Property<&Item::ItemIndex>("ItemIndex", "The item index the object shows (-1 until first shown).")
      .Property<&Item::Row>("Row", "The row of the cell shown (-1 until first shown).")
      .Property<&Item::Column>("Column", "The column of the cell shown (-1 until first shown).")
      .Property<&Item::SerialId>("SerialId", "Stamped by the pool each time it hands the item out.")
      .Property<&ItemOwnerOf<Item>, &SetItemOwner<Item, View>>("OwnerView", "The grid view that handed the item out.")
      .Property<&Item::InitDone>("InitDone", "A free flag the view never reads, for the item callback's one-time set-up.")
      .Property<&Item::PrefabName>("PrefabName", "The name of the prefab whose pool owns the item.")
      .Property<&ItemRectOf<Item>>("RectTransform", "The item's rect transform.")
      .Property<&Item::CreatedStamp>("CreatedStamp", "The view's update counter when the item was last requested for a cell.")
      .Property<&GetItemUserObject<Item>, &SetItemUserObject<Item>>("UserObject", "A free slot for any Lua value (nil clears it).")
      .Property<&Item::UserIntA>("UserIntA", "A free integer slot.")
      .Property<&Item::UserIntB>("UserIntB", "A second free integer slot.")
      .Property<&Item::UserTextA>("UserTextA", "A free string slot.")
      .Property<&Item::UserTextB>("UserTextB", "A second free string slot.")
      .Property<&PrevOf, &SetPrev>("Prev", "The previous item in its row's (or column's) chain, or nil.")
      .Property<&NextOf, &SetNext>("Next", "The next item in its row's (or column's) chain, or nil.");

  // InitGrid comes first; CompleteSnap, for one, does nothing before it. SnapToCell only records a
  // target: the glide needs SnapEnabled, and the target is dropped if its cell has no shown item
  // when the glide would start, or if a drag, a pressed scroll bar or a fast scroll is under way.
  // CompleteSnap also takes a target that is merely set and carries it to its end in one call,
  // under the same conditions. SnapEnabled is written through SetSnapEnabled because switching it
  // on after InitGrid must also attach the scroll bar listeners.
  m.Class<View, engine::MonoBehaviour>("RecycledGridView", "A grid of equally sized cells in the scroll rect on the same object, keeping item objects only for the cells near the viewport (the item callback fills them as they come into view).")
      .Method<&InitGrid>("InitGrid", {"One-time set-up: binds the item callback and the item count, with optional layout and snap values (the first frame fills the view).", {"count: the number of items", "callback: called as callback(view, index, row, column), answers an item from NewItemFromPool filled for that cell, or nil", "params?: layout values that replace the view's (nil: keep them)", "config?: the snap timing (nil: the defaults)"}})
      .Method<&SetItemCallback>("SetItemCallback", {"Replaces the item callback.", {"callback: called as callback(view, index, row, column), answers the item for that cell"}})
      .Method<&View::NewItemFromPool>("NewItemFromPool", {"For the item callback: an item of a prefab under the content, reset and owned by this view.", {"prefabName: the name of the prefab of one of the PrefabEntries", "-> the item, or nil when no entry has that prefab"}})
      .Method<&SetItemCount>("SetItemCount", {"Changes the item count (nothing for a negative or unchanged count) and the content's size.", {"count: the new number of items", "resetPosition?: true (the default) to go back to the start corner, false to keep the scroll position"}})
      .Method<&View::ForceRefresh>("ForceRefresh", "Recycles every shown item and requests the visible cells again from the callback.")
      .Method<&View::RefreshItemByIndex>("RefreshItemByIndex", {"Requests one shown item again, in place (nothing when it is not shown).", {"index: the item index"}})
      .Method<&View::RefreshItemByCell>("RefreshItemByCell", {"Requests the item of one shown cell again, in place (nothing when it is not shown).", {"row: the cell's row", "column: the cell's column"}})
      .Method<&MoveToItem>("MoveToItem", {"Puts an item's start corner at an offset from the viewport's start corner, as far as the content's limits allow.", {"index: the item index", "x?: the horizontal offset (default 0)", "y?: the vertical offset (default 0)"}})
      .Method<&ScrollToCell>("ScrollToCell", {"Puts a cell's start corner at an offset from the viewport's start corner, as far as the content's limits allow.", {"row: the cell's row", "column: the cell's column", "x?: the horizontal offset (default 0)", "y?: the vertical offset (default 0)"}})
      .Method<&View::GetItemIndex>("GetItemIndex", {"The item index of a cell.", {"row: the cell's row", "column: the cell's column", "-> the item index"}})
      .Method<&View::GetCellIndex>("GetCellIndex", {"The cell of an item index (a negative index counts as 0).", {"index: the item index", "-> the GridCellIndex"}})
      .Method<&View::GetCellOffset>("GetCellOffset", {"A cell's start corner as a distance from the content's start corner (positive on both axes).", {"row: the cell's row", "column: the cell's column", "-> the offset"}})
      .Method<&View::GetCellPosition>("GetCellPosition", {"A cell's anchored position in the content (GetCellOffset with the arrangement's signs).", {"row: the cell's row", "column: the cell's column", "-> the position"}})
      .Method<&View::GetShownItemByIndex>("GetShownItemByIndex", {"The shown item of an item index.", {"index: the item index", "-> the item, or nil when it is not shown"}})
      .Method<&View::GetShownItemByCell>("GetShownItemByCell", {"The shown item of a cell.", {"row: the cell's row", "column: the cell's column", "-> the item, or nil when it is not shown"}})
      .Method<&View::RecomputeLayout>("RecomputeLayout", "Works out the padding sides, the item step, the rows and columns and the content's size again, and checks the visible range on the next frame.")
      .Method<&SetFixedCount>("SetFixedCount", {"Changes which dimension is fixed and its count, and lays the grid out again.", {"kind: 0 for a fixed column count, any other for a fixed row count", "count: the number of columns or rows (at least 1)"}})
      .Method<&View::SetItemSize>("SetItemSize", {"Changes the cell size and lays the grid out again.", {"size: the new size"}})
      .Method<&View::SetItemSpacing>("SetItemSpacing", {"Changes the gaps between cells and lays the grid out again.", {"spacing: the horizontal and vertical gaps"}})
      .Method<&View::SetPadding>("SetPadding", {"Changes the padding around the cells and lays the grid out again.", {"padding: the engine.RectOffset"}})
      .Method<&View::UpdateEdgePadding>("UpdateEdgePadding", "Works out the start and end padding of each axis from Padding and the arrangement.")
      .Method<&View::UpdateItemSize>("UpdateItemSize", "Works out the item step from ItemSize (taken from the first prefab when not positive) and ItemSpacing; logs an error for a size or step that is not positive.")
      .Method<&View::ComputeRowsAndColumns>("ComputeRowsAndColumns", "Works out the number of rows and columns from the item count and the fixed count.")
      .Method<&View::ResizeContent>("ResizeContent", "Sizes the content to the rows, columns, padding and spacing.")
      .Method<&View::ClampContentPosition>("ClampContentPosition", "Puts the content's position back within the scroll range.")
      .Method<&View::RecycleAllGroups>("RecycleAllGroups", "Sends every shown item back to its pool.")
      .Method<&View::Rebuild>("Rebuild", "Runs the frame's rebuild now: recomputes the visible range when needed, recycles the items that left it and requests the cells that came in.")
      .Method<&View::FlushRecycledItems>("FlushRecycledItems", "Deactivates the items recycled this pass and not taken again.")
      .Method<&View::FindPrefabEntry>("FindPrefabEntry", {"The first prefab entry whose prefab has a name.", {"prefabName: the prefab's name", "-> the entry, or nil"}})
      .Method<&View::HandleBeginDrag>("HandleBeginDrag", {"Starts a drag by the left button as the view's begin-drag hook does: drops the snap target and calls BeginDragHandler.", {"eventData: the pointer event"}})
      .Method<&View::HandleDrag>("HandleDrag", {"Follows a drag by the left button as the view's drag hook does and calls DragHandler.", {"eventData: the pointer event"}})
      .Method<&View::HandleEndDrag>("HandleEndDrag", {"Ends a drag by the left button as the view's end-drag hook does and calls EndDragHandler.", {"eventData: the pointer event"}})
      .Method<&View::RequestRangeCheck>("RequestRangeCheck", "Recomputes the visible range on the next frame, even when the content does not move.")
      .Method<&View::ClearSnap>("ClearSnap", "Drops the snap target.")
      .Method<&View::SnapToCell>("SnapToCell", {"Aims the snap at a cell (negative row or column count as 0).", {"row: the cell's row", "column: the cell's column"}})
      .Method<&View::RequestSnapCheck>("RequestSnapCheck", "Searches for the cell nearest the snap point on the next frame, even when the content does not move.")
      .Method<&View::CompleteSnap>("CompleteSnap", "Ends a snap glide in progress at its target now.")
      .Property<&GetEntries, &SetEntries>("PrefabEntries", "The item prefabs (GridPrefabEntry), each with its pool.")
      .Property<&GetArrangement, &SetArrangement>("Arrangement", "The corner item 0 sits in (a GridArrangement, 0 to 3); anchors and pivots follow it at InitGrid, padding sides at RecomputeLayout.")
      .Property<&View::Content>("Content", "The scroll rect's content, which holds the items.")
      .Property<&View::ScrollRect>("ScrollRect", "The scroll rect on the same object.")
      .Property<&View::ItemCount>("ItemCount", "The number of items.")
      .Property<&GetFixedKind>("FixedKind", "Which dimension is fixed (a GridFixedKind; change it with SetFixedCount).")
      .Property<&GetFixedCount>("FixedCount", "The number of columns or rows that is fixed (change it with SetFixedCount).")
      .Property<&GetPadding>("Padding", "The padding around the cells (change it with SetPadding).")
      .Property<&GetItemSpacing>("ItemSpacing", "The horizontal and vertical gaps between cells (change them with SetItemSpacing).")
      .Property<&GetItemSize>("ItemSize", "The cell size (change it with SetItemSize).")
      .Property<&View::ItemStep>("ItemStep", "ItemSize plus ItemSpacing: the distance from one cell to the next.")
      .Property<&View::IsDragging>("IsDragging", "Whether a drag is in progress.")
      .Property<&View::IsInitialized>("IsInitialized", "Whether InitGrid has set the view up.")
      .Property<&View::ViewWidth>("ViewWidth", "The viewport's width.")
      .Property<&View::ViewHeight>("ViewHeight", "The viewport's height.")
      .Property<&View::NearestCell>("NearestCell", "The cell nearest the snap point.")
      .Property<&View::SnapEnabled, &View::SetSnapEnabled>("SnapEnabled", "Whether the grid snaps the cell nearest the snap point onto it once at rest.")
      .Property<&View::BeginDragHandler>("BeginDragHandler", "Called as handler(eventData) when a drag starts (nil: none).")
      .Property<&View::DragHandler>("DragHandler", "Called as handler(eventData) as a drag moves (nil: none).")
      .Property<&View::EndDragHandler>("EndDragHandler", "Called as handler(eventData) when a drag ends (nil: none).")
      .Property<&View::SnapFinishedHandler>("SnapFinishedHandler", "Called as handler(view, item) when a snap arrives (nil: none).")
      .Property<&View::NearestChangedHandler>("NearestChangedHandler", "Called as handler(view) when the cell nearest the snap point changes (nil: none).");
}

}  // namespace shell
