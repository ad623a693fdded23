/*
 * Binds the line drawer to Lua, with its methods and its four public settings. The methods are
 * bound directly, so the ids a script passes are the keys of the drawer's own map.
 */
#include "host/kits/kits_lua.h"
#include "host/luakit/luakit.h"
#include "src/ui/widgets/line_segment_drawer.h"
#include "src/ui/widgets/widgets_lua.h"

namespace shell {

// AddComponentShortcuts wraps the class binding, and the rest of the chain continues on what it
// returns. Ids start at 0, which is true in Lua, so a script has to compare AddLine's result with
// -1 to notice a failure. The settings are plain fields that AddLine reads when called: changing
// thickness from 5 to 8 affects lines added afterwards and leaves the existing ones as they are.
void BindLineSegmentDrawerLua(lua_State* L, const char* moduleName) {
  luakit::Module m(L, moduleName);
  kits::lua::AddComponentShortcuts(m.Class<LineSegmentDrawer, engine::MonoBehaviour>(
                                       "LineSegmentDrawer", "Straight UI line segments between pairs of points in the drawer's local space, each an instance of one prefab kept under an id."))
      .Method<&LineSegmentDrawer::AddLine>("AddLine", {"Draws a segment from one point to another (shortened by endGap at each end and by endExtents around the first point).",
                                                       {"from: the first point", "to: the second point", "-> the segment's id, or -1 (logged) without a prefab or panel host"}})
      .Method<&LineSegmentDrawer::Clear>("Clear", "Removes every segment.")
      .Method<&LineSegmentDrawer::Remove>("Remove", {"Removes a segment (an unknown id is ignored).", {"id: the id AddLine returned"}})
      .Method<&LineSegmentDrawer::GetSegment>("GetSegment", {"A segment's rect.", {"id: the id AddLine returned", "-> the RectTransform, or nil"}})
      .Method<&LineSegmentDrawer::SetFill>("SetFill", {"Sets the fill amount of a segment's Image; raises when the segment has no Image.",
                                                       {"id: the id AddLine returned", "amount: 0 to 1"}})
      .Property<&LineSegmentDrawer::segmentPrefab>("segmentPrefab", "The prefab of a segment (a RectTransform with an Image).")
      .Property<&LineSegmentDrawer::thickness>("thickness", "A segment's thickness in pixels (5).")
      .Property<&LineSegmentDrawer::endGap>("endGap", "The gap left at each end of a segment in pixels (5).")
      .Property<&LineSegmentDrawer::endExtents>("endExtents", "Half the size of the box around the first point that a segment does not enter ((0, 0)).");
}

}  // namespace shell
