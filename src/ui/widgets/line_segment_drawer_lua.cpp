#include "host/engine/math/math_lua.h"  // Vector2 members are values
#include "host/kits/kits_lua.h"
#include "host/luakit/luakit.h"
#include "src/ui/widgets/line_segment_drawer.h"
#include "src/ui/widgets/widgets_lua.h"

namespace shell {

void BindLineSegmentDrawerLua(lua_State* L, const char* moduleName) {
  luakit::Module m(L, moduleName);
  kits::lua::AddComponentShortcuts(m.Class<LineSegmentDrawer, engine::MonoBehaviour>("LineSegmentDrawer"))
      .Method<&LineSegmentDrawer::AddLine>("AddLine")
      .Method<&LineSegmentDrawer::Clear>("Clear")
      .Method<&LineSegmentDrawer::Remove>("Remove")
      .Method<&LineSegmentDrawer::GetSegment>("GetSegment")
      .Method<&LineSegmentDrawer::SetFill>("SetFill")
      .Property<&LineSegmentDrawer::segmentPrefab>("segmentPrefab")
      .Property<&LineSegmentDrawer::thickness>("thickness")
      .Property<&LineSegmentDrawer::endGap>("endGap")
      .Property<&LineSegmentDrawer::endExtents>("endExtents");
}

}  // namespace shell
