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
  static constexpr bool kValue = true;
};
template <>
struct luakit::ValueTraits<shell::GridCellIndex> {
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
void SetPrev(Item& item, Item* other) { item.Prev = other; }
Item* NextOf(const Item& item) { return item.Next.get(); }
void SetNext(Item& item, Item* other) { item.Next = other; }

// --- GridPrefabEntry ---
std::shared_ptr<GridPrefabEntry> NewEntry() { return std::make_shared<GridPrefabEntry>(); }

// --- GridCellIndex ---
bool CellEquals(const GridCellIndex& a, const GridCellIndex& b) { return a.Equals(b); }

// --- GridViewParams ---
void SetFixedKindParam(Params& p, std::optional<int> kind) {
  if (!kind)
    p.FixedKind.reset();
  else
    p.FixedKind = *kind == 0 ? GridFixedKind::FixedColumnCount : GridFixedKind::FixedRowCount;
}
std::optional<GridFixedKind> GetFixedKindParam(const Params& p) { return p.FixedKind; }

// --- RecycledGridView ---
void InitGrid(View& v, int count, ItemFn callback, std::optional<Params> params, std::optional<Config> config) {
  if (!callback) throw std::invalid_argument("RecycledGridView.InitGrid: the item callback must be a function");
  v.InitGrid(count, std::move(callback), params ? &*params : nullptr, config ? &*config : nullptr);
}
void SetItemCallback(View& v, ItemFn callback) {
  if (!callback) throw std::invalid_argument("RecycledGridView.SetItemCallback: the item callback must be a function");
  v.SetItemCallback(std::move(callback));
}
void SetItemCount(View& v, int count, std::optional<bool> resetPosition) { v.SetItemCount(count, resetPosition.value_or(true)); }
void MoveToItem(View& v, int index, std::optional<float> x, std::optional<float> y) {
  v.MoveToItem(index, x.value_or(0.0f), y.value_or(0.0f));
}
void ScrollToCell(View& v, int row, int column, std::optional<float> x, std::optional<float> y) {
  v.ScrollToCell(row, column, x.value_or(0.0f), y.value_or(0.0f));
}
void SetFixedCount(View& v, int kind, int count) {
  v.SetFixedCount(kind == 0 ? GridFixedKind::FixedColumnCount : GridFixedKind::FixedRowCount, count);
}
GridArrangement GetArrangement(const View& v) { return v.Arrangement; }
void SetArrangement(View& v, int a) {
  if (a < 0 || a > 3) throw std::invalid_argument("RecycledGridView.Arrangement: expected 0 to 3");
  v.Arrangement = static_cast<GridArrangement>(a);
}
GridFixedKind GetFixedKind(const View& v) { return v.FixedKind; }
int GetFixedCount(const View& v) { return v.FixedCount; }
engine::RectOffset GetPadding(const View& v) { return v.Padding; }
engine::Vector2 GetItemSpacing(const View& v) { return v.ItemSpacing; }
engine::Vector2 GetItemSize(const View& v) { return v.ItemSize; }
std::vector<std::shared_ptr<GridPrefabEntry>> GetEntries(const View& v) { return v.PrefabEntries; }
void SetEntries(View& v, std::vector<std::shared_ptr<GridPrefabEntry>> entries) { v.PrefabEntries = std::move(entries); }

}  // namespace

void BindGridViewLua(lua_State* L, const char* moduleName) {
  luakit::Module m(L, moduleName);
  m.Enum<GridArrangement>("GridArrangement", {{"TopLeftToBottomRight", GridArrangement::TopLeftToBottomRight},
                                              {"BottomLeftToTopRight", GridArrangement::BottomLeftToTopRight},
                                              {"TopRightToBottomLeft", GridArrangement::TopRightToBottomLeft},
                                              {"BottomRightToTopLeft", GridArrangement::BottomRightToTopLeft}});
  m.Enum<GridFixedKind>("GridFixedKind", {{"FixedColumnCount", GridFixedKind::FixedColumnCount},
                                          {"FixedRowCount", GridFixedKind::FixedRowCount}});
  m.Enum<GridSnapStatus>("GridSnapStatus", {{"None", GridSnapStatus::None},
                                            {"TargetSet", GridSnapStatus::TargetSet},
                                            {"Moving", GridSnapStatus::Moving},
                                            {"Finished", GridSnapStatus::Finished}});

  m.Class<GridCellIndex>("GridCellIndex")
      .Constructor<luakit::Ctor<>, luakit::Ctor<int, int>>()
      .Property<&GridCellIndex::Row>("Row")
      .Property<&GridCellIndex::Column>("Column")
      .Method<&CellEquals>("Equals");

  m.Class<Config>("GridViewItemConfig")
      .Constructor<luakit::Ctor<>>()
      .Static<&Config::CreateDefault>("CreateDefault")
      .Property<&Config::SnapSmoothTime>("SnapSmoothTime")
      .Property<&Config::SnapFinishThreshold>("SnapFinishThreshold")
      .Property<&Config::SnapVelocityThreshold>("SnapVelocityThreshold");

  m.Class<Params>("GridViewParams")
      .Constructor<luakit::Ctor<>>()
      .Property<&Params::ItemSize>("ItemSize")
      .Property<&Params::Padding>("Padding")
      .Property<&Params::ItemSpacing>("ItemSpacing")
      .Property<&GetFixedKindParam, &SetFixedKindParam>("FixedKind")
      .Property<&Params::FixedCount>("FixedCount");

  m.Class<GridPrefabEntry>("GridPrefabEntry")
      .Static<&NewEntry>("New")
      .Property<&GridPrefabEntry::Prefab>("Prefab")
      .Property<&GridPrefabEntry::PrewarmCount>("PrewarmCount");

  m.Class<Item, engine::MonoBehaviour>("RecycledGridItem")
      .Property<&Item::ItemIndex>("ItemIndex")
      .Property<&Item::Row>("Row")
      .Property<&Item::Column>("Column")
      .Property<&Item::SerialId>("SerialId")
      .Property<&ItemOwnerOf<Item>, &SetItemOwner<Item, View>>("OwnerView")
      .Property<&Item::InitDone>("InitDone")
      .Property<&Item::PrefabName>("PrefabName")
      .Property<&ItemRectOf<Item>>("RectTransform")
      .Property<&Item::CreatedStamp>("CreatedStamp")
      .Property<&GetItemUserObject<Item>, &SetItemUserObject<Item>>("UserObject")
      .Property<&Item::UserIntA>("UserIntA")
      .Property<&Item::UserIntB>("UserIntB")
      .Property<&Item::UserTextA>("UserTextA")
      .Property<&Item::UserTextB>("UserTextB")
      .Property<&PrevOf, &SetPrev>("Prev")
      .Property<&NextOf, &SetNext>("Next");

  m.Class<View, engine::MonoBehaviour>("RecycledGridView")
      .Method<&InitGrid>("InitGrid")
      .Method<&SetItemCallback>("SetItemCallback")
      .Method<&View::NewItemFromPool>("NewItemFromPool")
      .Method<&SetItemCount>("SetItemCount")
      .Method<&View::ForceRefresh>("ForceRefresh")
      .Method<&View::RefreshItemByIndex>("RefreshItemByIndex")
      .Method<&View::RefreshItemByCell>("RefreshItemByCell")
      .Method<&MoveToItem>("MoveToItem")
      .Method<&ScrollToCell>("ScrollToCell")
      .Method<&View::GetItemIndex>("GetItemIndex")
      .Method<&View::GetCellIndex>("GetCellIndex")
      .Method<&View::GetCellOffset>("GetCellOffset")
      .Method<&View::GetCellPosition>("GetCellPosition")
      .Method<&View::GetShownItemByIndex>("GetShownItemByIndex")
      .Method<&View::GetShownItemByCell>("GetShownItemByCell")
      .Method<&View::RecomputeLayout>("RecomputeLayout")
      .Method<&SetFixedCount>("SetFixedCount")
      .Method<&View::SetItemSize>("SetItemSize")
      .Method<&View::SetItemSpacing>("SetItemSpacing")
      .Method<&View::SetPadding>("SetPadding")
      .Method<&View::UpdateEdgePadding>("UpdateEdgePadding")
      .Method<&View::UpdateItemSize>("UpdateItemSize")
      .Method<&View::ComputeRowsAndColumns>("ComputeRowsAndColumns")
      .Method<&View::ResizeContent>("ResizeContent")
      .Method<&View::ClampContentPosition>("ClampContentPosition")
      .Method<&View::RecycleAllGroups>("RecycleAllGroups")
      .Method<&View::Rebuild>("Rebuild")
      .Method<&View::FlushRecycledItems>("FlushRecycledItems")
      .Method<&View::FindPrefabEntry>("FindPrefabEntry")
      .Method<&View::HandleBeginDrag>("HandleBeginDrag")
      .Method<&View::HandleDrag>("HandleDrag")
      .Method<&View::HandleEndDrag>("HandleEndDrag")
      .Method<&View::RequestRangeCheck>("RequestRangeCheck")
      .Method<&View::ClearSnap>("ClearSnap")
      .Method<&View::SnapToCell>("SnapToCell")
      .Method<&View::RequestSnapCheck>("RequestSnapCheck")
      .Method<&View::CompleteSnap>("CompleteSnap")
      .Property<&GetEntries, &SetEntries>("PrefabEntries")
      .Property<&GetArrangement, &SetArrangement>("Arrangement")
      .Property<&View::Content>("Content")
      .Property<&View::ScrollRect>("ScrollRect")
      .Property<&View::ItemCount>("ItemCount")
      .Property<&GetFixedKind>("FixedKind")
      .Property<&GetFixedCount>("FixedCount")
      .Property<&GetPadding>("Padding")
      .Property<&GetItemSpacing>("ItemSpacing")
      .Property<&GetItemSize>("ItemSize")
      .Property<&View::ItemStep>("ItemStep")
      .Property<&View::IsDragging>("IsDragging")
      .Property<&View::IsInitialized>("IsInitialized")
      .Property<&View::ViewWidth>("ViewWidth")
      .Property<&View::ViewHeight>("ViewHeight")
      .Property<&View::NearestCell>("NearestCell")
      .Property<&View::SnapEnabled, &View::SetSnapEnabled>("SnapEnabled")
      .Property<&View::BeginDragHandler>("BeginDragHandler")
      .Property<&View::DragHandler>("DragHandler")
      .Property<&View::EndDragHandler>("EndDragHandler")
      .Property<&View::SnapFinishedHandler>("SnapFinishedHandler")
      .Property<&View::NearestChangedHandler>("NearestChangedHandler");
}

}  // namespace shell
