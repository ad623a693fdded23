#pragma once
// Lua exports of the recycled scroll rect, under the shell's module:
//   RecycledCell          cellIdentifier, cellIndex, dataIndex, isShown, attachedObject (read and
//                         write), Refresh()
//   EmptyRecycledCell     (a RecycledCell)
//   RecycledScrollRect    the settings direction, spacing, padding (engine.RectOffset), loop,
//                         scrollbarMode, snapEnabled, snapVelocityThreshold, snapPickOffset,
//                         snapViewportOffset, snapCellOffset, snapUseSpacing, snapCurve, snapDuration;
//                         the callbacks cellShownChanged, cellRecycling, scrolled, snapped,
//                         scrollingChanged, tweeningChanged (events: AddListener / RemoveListener /
//                         RemoveAllListeners / Invoke, `e = e + fn`, assigning a function replaces
//                         the handlers, nil clears them);
//                         the properties DataSource (an engine object implementing the data source,
//                         or nil), ScrollPosition, Loop, ScrollbarMode, Velocity, LinearVelocity
//                         (read and write), ScrollSize, NormalizedScrollPosition, IsScrolling,
//                         IsTweening, FirstShownIndex, LastShownIndex, FirstShownDataIndex,
//                         LastShownDataIndex, CellCount, HostScrollRect, ViewportSize (read-only);
//                         GetCell(prefab), Refill([position = 0]), RefreshShownCells(), ClearCells(),
//                         ClearShownCells(), ClearPooledCells(), ToggleLoop(),
//                         ScrollToIndex(dataIndex [, viewportOffset, cellOffset, withSpacing, curve,
//                         duration, completion, loopTargetRule]), Snap(), OnSnapFinished(),
//                         GetCellPosition(cellIndex, edge), GetDataIndexPosition(dataIndex, edge),
//                         GetCellIndexAt(position); the 32 curves as statics (RecycledScrollRect.Linear
//                         (s, e, t), ...); the enums ScrollDirection, ScrollbarMode, CellEdge,
//                         CellInsertPosition, LoopTargetRule, EaseCurve; the handler types
//                         CellHandlerA, CellHandlerB, ScrolledHandler, SnappedHandler,
//                         ScrollingChangedHandler, TweeningChangedHandler, made by the delegate
//                         factory: RecycledScrollRect.ScrolledHandler(fn) or (self, method).
// The engine's classes (MonoBehaviour, GameObject, ScrollRect, RectOffset, Vector2) must be
// bound first.

#include "host/luakit/lua_api.h"

namespace shell {

void BindRecycledScrollRectLua(lua_State* L, const char* moduleName);

}  // namespace shell
