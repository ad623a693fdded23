#pragma once
// Shared set-up of the recycled view tests driven from Lua: a real script host with the engine,
// ui, framework, scripting and scroll exports bound, a 300 x 400 scroll view at screen (100, 100)
// (a stretched viewport, a content) carrying the view under test, and helpers to run Lua.

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "host/engine/core/game_object.h"
#include "host/engine/engine_lua.h"
#include "host/engine/math/vector2.h"
#include "host/engine/platform/input.h"
#include "host/engine/platform/screen.h"
#include "host/engine/ui/canvas.h"
#include "host/engine/ui/event_system.h"
#include "host/engine/ui/image.h"
#include "host/engine/ui/scroll_rect.h"
#include "host/engine/ui/ui_lua.h"
#include "src/framework/component_hub.h"
#include "src/framework/framework_lua.h"
#include "src/framework/names.h"
#include "src/scripting/lua_bindings.h"
#include "src/scripting/names.h"
#include "src/scripting/script_host.h"
#include "src/scripting/scripting_lua.h"
#include "src/ui/scroll/scroll_lua.h"
#include "tests/src/scripting/script_fixture.h"
#include "tests/src/ui/scroll/scroll_view_fixture.h"

namespace shell::testing {

template <class View>
class ScrollViewLuaFixture : public ScriptFixture {
 protected:
  // Binds the exports and attaches the script host (sh); a fatal failure if there is none.
  void SetUpScriptHost() {
    ScriptFixture::SetUp();
    engine::Input::ResetAll();
    engine::Screen::SetSize(800, 600);
    LuaBindings::Clear();
    LuaBindings::Add("engine", [](lua_State* L) { engine::lua::RegisterAll(L); });
    LuaBindings::Add("ui", [](lua_State* L) { engine::lua::RegisterUi(L); });
    LuaBindings::Add("framework", [](lua_State* L) { BindFrameworkLua(L, scripting::kShellModule); });
    LuaBindings::Add("scripting", [](lua_State* L) { BindScriptingLua(L, scripting::kShellModule); });
    LuaBindings::Add("scroll", [](lua_State* L) { BindScrollLua(L, scripting::kShellModule); });
    GameHub::Instance().AttachComponent<ScriptHost>(names::kScriptHostKey);
    sh = ComponentHub::FindComponent<ScriptHost>(names::kScriptHostKey);
    ASSERT_NE(sh, nullptr);
  }
  void TearDown() override {
    ScriptFixture::TearDown();
    LuaBindings::Clear();
    engine::Input::ResetAll();
  }

  static engine::RectTransform* Rect(const std::string& name, engine::Transform* parent) {
    auto* rt = engine::GameObject::Create(name)->AddComponent<engine::RectTransform>();
    if (parent) rt->SetParent(parent, false);
    return rt;
  }
  // The canvas, event system and the scroll view object `name` with its viewport, content (given
  // anchors, if any), ScrollRect and View; returns the scroll view's rect.
  engine::RectTransform* BuildScrollView(const std::string& name,
                                         std::optional<std::pair<engine::Vector2, engine::Vector2>> contentAnchors) {
    // The content keeps the size of a new rect unless it is anchored.
    ScrollViewParts v = AddScrollView(name, AddCanvasAndEventSystem(), contentAnchors ? engine::Vector2(0, 0)
                                                                                      : engine::Vector2(100, 100));
    content = v.content;
    if (contentAnchors) {
      content->setAnchorMin(contentAnchors->first);
      content->setAnchorMax(contentAnchors->second);
    }
    scroll = v.scroll;
    engine::RectTransform* rt = v.rect;
    view = rt->gameObject()->template AddComponent<View>();
    return rt;
  }

  std::vector<luakit::LuaValue> Lua(const std::string& code) { return sh->luaState()->DoString(code); }
  double Number(const std::string& code) { return Lua(code).at(0).asNumber(); }
  std::string LuaError(const std::string& code) {
    auto r = Lua("local ok, e = pcall(function() " + code + " end) return ok and '' or tostring(e)");
    return r.at(0).asString();
  }
  int CreatedObjects() const {
    int n = 0;
    for (const auto& p : view->Pools()) n += p->CreatedCount();
    return n;
  }

  ScriptHost* sh = nullptr;
  engine::RectTransform* content = nullptr;
  engine::ScrollRect* scroll = nullptr;
  View* view = nullptr;
};

}  // namespace shell::testing
