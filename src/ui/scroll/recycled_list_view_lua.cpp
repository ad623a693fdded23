// Lua exports of the recycled list view, its items, prefab entries, set-up values and snap state.
#include <any>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "host/engine/core/behaviour.h"
#include "host/engine/engine_lua.h"
#include "host/luakit/luakit.h"
#include "src/ui/scroll/list_types.h"
#include "src/ui/scroll/recycled_list_item.h"
#include "src/ui/scroll/recycled_list_view.h"
#include "src/ui/scroll/recycled_item_lua.h"
#include "src/ui/scroll/scroll_lua.h"

namespace shell {

namespace {

using View = RecycledListView;
using Item = RecycledListItem;
using Config = ListViewItemConfig;
using ItemFn = std::function<Item*(View*, int)>;

// --- ListViewItemConfig ---
Config NewConfig() { return Config{}; }
float GetSpeedThreshold(const Config& c) { return c.SnapVelocityThreshold; }
void SetSpeedThreshold(Config& c, float v) { c.SnapVelocityThreshold = v; }

// --- ListPrefabEntry ---
std::shared_ptr<ListPrefabEntry> NewEntry() { return std::make_shared<ListPrefabEntry>(); }

// --- RecycledListItem ---
float ItemSize(Item& item) { return item.ItemSize(); }
float SizeWithPadding(Item& item) { return item.SizeWithPadding(); }
float TopY(Item& item) { return item.TopY(); }
float BottomY(Item& item) { return item.BottomY(); }
float LeftX(Item& item) { return item.LeftX(); }
float RightX(Item& item) { return item.RightX(); }

// --- RecycledListView ---
void Initialize(View& v, int count, ItemFn callback, std::optional<Config> config) {
  if (!callback) throw std::invalid_argument("RecycledListView.Initialize: the item callback must be a function");
  v.Initialize(count, std::move(callback), config ? &*config : nullptr);
}
void SetItemCount(View& v, int count, std::optional<bool> resetPosition) { v.SetItemCount(count, resetPosition.value_or(true)); }
void SnapTo(View& v, int index, std::optional<float> speed) { v.SnapTo(index, speed.value_or(-1.0f)); }
engine::Vector3 CornerInViewport(View& v, Item* item, std::optional<int> corner) {
  return v.ItemCornerInViewport(item, corner.value_or(0));
}
void ForEach(View& v, luakit::LuaFunctionRef fn, luakit::LuaValue argument) {
  if (!fn) return;
  v.ForEachVisibleItem([&](Item* item, const std::any&) { fn.Call(item, argument); });
}
std::vector<engine::Ref<Item>> VisibleItems(const View& v) { return v.VisibleItems(); }
ListArrangement GetArrangement(const View& v) { return v.Arrangement; }
void SetArrangement(View& v, int a) {
  if (a < 0 || a > 3) throw std::invalid_argument("RecycledListView.Arrangement: expected 0 to 3");
  v.Arrangement = static_cast<ListArrangement>(a);
}

}  // namespace

void BindScrollLua(lua_State* L, const char* moduleName) {
  luakit::Module m(L, moduleName);
  m.Enum<ListArrangement>("ListArrangement", {{"TopToBottom", ListArrangement::TopToBottom},
                                              {"BottomToTop", ListArrangement::BottomToTop},
                                              {"LeftToRight", ListArrangement::LeftToRight},
                                              {"RightToLeft", ListArrangement::RightToLeft}});
  m.Enum<ListSnapStatus>("ListSnapStatus", {{"None", ListSnapStatus::None},
                                            {"TargetSet", ListSnapStatus::TargetSet},
                                            {"Moving", ListSnapStatus::Moving},
                                            {"Finished", ListSnapStatus::Finished}});

  m.Class<Config>("ListViewItemConfig")
      .Constructor<luakit::Ctor<>>()
      .Static<&NewConfig>("CreateDefault")
      .Property<&Config::RecycleDistanceFront>("RecycleDistanceFront")
      .Property<&Config::CreateDistanceFront>("CreateDistanceFront")
      .Property<&Config::RecycleDistanceBack>("RecycleDistanceBack")
      .Property<&Config::CreateDistanceBack>("CreateDistanceBack")
      .Property<&Config::SnapSmoothTime>("SnapSmoothTime")
      .Property<&Config::SnapFinishThreshold>("SnapFinishThreshold")
      .Property<&Config::SnapVelocityThreshold>("SnapVelocityThreshold")
      .Property<&GetSpeedThreshold, &SetSpeedThreshold>("SnapSpeedThreshold")
      .Property<&Config::DefaultItemSize>("DefaultItemSize");

  m.Class<ListPrefabEntry>("ListPrefabEntry")
      .Static<&NewEntry>("New")
      .Property<&ListPrefabEntry::Prefab>("Prefab")
      .Property<&ListPrefabEntry::Padding>("Padding")
      .Property<&ListPrefabEntry::PrewarmCount>("PrewarmCount")
      .Property<&ListPrefabEntry::CrossOffset>("CrossOffset");

  m.Class<ListSnapInfo>("ListSnapInfo")
      .Property<&ListSnapInfo::Status>("Status")
      .Property<&ListSnapInfo::TargetIndex>("TargetIndex")
      .Property<&ListSnapInfo::TargetDistance>("TargetDistance")
      .Property<&ListSnapInfo::MovedDistance>("MovedDistance")
      .Property<&ListSnapInfo::IsForced>("IsForced")
      .Property<&ListSnapInfo::IsTempTarget>("IsTempTarget")
      .Property<&ListSnapInfo::TempTargetIndex>("TempTargetIndex")
      .Property<&ListSnapInfo::MaxSpeed>("MaxSpeed")
      .Method<&ListSnapInfo::Clear>("Clear")
      .Method<&ListSnapInfo::Reset>("Reset");

  m.Class<Item, engine::MonoBehaviour>("RecycledListItem")
      .Property<&Item::ItemIndex>("ItemIndex")
      .Property<&Item::SerialId>("SerialId")
      .Property<&ItemOwnerOf<Item>, &SetItemOwner<Item, View>>("OwnerView")
      .Property<&Item::InitDone>("InitDone")
      .Property<&Item::PrefabName>("PrefabName")
      .Property<&Item::Padding>("Padding")
      .Property<&Item::SnapDistance>("SnapDistance")
      .Property<&Item::CreatedStamp>("CreatedStamp")
      .Property<&Item::CrossOffset>("CrossOffset")
      .Property<&GetItemUserObject<Item>, &SetItemUserObject<Item>>("UserObject")
      .Property<&Item::UserIntA>("UserIntA")
      .Property<&Item::UserIntB>("UserIntB")
      .Property<&Item::UserTextA>("UserTextA")
      .Property<&Item::UserTextB>("UserTextB")
      .Property<&ItemRectOf<Item>>("RectTransform")
      .Property<&ItemSize>("ItemSize")
      .Property<&SizeWithPadding>("SizeWithPadding")
      .Property<&TopY>("TopY")
      .Property<&BottomY>("BottomY")
      .Property<&LeftX>("LeftX")
      .Property<&RightX>("RightX")
      .Property<&Item::IsPrepared, &Item::SetIsPrepared>("IsPrepared")
      .Property<&Item::ItemId>("ItemId")
      .Property<&ItemOwnerOf<Item>>("ParentListView");

  m.Class<View, engine::MonoBehaviour>("RecycledListView")
      .Method<&Initialize>("Initialize")
      .Method<&SetItemCount>("SetItemCount")
      .Method<&View::ScrollToItem>("ScrollToItem")
      .Method<&View::RefreshVisibleItems>("RefreshVisibleItems")
      .Method<&View::RelayoutFrom>("RelayoutFrom")
      .Method<&View::RelayoutFromPosition>("RelayoutFromPosition")
      .Method<&View::RefreshItemByIndex>("RefreshItemByIndex")
      .Method<&View::NotifyItemSizeChanged>("NotifyItemSizeChanged")
      .Method<&View::NotifyItemSizeChanged>("OnItemSizeChanged")
      .Method<&View::NewItemByPrefab>("NewItemByPrefab")
      .Method<&View::FindPrefabConfig>("FindPrefabConfig")
      .Method<&View::RebuildPrefabPool>("RebuildPrefabPool")
      .Method<&View::RefreshViewport>("RefreshViewport")
      .Method<&View::RefreshViewport>("RefreshViewportBounds")
      .Method<&View::RefillVisibleItems>("RefillVisibleItems")
      .Method<&View::GetVisibleItemAt>("GetVisibleItemAt")
      .Method<&View::VisibleItemAt>("VisibleItemAt")
      .Method<&View::FindVisibleItem>("FindVisibleItem")
      .Method<&View::GetVisibleItemNearest>("GetVisibleItemNearest")
      .Method<&View::IndexOfVisibleItem>("IndexOfVisibleItem")
      .Method<&ForEach>("ForEachVisibleItem")
      .Method<&CornerInViewport>("ItemCornerInViewport")
      .Method<&SnapTo>("SnapTo")
      .Method<&View::CompleteSnap>("CompleteSnap")
      .Method<&View::ClearSnap>("ClearSnap")
      .Method<&View::RequestSnapCheck>("RequestSnapCheck")
      .Method<&View::UpdateItemSnapDistances>("UpdateItemSnapDistances")
      .Method<&View::UpdateItemSnapDistances>("UpdateSnapDistances")
      .Method<&View::HandleBeginDrag>("HandleBeginDrag")
      .Method<&View::HandleDrag>("HandleDrag")
      .Method<&View::HandleEndDrag>("HandleEndDrag")
      .Property<&GetArrangement, &SetArrangement>("Arrangement")
      .Property<&View::PrefabEntries>("PrefabEntries")
      .Property<&VisibleItems>("VisibleItems")
      .Property<&View::VisibleItemCount>("VisibleItemCount")
      .Property<&View::IsVertical>("IsVertical")
      .Property<&View::ItemCount>("ItemCount")
      .Property<&View::Content>("Content")
      .Property<&View::ScrollRect>("ScrollRect")
      .Property<&View::IsDragging>("IsDragging")
      .Property<&View::SupportScrollBar, &View::SetSupportScrollBar>("SupportScrollBar")
      .Property<&View::ViewLength>("ViewLength")
      .Property<&View::ViewWidth>("ViewWidth")
      .Property<&View::ViewHeight>("ViewHeight")
      .Property<&View::SnapEnabled>("SnapEnabled")
      .Property<&View::SnapMaxSpeed>("SnapMaxSpeed")
      .Property<&View::ViewportSnapPivot>("ViewportSnapPivot")
      .Property<&View::ItemSnapPivot>("ItemSnapPivot")
      .ReadOnly<&View::NearestItemIndex>("NearestItemIndex")
      .ReadOnly<&View::SnapInfo>("SnapInfo")
      .Property<&View::BeginDragHandler>("BeginDragHandler")
      .Property<&View::DragHandler>("DragHandler")
      .Property<&View::EndDragHandler>("EndDragHandler")
      .Property<&View::SnapFinishedHandler>("SnapFinishedHandler")
      .Property<&View::NearestChangedHandler>("NearestChangedHandler")
      .Property<&View::BeginDragHandler>("BeginDragCallback")
      .Property<&View::DragHandler>("DragCallback")
      .Property<&View::EndDragHandler>("EndDragCallback")
      .Property<&View::SnapFinishedHandler>("SnapFinishedCallback")
      .Property<&View::NearestChangedHandler>("NearestItemChangedCallback");

  BindGridViewLua(L, moduleName);
}

}  // namespace shell
