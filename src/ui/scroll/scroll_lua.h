#pragma once
// Lua exports of the recycled scroll views, under the shell's module:
//   ListArrangement, ListSnapStatus   enum tables
//   ListViewItemConfig   New() / CreateDefault(); the eight set-up values read/write
//                        (SnapSpeedThreshold is another name of SnapVelocityThreshold)
//   ListPrefabEntry      New(); Prefab, Padding, PrewarmCount, CrossOffset
//   ListSnapInfo         Status, TargetIndex, TargetDistance, MovedDistance, IsForced,
//                        IsTempTarget, TempTargetIndex, MaxSpeed; Clear() (also Reset())
//   RecycledListItem     every field read/write (UserObject holds any Lua value); RectTransform,
//                        ItemSize, SizeWithPadding, TopY, BottomY, LeftX, RightX read-only;
//                        IsPrepared, ItemId, ParentListView as other names of InitDone,
//                        ItemIndex, OwnerView
//   RecycledListView     Initialize(count, fn(view, index) -> item or nil [, config]),
//                        SetItemCount(count [, resetPosition = true]), ScrollToItem,
//                        RefreshVisibleItems, RelayoutFrom, RelayoutFromPosition,
//                        RefreshItemByIndex, NotifyItemSizeChanged (OnItemSizeChanged),
//                        NewItemByPrefab, FindPrefabConfig, RebuildPrefabPool,
//                        RefreshViewport (RefreshViewportBounds), RefillVisibleItems,
//                        GetVisibleItemAt, VisibleItemAt, FindVisibleItem, GetVisibleItemNearest,
//                        IndexOfVisibleItem, ForEachVisibleItem(fn(item, arg), arg),
//                        ItemCornerInViewport(item [, corner = 0]), SnapTo(index [, speed = -1]),
//                        CompleteSnap, ClearSnap, RequestSnapCheck, UpdateItemSnapDistances
//                        (UpdateSnapDistances), HandleBeginDrag, HandleDrag, HandleEndDrag;
//                        properties Arrangement, PrefabEntries, SupportScrollBar, SnapEnabled,
//                        SnapMaxSpeed, ViewportSnapPivot, ItemSnapPivot and the handlers
//                        BeginDragHandler, DragHandler, EndDragHandler, SnapFinishedHandler,
//                        NearestChangedHandler (also under the names BeginDragCallback,
//                        DragCallback, EndDragCallback, SnapFinishedCallback,
//                        NearestItemChangedCallback) read/write; VisibleItems, VisibleItemCount,
//                        IsVertical, ItemCount, Content, ScrollRect, IsDragging, ViewLength,
//                        ViewWidth, ViewHeight, NearestItemIndex, SnapInfo read-only.
//   GridArrangement, GridFixedKind, GridSnapStatus   enum tables
//   GridCellIndex        New() / New(row, column); Row, Column; Equals(other) (and ==)
//   GridViewItemConfig   New() / CreateDefault(); SnapSmoothTime, SnapFinishThreshold,
//                        SnapVelocityThreshold
//   GridViewParams       New(); ItemSize, Padding, ItemSpacing, FixedKind, FixedCount (each nil
//                        until set: nil leaves the view's value)
//   GridPrefabEntry      New(); Prefab, PrewarmCount
//   RecycledGridItem     every field read/write (UserObject holds any Lua value); RectTransform
//                        read-only
//   RecycledGridView     InitGrid(count, fn(view, index, row, column) -> item or nil [, params
//                        [, config]]) and every operation of the view (see its header);
//                        properties PrefabEntries, Arrangement, SnapEnabled and the five handlers
//                        read/write; the layout values, Content, ScrollRect, ItemCount, ItemStep,
//                        IsDragging, IsInitialized, ViewWidth, ViewHeight, NearestCell read-only
//                        (BindGridViewLua, called by BindScrollLua).
// The engine's classes (MonoBehaviour, GameObject, RectTransform, ScrollRect, PointerEventData,
// Vector2, Vector3) must be bound first.

#include "host/luakit/lua_api.h"

namespace shell {

void BindScrollLua(lua_State* L, const char* moduleName);
void BindGridViewLua(lua_State* L, const char* moduleName);

}  // namespace shell
