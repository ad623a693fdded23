// Lua exports of the input injection (touches), so that scripted demos can drive the UI the way a
// finger does: engine.InputInjection.TouchBegin(id, position), TouchMove(id, position),
// TouchEnd(id [, position]). Positions are Vector2 screen points; events take effect in the next
// frame's input phase.
#include <optional>
#include <string>

#include "host/engine/math/math_lua.h"
#include "host/engine/platform/input.h"
#include "host/engine/platform/input_doc.h"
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
  // The scripted-input format with its example file in place.
  static const std::string details = [] {
    std::string d = kScriptedInputDoc;
    const std::string mark = "%INPUT_EXAMPLE%";
    return d.replace(d.find(mark), mark.size(), kScriptedInputExample);
  }();
  luakit::Module m(L, kLuaNamespace);
  m.Class<InputInjection>("InputInjection",
                          {"Touches injected as a finger's, taking effect in the next frame's input phase (scripted demos and tests drive the UI with them).",
                           {}, nullptr, details.c_str()})
      .Static<&InputInjection::TouchBegin>("TouchBegin", {"Puts a finger down on the screen.",
                                                           {"fingerId: the touch's id (0 and up)", "position: the screen point in pixels from the bottom-left corner"}})
      .Static<&InputInjection::TouchMove>("TouchMove", {"Moves a finger that is down.",
                                                         {"fingerId: the id given to TouchBegin", "position: the new screen point"}})
      .Static<&TouchEnd>("TouchEnd", {"Lifts a finger, where it is or at a last position.",
                                       {"fingerId: the id given to TouchBegin", "position?: where it ends (nil: where it was)"}});
}

}  // namespace engine::lua
