// The UI system's Lua exports driven from scripts on a real LuaJIT state: a small UI built in
// code, scripted changes, and injected pointer input reaching Lua listeners.
#include <string>

#include "host/engine/engine_lua.h"
#include "host/engine/ui/event_trigger.h"
#include "host/engine/ui/image.h"
#include "host/engine/ui/scroll_rect.h"
#include "host/engine/ui/selectable.h"
#include "host/engine/ui/text.h"
#include "host/engine/ui/ui_lua.h"
#include "host/luakit/luakit.h"
#include "tests/host/engine/ui/ui_fixture.h"

namespace engine::testing {
namespace {

// Gives every test its own Lua state and the same small panel. Tests reach the parts from scripts
// by name and from C++ through the pointers kept here, so a change made on one side can be checked
// on the other.
class UiLuaTest : public UiTest {
 protected:
  // The base fixture comes first, then the Lua registrations, then the objects. The tree is built
  // from parents to children because each part needs its parent's transform.
  void SetUp() override {
    UiTest::SetUp();
    Logger::Instance().SetMainThread();
    lua::RegisterAll(state.L());
    lua::RegisterUi(state.L());
    es = MakeEventSystem();
    canvas = MakeCanvas("Canvas");
    // Panel (400 x 300 at the bottom left) with Title, Footer/Ok, Volume and List/Content.
    panel = Rect("Panel", canvas->transform());
    // The panel starts at the canvas origin, so positions inside it equal canvas positions. The
    // same holds for Footer, which puts Ok at x 10 to 110 and y 10 to 50 for the taps.
    Place(panel, {0, 0}, {400, 300});
    title = Make<Text>("Title", panel, {0, 250}, {400, 50});
    RectTransform* footer = Rect("Footer", panel);
    Place(footer, {0, 0}, {400, 60});
    ok = MakeWithImage<Button>("Ok", footer, {10, 10}, {100, 40});
    slider = MakeWithImage<Slider>("Volume", panel, {0, 100}, {200, 20});
    RectTransform* fillArea = Rect("FillArea", slider->transform());
    // The fill area spans the whole slider, so a touch at x gives the fraction x / 200.
    Place(fillArea, {0, 0}, {200, 20});
    RectTransform* fill = Rect("Fill", fillArea);
    slider->setFillRect(fill);
    RectTransform* list = Rect("List", panel);
    Place(list, {200, 60}, {200, 180});
    list->gameObject()->AddComponent<Image>();
    RectTransform* content = Rect("Content", list);
    // Anchored and pivoted at the top left, the content has y 0 when scrolled to the top, and y
    // grows as it scrolls down. With 540 units in a 180 unit window the bottom is at y 360.
    content->setAnchorMin({0, 1});
    content->setAnchorMax({0, 1});
    content->setPivot({0, 1});
    content->setSizeDelta({200, 540});
    content->setAnchoredPosition({0, 0});
    scroll = list->gameObject()->AddComponent<ScrollRect>();
    scroll->setContent(content);
    scroll->setHorizontal(false);
    // One frame runs before the test body, so scripts start from a UI that has already been
    // updated once.
    Frame();
  }
  // Adds no Image, unlike MakeWithImage. It is used for Text, which is a graphic itself and can be
  // hit by the pointer without one.
  template <class T>
  static T* Make(const std::string& name, Transform* parent, Vector2 bl, Vector2 size) {
    RectTransform* rt = Rect(name, parent);
    Place(rt, bl, size);
    return rt->gameObject()->AddComponent<T>();
  }
  // The Image goes on before the control, giving the pointer a surface to hit.
  template <class T>
  static T* MakeWithImage(const std::string& name, Transform* parent, Vector2 bl, Vector2 size) {
    RectTransform* rt = Rect(name, parent);
    Place(rt, bl, size);
    rt->gameObject()->AddComponent<Image>();
    return rt->gameObject()->AddComponent<T>();
  }
  static void Frame() { Engine::Step(0.05f); }
  // Press and release are stepped separately, so the click completes in the second frame and its
  // listeners have run by the time this returns.
  static void Tap(Vector2 p) {
    InputInjection::TouchBegin(0, p);
    Frame();
    InputInjection::TouchEnd(0);
    Frame();
  }
  // Returns an empty string when the code runs without error, so a check that searches the result
  // for a word also fails if nothing was raised. Exceptions other than LuaError pass through.
  std::string ErrorOf(const std::string& code) {
    try {
      state.DoString(code);
    } catch (const luakit::LuaError& e) {
      return e.what();
    }
    return "";
  }
  // Evaluates the expression as a chunk of its own, so it sees globals but not locals of earlier
  // scripts.
  double Num(const std::string& expr) { return state.DoString("return " + expr)[0].asNumber(); }

  luakit::LuaState state;
  EventSystem* es = nullptr;
  Canvas* canvas = nullptr;
  RectTransform* panel = nullptr;
  Text* title = nullptr;
  Button* ok = nullptr;
  Slider* slider = nullptr;
  ScrollRect* scroll = nullptr;
};

TEST_F(UiLuaTest, ScriptFindsPartsByPathSetsThemAndHearsAnInjectedClick) {
  // ok, clicks and onOk are globals because later chunks use them. onOk in particular must stay
  // the same function value, as removal by function looks for it. Lua indexes from 1, so
  // corners[3] is the third corner, the top right one, at x 20 + 120 = 140. Asking for Selectable
  // finds the Button through its base type and must compare equal to it.
  auto out = state.DoString(R"(
    local panel = engine.GameObject.Find("Panel")
    local title = panel.transform:Find("Title"):GetComponent("Text")
    title.text = "Hello"
    title.fontSize = 20
    ok = panel.transform:Find("Footer/Ok"):GetComponent("Button")
    clicks = 0
    onOk = function() clicks = clicks + 1 end
    local id = ok.onClick:AddListener(onOk)
    local rt = ok.transform
    rt.sizeDelta = engine.Vector2(120, 50)
    rt.anchoredPosition = engine.Vector2(20, 5)
    local corners = rt:GetWorldCorners()
    return tostring(ok):find("Button") ~= nil, rt.rect.width, #corners, corners[3].x,
           panel:GetComponent("Button") == nil, panel.transform:Find("Footer/Ok"):GetComponent("Selectable") == ok,
           ok.onClick:GetListenerCount(), type(id)
  )");
  EXPECT_EQ(title->text(), "Hello");
  EXPECT_EQ(title->fontSize(), 20);
  EXPECT_TRUE(out[0].asBool());
  EXPECT_EQ(out[1].asNumber(), 120);
  EXPECT_EQ(out[2].asNumber(), 4);
  EXPECT_EQ(out[3].asNumber(), 20 + 120);  // anchored x (footer at 0) + width
  EXPECT_TRUE(out[4].asBool());
  EXPECT_TRUE(out[5].asBool());
  EXPECT_EQ(out[6].asNumber(), 1);
  EXPECT_EQ(out[7].asString(), "number");
  auto* rt = static_cast<RectTransform*>(ok->transform());
  EXPECT_EQ(rt->sizeDelta(), Vector2(120, 50));

  Tap({90, 30});  // inside the moved button
  EXPECT_EQ(Num("clicks"), 1);
  // The point lies on the title, away from Ok, so the count must not move.
  Tap({300, 280});  // outside
  EXPECT_EQ(Num("clicks"), 1);

  // A listener added from C++ stays when Lua removes its own by function.
  int cpp = 0;
  ok->onClick().AddListener([&] { ++cpp; });
  EXPECT_TRUE(state.DoString("return ok.onClick:RemoveListener(onOk)")[0].asBool());
  // The first removal took the listener away, so a second one finds nothing and reports false.
  EXPECT_FALSE(state.DoString("return ok.onClick:RemoveListener(onOk)")[0].asBool());
  Tap({90, 30});
  EXPECT_EQ(Num("clicks"), 1);
  EXPECT_EQ(cpp, 1);
  // By id, and Invoke from Lua.
  state.DoString("local id = ok.onClick:AddListener(onOk); ok.onClick:Invoke(); ok.onClick:RemoveListener(id)");
  // Invoke from Lua runs both the Lua listener just added and the C++ one, taking clicks from 1 to
  // 2 and cpp from 1 to 2.
  EXPECT_EQ(Num("clicks"), 2);
  EXPECT_EQ(cpp, 2);
  state.DoString("ok.onClick:RemoveAllListeners()");
  // Unlike removal by function or id, this also drops the listener that C++ added.
  EXPECT_EQ(ok->onClick().GetListenerCount(), 0);

  // Toggling objects from Lua: an inactive button takes no clicks.
  state.DoString("ok.onClick:AddListener(onOk); ok.gameObject:SetActive(false)");
  Tap({90, 30});
  EXPECT_EQ(Num("clicks"), 2);
  state.DoString("ok.gameObject:SetActive(true)");
  Tap({90, 30});
  // The listener survives the object being switched off and on, and the tap made in between is not
  // delivered late.
  EXPECT_EQ(Num("clicks"), 3);
}

TEST_F(UiLuaTest, SliderValueChangesReachLuaListeners) {
  // seen is a global list filled in order, so its length shows how many events arrived and its
  // entries show which change caused them.
  state.DoString(R"(
    slider = engine.GameObject.Find("Volume"):GetComponent("Slider")
    seen = {}
    slider.onValueChanged:AddListener(function(v) seen[#seen + 1] = v end)
  )");
  slider->setValue(0.25f);  // from C++
  state.DoString("slider.value = 0.5");  // from Lua
  EXPECT_FLOAT_EQ(slider->value(), 0.5f);
  // If this raised an event, 0.1 would be the third entry and the length check below would fail.
  state.DoString("slider:SetValueWithoutNotify(0.1)");  // silent
  Tap({150, 110});  // three quarters along the fill area
  auto out = state.DoString("return #seen, seen[1], seen[2], seen[3], slider.value, slider.maxValue");
  ASSERT_EQ(out[0].asNumber(), 3);
  EXPECT_FLOAT_EQ(static_cast<float>(out[1].asNumber()), 0.25f);
  EXPECT_FLOAT_EQ(static_cast<float>(out[2].asNumber()), 0.5f);
  EXPECT_FLOAT_EQ(static_cast<float>(out[3].asNumber()), 0.75f);
  EXPECT_FLOAT_EQ(static_cast<float>(out[4].asNumber()), 0.75f);
  EXPECT_EQ(out[5].asNumber(), 1);

  // Whole numbers and a range set from Lua.
  state.DoString("slider.maxValue = 10; slider.wholeNumbers = true; slider.value = 3.6");
  // The range is widened before the value is set, since 3.6 would otherwise be limited to the old
  // maximum of 1. Rounding then gives 4.
  EXPECT_EQ(slider->value(), 4);
  // Looks at the last entry and not at the count, so it does not matter whether switching to whole
  // numbers reported a change of the old 0.75.
  EXPECT_EQ(Num("seen[#seen]"), 4);
}

TEST_F(UiLuaTest, ScrollRectPositionsAndValueEventFromLua) {
  // Each event stores the content's position at the moment of the call, which shows that the
  // content had already moved when the listener ran. The position changes as soon as it is
  // assigned, while the event waits for the next frame, so the script itself still counts zero
  // events.
  auto out = state.DoString(R"(
    local sr = engine.GameObject.Find("List"):GetComponent("ScrollRect")
    scroll = sr
    events = {}
    sr.onValueChanged:AddListener(function(v)
      events[#events + 1] = { v.y, sr.content.anchoredPosition.y }
    end)
    sr.normalizedPosition = engine.Vector2(0, 0)     -- to the bottom, reported in the late update
    return #events, sr.content.anchoredPosition.y
  )");
  EXPECT_EQ(out[0].asNumber(), 0);
  EXPECT_EQ(out[1].asNumber(), 360);  // 540 - 180
  Frame();
  EXPECT_EQ(Num("#events"), 1);
  EXPECT_EQ(Num("events[1][1]"), 0);
  EXPECT_EQ(Num("events[1][2]"), 360);
  // Half way is 0.5 * 360 = 180 units down. The enum value comes back as a plain number, which is
  // compared with the C++ enumerator.
  out = state.DoString(R"(
    scroll.verticalNormalizedPosition = 0.5
    scroll.movementType = engine.ScrollRect.MovementType.Clamped
    return scroll.verticalNormalizedPosition, scroll.movementType, scroll.vertical, scroll.horizontal
  )");
  EXPECT_FLOAT_EQ(static_cast<float>(out[0].asNumber()), 0.5f);
  EXPECT_EQ(out[1].asNumber(), static_cast<int>(ScrollRect::MovementType::Clamped));
  EXPECT_FALSE(out[3].asBool());
  Frame();
  EXPECT_EQ(Num("#events"), 2);
  EXPECT_EQ(Num("events[2][2]"), 180);
  EXPECT_EQ(scroll->content()->anchoredPosition().y, 180);

  // Velocity written from Lua moves the content on the next frames, with events.
  state.DoString("scroll.velocity = engine.Vector2(0, 500); events = {}");
  // At 500 units a second a frame of 0.05 s covers roughly 25 units, less any slowing down.
  // Starting from 180 this stays well short of the end at 360, so the limit does not interfere.
  Frame();
  EXPECT_GT(scroll->content()->anchoredPosition().y, 180);
  EXPECT_GE(Num("#events"), 1);
  state.DoString("scroll:StopMovement()");
  EXPECT_EQ(scroll->velocity(), Vector2(0, 0));
}

TEST_F(UiLuaTest, DestroyedButtonIsNullAndItsCallsRaiseClearErrors) {
  // Both the button and its event are kept in globals, so that scripts still hold them after the
  // object is gone.
  state.DoString(R"(
    ok = engine.GameObject.Find("Ok"):GetComponent("Button")
    ev = ok.onClick
  )");
  Object::Destroy(ok->gameObject());
  // Destruction is completed by stepping a frame. The C++ pointer ok must not be used after this.
  Frame();
  // The Lua variable still holds a value after the destroy, so IsNull is what tells that the
  // object is gone. pcall turns each failure into false plus a message; the results are returned
  // in the order button, property call, event of the button, kept event.
  auto out = state.DoString(R"(
    local a, e1 = pcall(function() ok.interactable = false end)
    local b, e2 = pcall(function() ok.onClick:AddListener(function() end) end)
    local c, e3 = pcall(function() ev:AddListener(function() end) end)
    return IsNull(ok), a, e1, b, c, e3
  )");
  EXPECT_TRUE(out[0].asBool());
  EXPECT_FALSE(out[1].asBool());
  EXPECT_NE(out[2].asString().find("destroyed engine.Button"), std::string::npos) << out[2].asString();
  EXPECT_FALSE(out[3].asBool());
  EXPECT_FALSE(out[4].asBool());  // an event kept from the button dies with it
  EXPECT_NE(out[5].asString().find("destroyed"), std::string::npos) << out[5].asString();
}

TEST_F(UiLuaTest, BadArgumentsAndFailingListeners) {
  state.DoString("ok = engine.GameObject.Find('Ok'):GetComponent('Button')");
  // A number is not a function, and the message has to name the method so that a script author can
  // find the call.
  const std::string e1 = ErrorOf("ok.onClick:AddListener(42)");
  EXPECT_NE(e1.find("AddListener"), std::string::npos) << e1;
  EXPECT_NE(ErrorOf("ok.onClick:AddListener()").find("function is required"), std::string::npos);
  EXPECT_NE(ErrorOf("ok.transform.sizeDelta = 'big'").find("sizeDelta"), std::string::npos);
  // A listener that fails during an injected click is logged; the others still run next time
  // and the state stays usable.
  state.DoString(R"(
    calls = 0
    ok.onClick:AddListener(function() calls = calls + 1; error("boom") end)
  )");
  // The tap must return normally although the listener raises an error. The listener counts before
  // it fails, so calls shows that it ran.
  Tap({50, 25});
  EXPECT_EQ(Num("calls"), 1);
  bool logged = false;
  for (auto& l : logs) logged = logged || l.find("boom") != std::string::npos;
  EXPECT_TRUE(logged);
  // Raised to a script that invokes the event itself.
  EXPECT_NE(ErrorOf("ok.onClick:Invoke()").find("boom"), std::string::npos);
  // The listener is still attached after its first failure, so the direct Invoke runs it again.
  EXPECT_EQ(Num("calls"), 2);
}

TEST_F(UiLuaTest, DropdownToggleInputFieldEventTriggerAndEnums) {
  // The dropdown covers part of the title, x 250 to 350, so the later tap on the title is made at
  // x 60, clear of it. Mute starts at x 120, just right of Ok, which ends at 110.
  auto* dd = MakeWithImage<Dropdown>("Choice", panel, {250, 250}, {100, 30});
  auto* toggle = MakeWithImage<Toggle>("Mute", panel, {120, 10}, {30, 30});
  auto* field = MakeWithImage<InputField>("Name", panel, {0, 200}, {200, 30});
  auto* trigger = title->gameObject()->AddComponent<EventTrigger>();
  (void)trigger;
  // Options can be strings or OptionData in the same table. The dropdown's value counts from 0
  // while the Lua table counts from 1, so value 2 is "high" and opts[2] is "mid". The bad call has
  // a valid first option on purpose: its number 3 must be refused by position, as option 2,
  // without "x" being added. The click listener copies what it needs from the event data into
  // plain values.
  auto out = state.DoString(R"(
    local dd = engine.GameObject.Find("Choice"):GetComponent("Dropdown")
    picked = -1
    dd.onValueChanged:AddListener(function(i) picked = i end)
    dd:AddOptions({ "low", engine.OptionData("mid"), "high" })
    dd.value = 2
    local opts = dd.options
    local t = engine.GameObject.Find("Mute"):GetComponent("Toggle")
    toggled = nil
    t.onValueChanged:AddListener(function(on) toggled = on end)
    local f = engine.GameObject.Find("Name"):GetComponent("InputField")
    typed = ""
    f.onValueChanged:AddListener(function(s) typed = s end)
    f.text = "ab"
    local tr = engine.GameObject.Find("Title"):GetComponent("EventTrigger")
    clickAt = nil
    tr:AddEntry(engine.EventTriggerType.PointerClick):AddListener(function(data)
      clickAt = { data.position.x, data.clickCount, data.pointerPress ~= nil }
    end)
    local bad = { pcall(function() dd:AddOptions({ "x", 3 }) end) }
    return #opts, opts[2].text, picked, engine.Image.Type.Filled, engine.TextAnchor.MiddleCenter,
           engine.RectTransform.Edge.Top, typed, bad[1], bad[2]
  )");
  EXPECT_EQ(out[0].asNumber(), 3);
  EXPECT_EQ(out[1].asString(), "mid");
  EXPECT_EQ(out[2].asNumber(), 2);
  EXPECT_EQ(dd->value(), 2);
  EXPECT_EQ(out[3].asNumber(), 3);
  EXPECT_EQ(out[4].asNumber(), 4);
  EXPECT_EQ(out[5].asNumber(), 2);
  EXPECT_EQ(out[6].asString(), "ab");
  EXPECT_EQ(field->text(), "ab");
  EXPECT_FALSE(out[7].asBool());
  EXPECT_NE(out[8].asString().find("option 2"), std::string::npos) << out[8].asString();
  EXPECT_EQ(dd->options().size(), 3u);  // the bad call added nothing

  Tap({135, 25});
  EXPECT_TRUE(toggle->isOn());
  // The Lua listener must have received true, matching the state read from C++.
  EXPECT_TRUE(state.DoString("return toggled")[0].asBool());
  Tap({60, 270});  // the title's trigger
  auto click = state.DoString("return clickAt[1], clickAt[2], clickAt[3]");
  EXPECT_EQ(click[0].asNumber(), 60);
  EXPECT_EQ(click[1].asNumber(), 1);
}

TEST_F(UiLuaTest, AnEventTriggerEntryStaysValidWhileMoreEntriesAreAdded) {
  title->gameObject()->AddComponent<EventTrigger>();
  // The first entry is kept while 64 more are added, so growing storage must not leave it pointing
  // at something stale. It is the one entry with a listener, so a single tap must count exactly
  // once.
  state.DoString(R"(
    local tr = engine.GameObject.Find("Title"):GetComponent("EventTrigger")
    local first = tr:AddEntry(engine.EventTriggerType.PointerClick)
    for i = 1, 64 do tr:AddEntry(engine.EventTriggerType.PointerClick) end
    clicks = 0
    first:AddListener(function() clicks = clicks + 1 end)
  )");
  Tap({60, 270});
  EXPECT_EQ(state.DoString("return clicks")[0].asNumber(), 1);
}

TEST_F(UiLuaTest, LayoutComponentsAddedAndDrivenFromLua) {
  // The names match the ones the script looks up, and the creation order decides the order in
  // which the group stacks them.
  for (int i = 0; i < 3; ++i) Rect("Item" + std::to_string(i), scroll->content());
  // The third RectOffset argument is the top padding. The group takes the heights from the layout
  // elements, and the fitter then sizes the content to the group's preferred height. The forced
  // rebuild does this within the script, so the results can be read without stepping a frame.
  auto out = state.DoString(R"(
    local content = engine.GameObject.Find("Content")
    local group = content:AddComponent("VerticalLayoutGroup")
    group.padding = engine.RectOffset(0, 0, 5, 0)
    group.spacing = 10
    group.childControlHeight = true
    group.childForceExpandHeight = false
    group.childAlignment = engine.TextAnchor.UpperLeft
    local fitter = content:AddComponent("ContentSizeFitter")
    fitter.verticalFit = engine.ContentSizeFitter.FitMode.PreferredSize
    for i = 0, 2 do
      local le = content.transform:Find("Item" .. i).gameObject:AddComponent("LayoutElement")
      le.preferredHeight = 50
    end
    engine.LayoutRebuilder.ForceRebuildLayoutImmediate(content.transform)
    local item2 = content.transform:Find("Item2")
    return content.transform.sizeDelta.y, item2.anchoredPosition.y, group.padding.top,
           engine.LayoutUtility.GetPreferredHeight(content.transform)
  )");
  EXPECT_EQ(out[0].asNumber(), 5 + 3 * 50 + 2 * 10);
  // Two items with their gaps take 2 * (50 + 10) = 120, so Item2 starts at 125 and its centre is
  // 25 lower, at 150. The sign is negative because y points up from the top edge.
  EXPECT_EQ(out[1].asNumber(), -(5 + 2 * 60 + 25));  // the item's centre below the top
  EXPECT_EQ(out[2].asNumber(), 5);
  // The utility reports the same 5 + 150 + 20 that the fitter applied as the height.
  EXPECT_EQ(out[3].asNumber(), 175);
}

}  // namespace
}  // namespace engine::testing
