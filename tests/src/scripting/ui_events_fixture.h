#pragma once
// A script host with the UI, kit and event-binding exports, an 800 x 600 screen with an overlay
// canvas and an event system, a UiEventBinder, touches injected on a fixed frame clock, and a
// count of the Lua functions held in the registry.

#include <string>

#include "host/engine/engine_lua.h"
#include "host/engine/platform/input.h"
#include "host/engine/platform/screen.h"
#include "host/engine/ui/canvas.h"
#include "host/engine/ui/event_system.h"
#include "host/engine/ui/image.h"
#include "host/engine/ui/rect_transform.h"
#include "host/engine/ui/ui_lua.h"
#include "host/kits/kits_lua.h"
#include "src/framework/framework_lua.h"
#include "src/scripting/lua_bindings.h"
#include "src/scripting/script_host.h"
#include "src/scripting/scripting_lua.h"
#include "src/scripting/ui_event_binder.h"
#include "tests/src/scripting/script_fixture.h"

namespace shell::testing {

class UiEventsFixture : public ScriptFixture {
 protected:
  static constexpr float kDt = 0.25f;  // exact in binary: game times compare exactly

  void SetUp() override {
    ScriptFixture::SetUp();
    engine::Input::ResetAll();
    engine::Screen::SetSize(800, 600);
    LuaBindings::Add("engine", [](lua_State* L) { engine::lua::RegisterAll(L); });
    LuaBindings::Add("ui", [](lua_State* L) { engine::lua::RegisterUi(L); });
    LuaBindings::Add("kits", [](lua_State* L) { kits::lua::RegisterKits(L); });
    LuaBindings::Add("framework", [](lua_State* L) { BindFrameworkLua(L, "shell"); });
    LuaBindings::Add("scripting", [](lua_State* L) { BindScriptingLua(L, "shell"); });
    LuaBindings::Add("uievents", [](lua_State* L) { BindUiEventBinderLua(L, "shell"); });
    AddExtraBindings();
    GameHub::Instance().AttachComponent<ScriptHost>(names::kScriptHostKey);
    script = ComponentHub::FindComponent<ScriptHost>(names::kScriptHostKey);
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    auto* canvasRect = engine::GameObject::Create("Canvas")->AddComponent<engine::RectTransform>();
    canvasRect->gameObject()->AddComponent<engine::Canvas>();
    canvasRect->gameObject()->AddComponent<engine::GraphicRaycaster>();
    canvas = canvasRect->transform();
    binder = engine::GameObject::Create("Binder")->AddComponent<UiEventBinder>();
    Lua("calls = {}\n"
        "function recorder(name) return function(...) local parts = {name}\n"
        "  for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end\n"
        "  calls[#calls + 1] = table.concat(parts, ' ') end end\n");
  }
  void TearDown() override {
    LuaBindings::Clear();
    engine::Input::ResetAll();
    ScriptFixture::TearDown();
  }
  virtual void AddExtraBindings() {}

  std::vector<luakit::LuaValue> Lua(const std::string& code) { return script->luaState()->DoString(code); }
  lua_State* L() const { return script->luaState()->L(); }
  // A Lua function that appends "name args..." to `calls`.
  luakit::LuaFunctionRef Recorder(const std::string& name) {
    return Lua("return recorder('" + name + "')")[0].function();
  }
  std::string Calls() { return Lua("local s = table.concat(calls, ', '); calls = {}; return s")[0].asString(); }
  template <class T>
  void SetGlobal(const char* name, T* object) {
    luakit::Stack<T*>::Push(L(), object);
    lua_setglobal(L(), name);
  }
  // Lua functions the registry holds (every reference from C++ is one).
  int RegistryFunctions() {
    lua_State* l = L();
    int n = 0;
    lua_pushnil(l);
    while (lua_next(l, LUA_REGISTRYINDEX)) {
      if (lua_type(l, -2) == LUA_TNUMBER && lua_type(l, -1) == LUA_TFUNCTION) ++n;
      lua_pop(l, 1);
    }
    return n;
  }

  // A hit-testable rect placed by its bottom-left corner on the canvas.
  engine::RectTransform* Place(const std::string& name, engine::Vector2 at, engine::Vector2 size) {
    auto* rt = engine::GameObject::Create(name)->AddComponent<engine::RectTransform>();
    rt->SetParent(canvas, false);
    rt->setAnchorMin({0, 0});
    rt->setAnchorMax({0, 0});
    rt->setPivot({0, 0});
    rt->setSizeDelta(size);
    rt->setAnchoredPosition(at);
    rt->gameObject()->AddComponent<engine::Image>();
    return rt;
  }
  engine::Button* MakeButton(const std::string& name = "Button") {
    return Place(name, {100, 100}, {200, 80})->gameObject()->AddComponent<engine::Button>();
  }
  static engine::Vector2 Centre(const engine::Component& c) {
    auto* rt = static_cast<const engine::RectTransform*>(c.transform());
    engine::Vector3 corners[4];
    rt->GetWorldCorners(corners);
    return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
  }
  static void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) engine::Engine::Step(kDt);
  }
  // A touch held for `frames` frames over the point, then released there.
  static void Press(engine::Vector2 at, int frames) {
    engine::InputInjection::TouchBegin(0, at);
    Frame(frames);
    engine::InputInjection::TouchEnd(0, at);
    Frame(2);
  }

  ScriptHost* script = nullptr;
  engine::Transform* canvas = nullptr;
  UiEventBinder* binder = nullptr;
};

}  // namespace shell::testing
