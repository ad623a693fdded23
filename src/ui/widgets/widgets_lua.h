#pragma once
// Lua exports of the line connector, the ring and effect behaviours, the flow layout, the tree
// menu and the option group, under the shell's module. Every component class compares with ==
// (the same component) and has the transform tween shortcuts (DOLocalMoveX, DOMove, DOScale,
// DOLocalRotate, DOKill, DOComplete, ...).
//   LineSegmentDrawer   AddLine(a, b) -> id (-1 when no segment could be made), Clear(),
//                       Remove(id), GetSegment(id) -> RectTransform or nil, SetFill(id, amount);
//                       segmentPrefab, thickness, endGap, endExtents read/write
//   ChildRing           SetAngle(a), Select(i), StepAngle(), ShowCount(n); angle, container,
//                       itemCount read/write
//   UnitScaleBehaviour  value read/write;  MaterialInstance  (no members of its own)
//   FlowLayoutBuilder   Create(width), LoadTextPrefab(), AddRect(gameObject | rectTransform),
//                       AddText(text, size) / (text, color, size[, underline[, fn]]),
//                       GetMaxWidth(), Rebuild([alignRight = false]); Container, wrap,
//                       maxItemCount, widestRow, note read/write; widthLimit read-only
//   TreeMenuNode        New() / New(text, parentId, id, flag, extraText); every field read/write
//   LuaTreeMenu         ParseNode(t), BuildNodes(t), BuildItems(), Layout(), CollapseAll(),
//                       CollapseAllExcept(id), CollapseSiblingsExcept(id, parentId),
//                       FindItemById(id), GetRootId(id), GetLeafItems(), GetRootItems(),
//                       SetBackground(item, highlighted), ResetBranch(item),
//                       ResetOtherBranches(id), HighlightAmongSiblings(id, parentId),
//                       ClearBackgroundIfBranch(id), RaiseItemEvent(go); nodes, itemTemplate,
//                       container, verticalSpacing, indentPerLevel, itemWidth, itemHeight,
//                       highlightTexture, normalTexture read/write; itemEvent (an event)
//   LuaTreeMenuItem     SetClickFunction(fn), Select(), Toggle(), Collapse([relayout]),
//                       Expand([relayout]), GetLevel/SetLevel, GetParentItem/SetParentItem,
//                       AddChild(item), RemoveChild(item | index), ChildCount(), GetChild(i);
//                       menu, expanded, node read/write
//   OptionGroupEntry    New(); button, target read/write
//   OptionGroup         SetIndex(i); options, selectedIndex read/write; SelectedIndex read-only
// The engine's, the UI's and the kits' exports must be bound first.

#include "host/luakit/lua_api.h"

namespace shell {

void BindWidgetsLua(lua_State* L, const char* moduleName);

// The parts, bound by BindWidgetsLua in this order.
void BindLineSegmentDrawerLua(lua_State* L, const char* moduleName);
void BindChildRingLua(lua_State* L, const char* moduleName);
void BindEffectBehavioursLua(lua_State* L, const char* moduleName);
void BindFlowLayoutLua(lua_State* L, const char* moduleName);
void BindTreeMenuLua(lua_State* L, const char* moduleName);
void BindOptionGroupLua(lua_State* L, const char* moduleName);

}  // namespace shell
