// Lua exports of the input injection (touches), so that scripted demos can drive the UI the way a
// finger does: engine.InputInjection.TouchBegin(id, position), TouchMove(id, position),
// TouchEnd(id [, position]). Positions are Vector2 screen points; events take effect in the next
// frame's input phase.
#include <optional>

#include "host/engine/math/math_lua.h"
#include "host/engine/platform/input.h"
#include "host/engine/platform/platform_lua.h"

namespace engine::lua {

namespace {
void TouchEnd(int fingerId, std::optional<Vector2> position) {
  if (position)
    InputInjection::TouchEnd(fingerId, *position);
  else
    InputInjection::TouchEnd(fingerId);
}
}  // namespace

void RegisterInput(lua_State* L) {
  luakit::Module m(L, kLuaNamespace);
  m.Class<InputInjection>("InputInjection")
      .Static<&InputInjection::TouchBegin>("TouchBegin")
      .Static<&InputInjection::TouchMove>("TouchMove")
      .Static<&TouchEnd>("TouchEnd");
}

}  // namespace engine::lua
