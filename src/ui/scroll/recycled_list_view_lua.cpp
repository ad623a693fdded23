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
// This accessor pair gives the threshold a second script name without a second field. A script
// that writes 50 to SnapSpeedThreshold reads 50 back from SnapVelocityThreshold, and the later
// write wins whichever name it used.
float GetSpeedThreshold(const Config& c) { return c.SnapVelocityThreshold; }
// Takes the config by reference because the write must land in the object the script holds; a
// by-value parameter would change a copy and lose the setting.
void SetSpeedThreshold(Config& c, float v) { c.SnapVelocityThreshold = v; }

// --- ListPrefabEntry ---
std::shared_ptr<ListPrefabEntry> NewEntry() { return std::make_shared<ListPrefabEntry>(); }

// --- RecycledListItem ---
float ItemSize(Item& item) { return item.ItemSize(); }
// With a size of 60 and a padding of 10 this answers 70, the distance from this item's leading
// edge to the next one's. ItemSnapPoints steps along the list by the same sum, built from ItemSize
// and Padding, so the two must keep meaning the same thing.
float SizeWithPadding(Item& item) { return item.SizeWithPadding(); }
// The item is asked again on every read and nothing is kept here, so a number a script has stored
// does not follow later layout; read it again after a refill or a size change.
float TopY(Item& item) { return item.TopY(); }
// Coordinates grow upward, so the bottom is the smaller number: an item with its top at -70 and a
// height of 60 has its bottom at -130.
float BottomY(Item& item) { return item.BottomY(); }
// The 0 answered in a vertical list looks the same as a real edge at 0, so a script that handles
// both axes has to look at IsVertical first, not at the value.
float LeftX(Item& item) { return item.LeftX(); }
// Lies one item width to the right of LeftX: a left edge at 70 and a width of 60 give 130.
float RightX(Item& item) { return item.RightX(); }

// --- RecycledListView ---
void Initialize(View& v, int count, ItemFn callback, std::optional<Config> config) {
  // The test comes first so that a refused call leaves the view untouched. Without it an empty
  // std::function would be stored and would throw std::bad_function_call only when an item is
  // requested, far from the script line that caused it. It also has to precede the move below,
  // after which callback can no longer be relied on.
  if (!callback) throw std::invalid_argument("RecycledListView.Initialize: the item callback must be a function");
  // The pointer refers to this function's own config parameter and dies with it, so
  // View::Initialize may read the values during the call but must not keep the address. Later
  // edits to the script's config do not reach this copy. A missing config becomes a null pointer,
  // which stands for the defaults.
  v.Initialize(count, std::move(callback), config ? &*config : nullptr);
}
// A member function pointer carries no default arguments, so the wrapper supplies them. The
// optional keeps "left out" apart from false: SetItemCount(50) goes on as (50, true) and returns
// to the first item, while SetItemCount(50, false) keeps the position.
void SetItemCount(View& v, int count, std::optional<bool> resetPosition) { v.SetItemCount(count, resetPosition.value_or(true)); }
// SnapTo stores the speed in SnapInfo.MaxSpeed, and StepSnap uses it only when it is above 0, so
// -1 selects SnapMaxSpeed, as does an explicit 0. The speed governs only the stretch over
// intermediate items; the last stretch goes through SmoothDamp with no speed limit. With 10 items
// an index of 42 is clamped to 9; with a zero or negative count the index is kept as given.
void SnapTo(View& v, int index, std::optional<float> speed) { v.SnapTo(index, speed.value_or(-1.0f)); }
engine::Vector3 CornerInViewport(View& v, Item* item, std::optional<int> corner) {
  // Corners, not edges, are numbered, so the useful one depends on the direction: the leading edge
  // of a top-to-bottom list is found with 1 or 2, that of a left-to-right list with 0 or 1. The
  // default of 0 lies on the leading edge only for bottom-to-top and left-to-right lists.
  return v.ItemCornerInViewport(item, corner.value_or(0));
}
// Unlike Initialize, a nil function is accepted and does nothing. The view's walk hands its
// callback a std::any, which is ignored here; the Lua argument travels in the closure instead. The
// closure holds fn and argument by reference, so the walk has to finish before this function
// returns. What fn returns is dropped, so a script cannot end the walk early that way.
void ForEach(View& v, luakit::LuaFunctionRef fn, luakit::LuaValue argument) {
  if (!fn) return;
  v.ForEachVisibleItem([&](Item* item, const std::any&) { fn.Call(item, argument); });
}
// Returns a new vector, so a script gets a snapshot: adding or removing entries does not change
// what the view shows, and a later refill does not change the snapshot. The entries are engine
// references because an item object can be destroyed while listed; the snap code tests each with
// get() for the same reason.
std::vector<engine::Ref<Item>> VisibleItems(const View& v) { return v.VisibleItems(); }
ListArrangement GetArrangement(const View& v) { return v.Arrangement; }
// Takes a plain int, while the getter returns the enum, so that a number can be checked before it
// becomes a ListArrangement. It only stores the value and lays nothing out, so set it before
// Initialize.
void SetArrangement(View& v, int a) {
  // A static_cast would accept any int and leave the view with a direction that has no enumerator.
  // Thus 0 and 3 pass, -1 and 4 throw, and a refused value leaves the old direction in place.
  if (a < 0 || a > 3) throw std::invalid_argument("RecycledListView.Arrangement: expected 0 to 3");
  v.Arrangement = static_cast<ListArrangement>(a);
}

}  // namespace

// The strings are the names scripts use, so renaming one breaks its callers even though the C++
// still builds. Members are bound directly where the types fit; the wrappers above serve where a
// default, a check or a conversion is needed. An alias is a second string on the same member or
// accessor, so it holds no state of its own and has to be changed along with the first.
void BindScrollLua(lua_State* L, const char* moduleName) {
  luakit::Module m(L, moduleName);
  // The direction also sets the sign of the snap coordinates. For a viewport 400 long and a snap
  // pivot of 0.25, ViewportSnapPoint gives 0.25 * 400 = 100 for bottom-to-top and left-to-right,
  // but -(1 - 0.25) * 400 = -300 for the other two, which count down from their leading edge.
  m.Enum<ListArrangement>("ListArrangement", {{"TopToBottom", ListArrangement::TopToBottom},
                                              {"BottomToTop", ListArrangement::BottomToTop},
                                              {"LeftToRight", ListArrangement::LeftToRight},
                                              {"RightToLeft", ListArrangement::RightToLeft}},
                          "The direction of a list: the lowest index sits at the leading edge (top, bottom, left or right); values below 2 are vertical.");
  // UpdateSnapTarget passes from None through TargetSet to Moving in one call when it picks the
  // nearest item itself, so TargetSet is mostly seen between SnapTo and the next snap step.
  // Finished lasts while TargetIndex equals NearestItemIndex. Whenever CanSnap refuses, for
  // example during a drag, the step clears the snap, a forced one included.
  m.Enum<ListSnapStatus>("ListSnapStatus", {{"None", ListSnapStatus::None},
                                            {"TargetSet", ListSnapStatus::TargetSet},
                                            {"Moving", ListSnapStatus::Moving},
                                            {"Finished", ListSnapStatus::Finished}},
                        "Where a list view's snap is: no target, target set, moving onto it, or arrived.");

  // Keep each recycle distance above the create distance of the same side. Suppose create is 200,
  // recycle is 100 and the shown run starts 150 before the viewport: 150 is under 200, so an item
  // is requested, but its far edge then lies about 150 out, past 100, so it is due for recycling
  // at once and the cycle repeats. SnapFinishThreshold is compared with >=, so a remaining
  // distance equal to it still glides.
  m.Class<Config>("ListViewItemConfig", "The set-up values that RecycledListView.Initialize takes: refill distances, snap timing and the default item size.")
      .Constructor<luakit::Ctor<>>("A config with the default values.")
      .Static<&NewConfig>("CreateDefault", {"A config with the default values.", {"-> the config"}})
      .Property<&Config::RecycleDistanceFront>("RecycleDistanceFront", "How far past the viewport's leading edge an item's far edge may go before it is recycled.")
      .Property<&Config::CreateDistanceFront>("CreateDistanceFront", "While the shown run starts less than this before the viewport, the item before it is requested.")
      .Property<&Config::RecycleDistanceBack>("RecycleDistanceBack", "How far past the viewport's trailing edge an item's far edge may go before it is recycled.")
      .Property<&Config::CreateDistanceBack>("CreateDistanceBack", "While the shown run ends less than this after the viewport, the item after it is requested.")
      .Property<&Config::SnapSmoothTime>("SnapSmoothTime", "The time, in seconds, a snap glide takes to settle.")
      .Property<&Config::SnapFinishThreshold>("SnapFinishThreshold", "The remaining distance under which a snap counts as arrived.")
      .Property<&Config::SnapVelocityThreshold>("SnapVelocityThreshold", "The scroll speed under which the list counts as at rest and snaps.")
      .Property<&GetSpeedThreshold, &SetSpeedThreshold>("SnapSpeedThreshold", "The same as SnapVelocityThreshold.")
      .Property<&Config::DefaultItemSize>("DefaultItemSize", "The size assumed for items not measured yet.");

  // Entries are made as shared pointers, so a script and the view's PrefabEntries can hold the
  // same object. Items are requested by the prefab's name and lookup takes the first match, so two
  // prefabs need different names. Snapping measures with the Padding stamped on each item, not
  // with the entry's, so a changed entry counts only once items have been stamped again.
  m.Class<ListPrefabEntry>("ListPrefabEntry", "One item prefab of a list view: the template, the gap after each item made from it, the items made ahead and their cross-axis coordinate.")
      .Static<&NewEntry>("New", {"A new entry with no prefab.", {"-> the entry"}})
      .Property<&ListPrefabEntry::Prefab>("Prefab", "The template object of the items.")
      .Property<&ListPrefabEntry::Padding>("Padding", "The gap after each item along the list.")
      .Property<&ListPrefabEntry::PrewarmCount>("PrewarmCount", "How many items are made ahead into the pool.")
      .Property<&ListPrefabEntry::CrossOffset>("CrossOffset", "The items' coordinate on the cross axis.");

  // Distances are signed: viewport point minus item point. With the points at -200 and -260 the
  // target is +60, and the content's coordinate grows by 60. StepSnap moves the content by the
  // change in MovedDistance since the previous step, so the field must change only together with
  // the content: raised to 50 by hand, it would leave just 10 of the 60 to travel. In a forced
  // snap, MovedDistance equal to TargetDistance marks arrival at an intermediate item.
  m.Class<ListSnapInfo>("ListSnapInfo", "The list view's snap state.")
      .Property<&ListSnapInfo::Status>("Status", "Where the snap is (a ListSnapStatus).")
      .Property<&ListSnapInfo::TargetIndex>("TargetIndex", "The item index to snap to.")
      .Property<&ListSnapInfo::TargetDistance>("TargetDistance", "How far the content has to move for the current move.")
      .Property<&ListSnapInfo::MovedDistance>("MovedDistance", "How far the content has moved in the current move.")
      .Property<&ListSnapInfo::IsForced>("IsForced", "Whether the target came from SnapTo.")
      .Property<&ListSnapInfo::IsTempTarget>("IsTempTarget", "Whether the current move goes to an intermediate shown item, at constant speed.")
      .Property<&ListSnapInfo::TempTargetIndex>("TempTargetIndex", "The intermediate item's index (-1 for none).")
      .Property<&ListSnapInfo::MaxSpeed>("MaxSpeed", "The constant speed of a forced snap (0 or less: the view's SnapMaxSpeed).")
      .Method<&ListSnapInfo::Clear>("Clear", "Drops the target (the distances and IsTempTarget keep their values).")
      .Method<&ListSnapInfo::Reset>("Reset", "The same as Clear.");

  // One object serves many indices over time, so a script should key its data by ItemIndex, which
  // counts from 0, and the callback should fill in everything that differs between items. Snapping
  // identifies its target by ItemIndex too, so writing to it misleads FindVisibleItem and the
  // snap. SnapDistance is worked out when a snap takes aim, not on each step of the glide; call
  // UpdateItemSnapDistances before reading it.
  m.Class<Item, engine::MonoBehaviour>("RecycledListItem", "The behaviour on every item object of a recycled list view: the index it shows, what its pool stamps on it and free slots for scripts.")
      .Property<&Item::ItemIndex>("ItemIndex", "The item index the object shows (-1 until first shown).")
      .Property<&Item::SerialId>("SerialId", "Stamped by the pool each time it hands the item out.")
      .Property<&ItemOwnerOf<Item>, &SetItemOwner<Item, View>>("OwnerView", "The list view that handed the item out.")
      .Property<&Item::InitDone>("InitDone", "A free flag the view never reads, for the item callback's one-time set-up.")
      .Property<&Item::PrefabName>("PrefabName", "The name of the prefab whose pool owns the item.")
      .Property<&Item::Padding>("Padding", "The gap after the item along the list (from its prefab entry).")
      .Property<&Item::SnapDistance>("SnapDistance", "How far the content would move to snap to this item (written by the view's snapping).")
      .Property<&Item::CreatedStamp>("CreatedStamp", "The view's refill counter when the item was requested.")
      .Property<&Item::CrossOffset>("CrossOffset", "The item's coordinate on the cross axis (from its prefab entry).")
      .Property<&GetItemUserObject<Item>, &SetItemUserObject<Item>>("UserObject", "A free slot for any Lua value (nil clears it).")
      .Property<&Item::UserIntA>("UserIntA", "A free integer slot.")
      .Property<&Item::UserIntB>("UserIntB", "A second free integer slot.")
      .Property<&Item::UserTextA>("UserTextA", "A free string slot.")
      .Property<&Item::UserTextB>("UserTextB", "A second free string slot.")
      .Property<&ItemRectOf<Item>>("RectTransform", "The item's rect transform.")
      .Property<&ItemSize>("ItemSize", "The rect's height when the owner view is vertical (or there is none), else its width.")
      .Property<&SizeWithPadding>("SizeWithPadding", "ItemSize plus Padding.")
      .Property<&TopY>("TopY", "The item's top edge in the content's coordinates (0 in a horizontal list).")
      .Property<&BottomY>("BottomY", "The item's bottom edge in the content's coordinates (0 in a horizontal list).")
      .Property<&LeftX>("LeftX", "The item's left edge in the content's coordinates (0 in a vertical list).")
      .Property<&RightX>("RightX", "The item's right edge in the content's coordinates (0 in a vertical list).")
      .Property<&Item::IsPrepared, &Item::SetIsPrepared>("IsPrepared", "The same as InitDone.")
      .Property<&Item::ItemId>("ItemId", "The same as ItemIndex.")
      .Property<&ItemOwnerOf<Item>>("ParentListView", "The same as OwnerView.");

  // SnapTo only records a target: nothing glides until SnapEnabled is true, and content no longer
  // than the viewport never snaps. IsDragging is already true in BeginDragHandler and already
  // false in EndDragHandler. When a snap arrives, NearestChangedHandler runs first if the nearest
  // item changed, then SnapFinishedHandler. Each handler is copied before its call, so it may
  // replace or clear itself while running. A Callback name shares the slot of its Handler:
  // assigning one replaces the other, it does not add a second listener.
  m.Class<View, engine::MonoBehaviour>("RecycledListView", {"A list of any length in the scroll rect on the same object, keeping item objects only for the items near the viewport (the item callback fills them as they come into view).",
                                                  {},
                                                  "local view = panel.transform:Find(\"Goods\").gameObject:GetComponent(\"RecycledListView\")\n"
                                                  "local config = shell.ListViewItemConfig.CreateDefault()\n"
                                                  "config.DefaultItemSize = 60\n"
                                                  "view:Initialize(1000, function(v, index)\n"
                                                  "  local item = v:NewItemByPrefab(\"GoodsRow\")\n"
                                                  "  if not item then return nil end\n"
                                                  "  item.transform:Find(\"Name\").gameObject:GetComponent(\"Text\").text = \"Goods #\" .. (index + 1)\n"
                                                  "  return item\n"
                                                  "end, config)\n"
                                                  "view:ScrollToItem(42, 0)"})
      .Method<&Initialize>("Initialize", {"One-time set-up: binds the item callback and the item count (the first frame fills the viewport).", {"count: the number of items (negative: unbounded, without a scroll bar)", "callback: called as callback(view, index), answers an item from NewItemByPrefab filled for index, or nil where the list ends", "config?: the distances, snap timing and default item size (nil: the defaults)"}})
      .Method<&SetItemCount>("SetItemCount", {"Changes the item count (nothing when it is the same) and lays the shown items out again.", {"count: the new number of items (negative: unbounded)", "resetPosition?: true (the default) to go back to the first item, false to keep the scroll position where the items remain"}})
      .Method<&View::ScrollToItem>("ScrollToItem", {"Shows an item with its leading edge at an offset from the viewport's leading edge.", {"index: the item index", "offset: the distance from the viewport's leading edge (clamped to 0..ViewLength)"}})
      .Method<&View::RefreshVisibleItems>("RefreshVisibleItems", "Requests the shown items again from the callback, in place (after their data changed).")
      .Method<&View::RelayoutFrom>("RelayoutFrom", {"Requests the shown items again starting at an index, at the first shown item's place, as many as were shown.", {"firstIndex: the item index shown first"}})
      .Method<&View::RelayoutFromPosition>("RelayoutFromPosition", {"Recycles every shown item, shows an item at a content position and refills from there.", {"firstIndex: the item index shown first", "position: its anchored position in the content"}})
      .Method<&View::RefreshItemByIndex>("RefreshItemByIndex", {"Requests one shown item again, in place (nothing when it is not shown).", {"index: the item index"}})
      .Method<&View::NotifyItemSizeChanged>("NotifyItemSizeChanged", {"Re-measures one shown item and lays the list out again.", {"index: the item index whose size changed"}})
      .Method<&View::NotifyItemSizeChanged>("OnItemSizeChanged", {"The same as NotifyItemSizeChanged.", {"index: the item index whose size changed"}})
      .Method<&View::NewItemByPrefab>("NewItemByPrefab", {"For the item callback: an item of a prefab under the content, reset and owned by this view.", {"prefabName: the name of the prefab of one of the PrefabEntries", "-> the item, or nil when no entry has that prefab"}})
      .Method<&View::FindPrefabConfig>("FindPrefabConfig", {"The first prefab entry whose prefab has a name.", {"prefabName: the prefab's name", "-> the entry, or nil"}})
      .Method<&View::RebuildPrefabPool>("RebuildPrefabPool", {"Rebuilds one prefab's pool after the prefab changed, keeping the scroll position.", {"prefabName: the prefab's name"}})
      .Method<&View::RefreshViewport>("RefreshViewport", {"Re-reads the viewport's corners after its size changed.", {"resetPosition: true to put the content's anchored position back to zero"}})
      .Method<&View::RefreshViewport>("RefreshViewportBounds", {"The same as RefreshViewport.", {"resetPosition: true to put the content's anchored position back to zero"}})
      .Method<&View::RefillVisibleItems>("RefillVisibleItems", {"Runs the recycle and create loop now with these distances.", {"recycleFront: recycle distance before the viewport", "recycleBack: recycle distance after it", "createFront: create distance before it", "createBack: create distance after it"}})
      .Method<&View::GetVisibleItemAt>("GetVisibleItemAt", {"A shown item by its position among the shown items.", {"i: the position in VisibleItems, from 0", "-> the item, or nil outside 0..VisibleItemCount-1"}})
      .Method<&View::VisibleItemAt>("VisibleItemAt", {"A shown item by its position among the shown items; an error outside the range.", {"i: the position in VisibleItems, from 0 to VisibleItemCount-1", "-> the item"}})
      .Method<&View::FindVisibleItem>("FindVisibleItem", {"The shown item with an item index.", {"index: the item index", "-> the item, or nil when it is not shown"}})
      .Method<&View::GetVisibleItemNearest>("GetVisibleItemNearest", {"The shown item with an item index, else the first shown (index below) or the last (above).", {"index: the item index", "-> the item, or nil when none is shown"}})
      .Method<&View::IndexOfVisibleItem>("IndexOfVisibleItem", {"Where an item is among the shown items.", {"item: the item", "-> its position in VisibleItems, or -1 for nil or an item not shown"}})
      .Method<&ForEach>("ForEachVisibleItem", {"Calls a function for each shown item in order.", {"fn: called as fn(item, argument) (nil: nothing happens)", "argument: the value passed on to each call"}})
      .Method<&CornerInViewport>("ItemCornerInViewport", {"One world corner of an item in the viewport's local space.", {"item: the item", "corner?: 0 bottom-left (the default), 1 top-left, 2 top-right, 3 bottom-right", "-> the corner"}})
      .Method<&SnapTo>("SnapTo", {"Stops the scroll rect and glides an item's snap point onto the viewport's.", {"index: the item index (clamped to the count)", "speed?: units per second through the shown items (nil, 0 or less: SnapMaxSpeed)"}})
      .Method<&View::CompleteSnap>("CompleteSnap", "Ends a snap move in progress at its target now.")
      .Method<&View::ClearSnap>("ClearSnap", "Drops the snap target (SnapInfo goes back to None).")
      .Method<&View::RequestSnapCheck>("RequestSnapCheck", "Searches for the item nearest the snap point on the next frame, even when the content does not move.")
      .Method<&View::UpdateItemSnapDistances>("UpdateItemSnapDistances", "Works out each shown item's SnapDistance now (when snapping is on).")
      .Method<&View::UpdateItemSnapDistances>("UpdateSnapDistances", "The same as UpdateItemSnapDistances.")
      .Method<&View::HandleBeginDrag>("HandleBeginDrag", {"Starts a drag by the left button as the view's begin-drag hook does: drops the snap target and calls BeginDragHandler.", {"eventData: the pointer event"}})
      .Method<&View::HandleDrag>("HandleDrag", {"Follows a drag by the left button as the view's drag hook does and calls DragHandler.", {"eventData: the pointer event"}})
      .Method<&View::HandleEndDrag>("HandleEndDrag", {"Ends a drag by the left button as the view's end-drag hook does, calls EndDragHandler and asks for a snap check.", {"eventData: the pointer event"}})
      .Property<&GetArrangement, &SetArrangement>("Arrangement", "The list's direction (a ListArrangement, 0 to 3); the axis, pivots and anchors follow it at Initialize.")
      .Property<&View::PrefabEntries>("PrefabEntries", "The item prefabs (ListPrefabEntry), each with its pool.")
      .Property<&VisibleItems>("VisibleItems", "The shown items, in order.")
      .Property<&View::VisibleItemCount>("VisibleItemCount", "How many items are shown.")
      .Property<&View::IsVertical>("IsVertical", "Whether the list scrolls vertically.")
      .Property<&View::ItemCount>("ItemCount", "The number of items (negative: unbounded).")
      .Property<&View::Content>("Content", "The scroll rect's content, which holds the items.")
      .Property<&View::ScrollRect>("ScrollRect", "The scroll rect on the same object.")
      .Property<&View::IsDragging>("IsDragging", "Whether a drag is in progress.")
      .Property<&View::SupportScrollBar, &View::SetSupportScrollBar>("SupportScrollBar", "Whether every item's size is recorded so the content has its full length (a scroll bar and jumps to any item work).")
      .Property<&View::ViewLength>("ViewLength", "The viewport's extent along the scroll axis.")
      .Property<&View::ViewWidth>("ViewWidth", "The viewport's width.")
      .Property<&View::ViewHeight>("ViewHeight", "The viewport's height.")
      .Property<&View::SnapEnabled>("SnapEnabled", "Whether the list snaps the item nearest the snap point onto it once at rest (off by default).")
      .Property<&View::SnapMaxSpeed>("SnapMaxSpeed", "The speed, in units per second, of a snap through the shown items.")
      .Property<&View::ViewportSnapPivot>("ViewportSnapPivot", "The viewport's snap point (0..1 on each axis).")
      .Property<&View::ItemSnapPivot>("ItemSnapPivot", "The item's point (0..1 on each axis) that snapping brings onto the viewport's.")
      .ReadOnly<&View::NearestItemIndex>("NearestItemIndex", "The index of the shown item nearest the snap point (-1 when none or snapping is off).")
      .ReadOnly<&View::SnapInfo>("SnapInfo", "The snap state (a ListSnapInfo).")
      .Property<&View::BeginDragHandler>("BeginDragHandler", "Called with no arguments when a drag starts (nil: none).")
      .Property<&View::DragHandler>("DragHandler", "Called with no arguments as a drag moves (nil: none).")
      .Property<&View::EndDragHandler>("EndDragHandler", "Called with no arguments when a drag ends (nil: none).")
      .Property<&View::SnapFinishedHandler>("SnapFinishedHandler", "Called as handler(view, item) when a snap arrives (nil: none).")
      .Property<&View::NearestChangedHandler>("NearestChangedHandler", "Called as handler(view, item) when the item nearest the snap point changes (nil: none).")
      .Property<&View::BeginDragHandler>("BeginDragCallback", "The same as BeginDragHandler.")
      .Property<&View::DragHandler>("DragCallback", "The same as DragHandler.")
      .Property<&View::EndDragHandler>("EndDragCallback", "The same as EndDragHandler.")
      .Property<&View::SnapFinishedHandler>("SnapFinishedCallback", "The same as SnapFinishedHandler.")
      .Property<&View::NearestChangedHandler>("NearestItemChangedCallback", "The same as NearestChangedHandler.");

  // Receives the state and the module name, not m, so the grid view's exports are registered
  // separately under the same name, after the list classes above are in place.
  BindGridViewLua(L, moduleName);
}

}  // namespace shell
