/*
 * Opens the ring to Lua: its turning and counting methods and three of its fields. The class first
 * passes through the shared component shortcuts, and the ring's own members are then chained onto
 * the result. StepAngle is bound here although the component registration leaves it out, while
 * selectedIndex and referenceDepth are registered there but not bound here.
 */
#include "host/kits/kits_lua.h"
#include "host/luakit/luakit.h"
#include "src/ui/widgets/child_ring.h"
#include "src/ui/widgets/widgets_lua.h"

namespace shell {

// The angle property is the plain field, so going through it does not turn the ring; a script
// turns it with SetAngle or Select, which also update the field.
void BindChildRingLua(lua_State* L, const char* moduleName) {
  luakit::Module m(L, moduleName);
  kits::lua::AddComponentShortcuts(m.Class<ChildRing, engine::MonoBehaviour>(
                                       "ChildRing", "A container whose children stand on a ring that turns about its y axis to a selected child; children further back are darker."))
      .Method<&ChildRing::SetAngle>("SetAngle", {"Turns the ring to an angle (the children turn back to keep facing the same way, and darken with depth).",
                                                 {"angle: degrees about the y axis"}})
      .Method<&ChildRing::Select>("Select", {"Turns the ring to a child.", {"index: the child, from 0"}})
      .Method<&ChildRing::StepAngle>("StepAngle", {"The angle between two children.", {"-> 360 / the child count, 0 without children"}})
      .Method<&ChildRing::ShowCount>("ShowCount", {"Shows the first children and hides the rest.", {"count: child i is active exactly when i < count"}})
      .Property<&ChildRing::angle>("angle", "The ring's current angle in degrees.")
      .Property<&ChildRing::container>("container", "The object whose children form the ring (the ring's methods raise without one).")
      .Property<&ChildRing::itemCount>("itemCount", "The number of items (12).");
}

}  // namespace shell
