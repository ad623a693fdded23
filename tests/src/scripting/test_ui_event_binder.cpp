// The UI event binder on injected touches and a fixed frame clock: long-press timing, clicks and
// their sound, pointer handlers, each bind kind replacing its listener, the release of the Lua
// functions it holds, and the skeletal-animation callbacks.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "host/engine/assets/audio_clip.h"
#include "host/engine/media/audio_source.h"
#include "host/engine/ui/event_trigger.h"
#include "host/engine/ui/scroll_rect.h"
#include "host/kits/skeleton_animation.h"
#include "src/scripting/link_click_source.h"
#include "src/scripting/names.h"
#include "src/scripting/pointer_event_relay.h"
#include "tests/src/scripting/ui_events_fixture.h"

namespace shell::testing {

// A component with a link-click event, as the rich text has one.
class LinkSource : public engine::MonoBehaviour, public ILinkClickSource {
 public:
  LinkClickEvent* linkClickEvent() override { return &event; }
  LinkClickEvent event;
};

namespace {

class UiEventBinderTest : public UiEventsFixture {
 protected:
  // One bind kind of the binder on a component event: how to bind a function, raise the event,
  // add a listener from outside the binder (counted in `outside`) and count the listeners.
  struct ComponentKind {
    const char* name;
    std::function<void(luakit::LuaFunctionRef)> bind;
    std::function<void()> raise;
    const char* expected;  // what the second bound function receives ("": not checked)
    std::function<void()> addOutside;
    std::function<int()> listeners;
    engine::Object* unbind;  // what Unbind is given to drop the binder's listener (null: left bound)
  };
  // A button, toggle, input field, slider, dropdown (options a, b, c), scroll rect and link source,
  // with every component bind kind on them.
  std::vector<ComponentKind> ComponentKinds() {
    button = MakeButton();
    auto* toggle = Place("Toggle", {0, 400}, {50, 50})->gameObject()->AddComponent<engine::Toggle>();
    auto* field = Place("Field", {100, 400}, {50, 50})->gameObject()->AddComponent<engine::InputField>();
    auto* slider = Place("Slider", {200, 400}, {50, 50})->gameObject()->AddComponent<engine::Slider>();
    dropdown = Place("Dropdown", {300, 400}, {50, 50})->gameObject()->AddComponent<engine::Dropdown>();
    UiEventBinder::AddDropdownOptions(dropdown, {"a", "b", "c"});
    auto* scroll = Place("Scroll", {400, 400}, {50, 50})->gameObject()->AddComponent<engine::ScrollRect>();
    auto* links = engine::GameObject::Create("Links")->AddComponent<LinkSource>();
    auto* dd = dropdown;
    auto* b = button;
    return {
        {"Button", [=, this](auto f) { binder->BindButton(b, f); }, [=] { b->onClick().Invoke(); }, "Button (Button)",
         [=, this] { b->onClick().AddListener([this] { ++outside; }); }, [=] { return b->onClick().GetListenerCount(); },
         b},
        {"Toggle", [=, this](auto f) { binder->BindToggle(toggle, f); }, [=] { toggle->setIsOn(!toggle->isOn()); }, "",
         [=, this] { toggle->onValueChanged().AddListener([this](bool) { ++outside; }); },
         [=] { return toggle->onValueChanged().GetListenerCount(); }, toggle},
        {"InputChange", [=, this](auto f) { binder->BindInputChange(field, f); },
         [=] { field->setText(field->text() + "x"); }, "",
         [=, this] { field->onValueChanged().AddListener([this](const std::string&) { ++outside; }); },
         [=] { return field->onValueChanged().GetListenerCount(); }, field},
        {"InputEndEdit", [=, this](auto f) { binder->BindInputEndEdit(field, f); },
         [=] { field->onEndEdit().Invoke("done"); }, "Field (InputField) done",
         [=, this] { field->onEndEdit().AddListener([this](const std::string&) { ++outside; }); },
         [=] { return field->onEndEdit().GetListenerCount(); }, nullptr},
        {"Slider", [=, this](auto f) { binder->BindSlider(slider, f); }, [=, this] { slider->setValue(value += 0.25f); },
         "", [=, this] { slider->onValueChanged().AddListener([this](float) { ++outside; }); },
         [=] { return slider->onValueChanged().GetListenerCount(); }, slider},
        {"Dropdown", [=, this](auto f) { binder->BindDropdown(dd, f); }, [=, this] { dd->setValue(++index % 3); }, "",
         [=, this] { dd->onValueChanged().AddListener([this](int) { ++outside; }); },
         [=] { return dd->onValueChanged().GetListenerCount(); }, dd},
        {"ScrollRect", [=, this](auto f) { binder->BindScrollRect(scroll, f); },
         [=] { scroll->onValueChanged().Invoke({0, 1}); }, "Scroll (ScrollRect)",
         [=, this] { scroll->onValueChanged().AddListener([this](engine::Vector2) { ++outside; }); },
         [=] { return scroll->onValueChanged().GetListenerCount(); }, scroll},
        {"RichTextLink", [=, this](auto f) { binder->BindRichTextLink(links, f); },
         [=] { links->event.Invoke("rules", 3); }, "Links (LinkSource) rules 3",
         [=, this] { links->event.AddListener([this](const std::string&, int) { ++outside; }); },
         [=] { return links->event.GetListenerCount(); }, links},
    };
  }

  engine::Button* button = nullptr;
  engine::Dropdown* dropdown = nullptr;
  float value = 0;  // the slider's next value less 0.25
  int index = 0;    // the dropdown's last choice
  int outside = 0;  // calls of the listeners added outside the binder
};

TEST_F(UiEventBinderTest, LongPressDelayAndIntervalTable) {
  engine::Button* button = MakeButton();
  const engine::Vector2 at = Centre(*button);
  struct Case {
    float delay, interval;
    int heldFrames;  // of kDt each
    int longPresses, clicks;
  } cases[] = {
      {1, -1, 2, 0, 1},   // released after 0.5 s: a click
      {1, -1, 5, 0, 1},   // 1.25 s held: the last tick saw exactly 1 s, not more
      {1, -1, 6, 1, 0},   // 1.5 s: one long press at 1.25 s swallows the click
      {1, -1, 12, 1, 0},  // a negative interval fires once per press
      {1, 0.5f, 12, 3, 0},  // 1.25, 2.0, 2.75: each strictly more than 0.5 s after the last
      {0.5f, 0, 8, 5, 0},   // interval 0: every frame after the delay
  };
  for (const Case& c : cases) {
    binder->BindClick(button, Recorder("click"));
    binder->BindLongPress(button, Recorder("long"), c.delay, c.interval);
    Press(at, c.heldFrames);
    const std::string calls = Calls();
    int longs = 0, clicks = 0;
    for (std::size_t p = calls.find("long"); p != std::string::npos; p = calls.find("long", p + 1)) ++longs;
    for (std::size_t p = calls.find("click"); p != std::string::npos; p = calls.find("click", p + 1)) ++clicks;
    EXPECT_EQ(longs, c.longPresses) << c.delay << " " << c.interval << " " << c.heldFrames << ": " << calls;
    EXPECT_EQ(clicks, c.clicks) << c.delay << " " << c.interval << " " << c.heldFrames << ": " << calls;
  }
}

TEST_F(UiEventBinderTest, ClickNeedsAnInteractableButtonAndLeavingTheButtonCancels) {
  engine::Button* button = MakeButton();
  const engine::Vector2 at = Centre(*button);
  binder->BindClick(button, Recorder("click"));
  binder->BindLongPress(button, Recorder("long"), 1, -1);

  Press(at, 1);
  EXPECT_EQ(Calls(), "click Button (Button)");

  button->setInteractable(false);
  Press(at, 1);
  Press(at, 8);  // no press starts, so no long press either
  EXPECT_EQ(Calls(), "");
  button->setInteractable(true);

  // Down on the button, then the finger leaves it: neither a click nor a long press.
  engine::InputInjection::TouchBegin(0, at);
  Frame();
  engine::InputInjection::TouchMove(0, {700, 550});
  Frame(8);
  engine::InputInjection::TouchEnd(0, {700, 550});
  Frame(2);
  EXPECT_EQ(Calls(), "");
  auto listener = binder->PressListener(button);
  ASSERT_TRUE(listener);
  EXPECT_FALSE(listener->pressed);

  // A pointer-down binding replaces the listener's own down handler: presses no longer start.
  binder->BindPointerDown(button->gameObject(), Recorder("down"));
  Press(at, 8);
  EXPECT_EQ(Calls(), "down (200.00, 140.00)");
}

TEST_F(UiEventBinderTest, ClickPlaysItsSoundUnlessMuted) {
  engine::Button* button = MakeButton();
  engine::AudioClip* clip = engine::AudioClip::Create("tick", 44100 * 5, 1, 44100);
  binder->BindClick(button, Recorder("click"), clip);
  auto* source = button->GetComponent<engine::AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_FALSE(source->playOnAwake());
  EXPECT_EQ(source->clip(), clip);
  EXPECT_FLOAT_EQ(source->reverbZoneMix(), 0.0f);
  EXPECT_FLOAT_EQ(source->spatialBlend(), 0.5f);
  EXPECT_FALSE(source->isPlaying());
  Press(Centre(*button), 1);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(Calls(), "click Button (Button)");

  // Muted: no source is added and nothing plays.
  engine::Button* quiet = Place("Quiet", {400, 300}, {100, 50})->gameObject()->AddComponent<engine::Button>();
  binder->BindClick(quiet, Recorder("quiet"), nullptr, true);
  EXPECT_EQ(quiet->GetComponent<engine::AudioSource>(), nullptr);
  Press(Centre(*quiet), 1);
  EXPECT_EQ(Calls(), "quiet Quiet (Button)");
}

TEST_F(UiEventBinderTest, EveryBindKindReplacesItsListenerAndReleasesTheOldFunction) {
  std::vector<ComponentKind> components = ComponentKinds();
  PointerEventRelay* relay = PointerEventRelay::GetOrAdd(button->gameObject());
  engine::PointerEventData data(engine::EventSystem::current());
  data.position = {1, 2};

  struct Kind {
    const char* name;
    std::function<void(luakit::LuaFunctionRef)> bind;
    std::function<void()> raise;
    const char* expected;  // what the second function receives
  };
  std::vector<Kind> kinds;
  for (const ComponentKind& c : components) kinds.push_back({c.name, c.bind, c.raise, c.expected});
  engine::GameObject* go = button->gameObject();
  const Kind relayKinds[] = {
      {"PointerDown", [&](auto f) { binder->BindPointerDown(go, f); }, [&] { relay->OnPointerDown(data); },
       "(1.00, 2.00)"},
      {"PointerClick", [&](auto f) { binder->BindPointerClick(go, f); }, [&] { relay->OnPointerClick(data); },
       "(1.00, 2.00)"},
      {"PointerUp", [&](auto f) { binder->BindPointerUp(go, f); }, [&] { relay->OnPointerUp(data); }, "(1.00, 2.00)"},
      {"PointerEnter", [&](auto f) { binder->BindPointerEnter(go, f); }, [&] { relay->OnPointerEnter(data); },
       "(1.00, 2.00)"},
      {"PointerExit", [&](auto f) { binder->BindPointerExit(go, f); }, [&] { relay->OnPointerExit(data); },
       "(1.00, 2.00)"},
  };
  kinds.insert(kinds.end(), std::begin(relayKinds), std::end(relayKinds));
  for (const Kind& k : kinds) {
    const int before = RegistryFunctions();
    k.bind(Recorder("first"));
    k.bind(Recorder("second"));
    EXPECT_EQ(RegistryFunctions(), before + 1) << k.name << ": the replaced function is released";
    k.raise();
    const std::string calls = Calls();
    EXPECT_EQ(calls.rfind("second", 0), 0u) << k.name << ": " << calls;
    EXPECT_EQ(calls.find("first"), std::string::npos) << k.name << ": " << calls;
    if (*k.expected) {
      EXPECT_EQ(calls, std::string("second ") + k.expected) << k.name;
    }
  }
  EXPECT_EQ(dropdown->options().size(), 3u);

  // Click and long press replace the listener's functions the same way.
  binder->BindClick(button, Recorder("first"));
  binder->BindClick(button, Recorder("second"));
  binder->BindLongPress(button, Recorder("first"), 0.5f, -1);
  binder->BindLongPress(button, Recorder("second"), 0.5f, -1);
  // Eight component bindings, five relay handlers on the button's object, click and long press.
  EXPECT_EQ(binder->BoundFunctionCount(), 15);
  const int held = RegistryFunctions();
  binder->Unbind(button->gameObject());  // the relay handlers only
  EXPECT_EQ(binder->BoundFunctionCount(), 10);
  EXPECT_EQ(RegistryFunctions(), held - 5);
  relay->OnPointerDown(data);
  EXPECT_EQ(Calls(), "");
}

// A bind replaces the listener the binder added, not the listeners other code added to the same
// event; unbinding removes the binder's listener from the event.
TEST_F(UiEventBinderTest, BindsKeepListenersAddedOutsideTheBinder) {
  for (const ComponentKind& k : ComponentKinds()) {
    SCOPED_TRACE(k.name);
    outside = 0;
    const int before = k.listeners();
    k.addOutside();
    k.bind(Recorder("first"));
    k.bind(Recorder("second"));
    EXPECT_EQ(k.listeners(), before + 2) << "the outside listener and the binder's one";
    k.raise();
    EXPECT_EQ(outside, 1);
    const std::string calls = Calls();
    EXPECT_EQ(calls.rfind("second", 0), 0u) << calls;
    EXPECT_EQ(calls.find("first"), std::string::npos) << calls;
    if (k.unbind) {
      binder->Unbind(k.unbind);
      EXPECT_EQ(k.listeners(), before + 1) << "unbinding removes the binder's listener only";
      k.raise();
      EXPECT_EQ(outside, 2);
      EXPECT_EQ(Calls(), "");
    }
  }
}

}  // namespace
}  // namespace shell::testing

namespace shell::testing {
namespace {

class UiEventBinderLifeTest : public UiEventsFixture {};

TEST_F(UiEventBinderLifeTest, InputClickAppendsAnEventTriggerEntryEachTime) {
  auto* field = Place("Field", {100, 100}, {200, 60})->gameObject()->AddComponent<engine::InputField>();
  binder->BindInputClick(field, Recorder("a"));
  binder->BindInputClick(field, Recorder("b"));
  auto* trigger = field->GetComponent<engine::EventTrigger>();
  ASSERT_NE(trigger, nullptr);
  ASSERT_EQ(trigger->triggers().size(), 2u);
  EXPECT_EQ(trigger->triggers()[0].eventID, engine::EventTriggerType::PointerClick);
  Press(Centre(*field), 1);
  EXPECT_EQ(Calls(), "a Field (InputField), b Field (InputField)");
}

TEST_F(UiEventBinderLifeTest, DestroyingTheBinderReleasesItsFunctionsAndTellsTheScripts) {
  Lua(std::string(scripting::kBinderModule) + " = {" + scripting::kBinderDestroyedFunction +
      " = function(owner) calls[#calls + 1] = 'destroyed ' .. owner.name end}\n"
      "owner = {name = 'login'}");
  AppUtil::CallLuaFunction(scripting::kBinderModule, scripting::kBinderDestroyedFunction,
                           {Lua("return owner")[0]});  // the looked-up function is cached from now on
  Calls();
  const int baseline = RegistryFunctions();

  engine::Button* button = MakeButton();
  auto* toggle = Place("Toggle", {0, 400}, {50, 50})->gameObject()->AddComponent<engine::Toggle>();
  binder->SetOwnerTable(Lua("return owner")[0].table());
  binder->BindClick(button, Recorder("click"));
  binder->BindLongPress(button, Recorder("long"), 1, -1);
  binder->BindButton(button, Recorder("button"));
  binder->BindToggle(toggle, Recorder("toggle"));
  binder->BindPointerEnter(toggle->gameObject(), Recorder("enter"));
  EXPECT_EQ(RegistryFunctions(), baseline + 5);

  binder->Unbind(toggle);
  EXPECT_EQ(RegistryFunctions(), baseline + 4);
  toggle->setIsOn(true);
  EXPECT_EQ(Calls(), "");  // an unbound function is never called

  binder->ClearBindings();
  EXPECT_EQ(RegistryFunctions(), baseline);
  Press(Centre(*button), 1);
  EXPECT_EQ(Calls(), "");

  binder->BindClick(button, Recorder("click"));
  binder->BindSlider(Place("Slider", {200, 400}, {50, 50})->gameObject()->AddComponent<engine::Slider>(),
                     Recorder("slider"));
  EXPECT_EQ(RegistryFunctions(), baseline + 2);
  engine::Object::DestroyImmediate(binder->gameObject());
  binder = nullptr;
  EXPECT_EQ(RegistryFunctions(), baseline);
  EXPECT_EQ(Calls(), "destroyed login");
  Press(Centre(*button), 1);
  EXPECT_EQ(Calls(), "");
}

TEST_F(UiEventBinderLifeTest, NothingIsBoundWithoutAComponentOrAFunction) {
  engine::Button* button = MakeButton();
  const int baseline = RegistryFunctions();
  binder->BindClick(nullptr, Recorder("x"));
  binder->BindButton(button, luakit::LuaFunctionRef());
  binder->BindToggle(nullptr, Recorder("x"));
  binder->BindRichTextLink(button, Recorder("x"));  // a button has no link event
  EXPECT_EQ(RegistryFunctions(), baseline);
  EXPECT_EQ(binder->BoundFunctionCount(), 0);
  EXPECT_NE(logs.find(scripting::kNoLinkEventText), std::string::npos);
  EXPECT_EQ(UiEventBinder::FindType("shell::UiEventBinder"), "UiEventBinder");
  EXPECT_EQ(UiEventBinder::FindType("PointerEventRelay"), "PointerEventRelay");
  EXPECT_EQ(UiEventBinder::FindType("Button"), std::nullopt);  // an engine type, not the shell's
  EXPECT_EQ(UiEventBinder::FindType("NoSuchType"), std::nullopt);
}

TEST_F(UiEventBinderLifeTest, TrackEventsBindOneKindAndSkeletonEventsOnlyTheirName) {
  auto data = std::make_shared<kits::SkeletonData>("hero");
  data->AddAnimation("attack", 1.0f, {{0.25f, "hit"}, {0.5f, "step"}});
  auto* skeleton = engine::GameObject::Create("Hero")->AddComponent<kits::SkeletonAnimation>();
  skeleton->Initialize(data);
  auto entry = skeleton->animationState()->SetAnimation(0, "attack", false);

  auto onEntry = [this](const std::string& name) {
    return Lua("return function(e) calls[#calls + 1] = '" + name + " ' .. e.Animation end")[0].function();
  };
  binder->BindTrackEvent(entry, 3, onEntry("combined"));   // Start | Interrupt: nothing
  binder->BindTrackEvent(entry, 64, onEntry("unknown"));   // no such kind
  binder->BindTrackEvent(entry, static_cast<int>(TrackEventKind::Complete), onEntry("complete"));
  binder->BindTrackEvent(entry, static_cast<int>(TrackEventKind::Start), onEntry("start"));
  binder->BindSkeletonEvent(skeleton, "hit", Lua("return function(e, ev) calls[#calls + 1] = e.Animation .. ':' .. "
                                                 "ev.Name .. '@' .. ev.Time end")[0].function());
  binder->BindSkeletonEvent(skeleton, "missing", onEntry("missing"));
  EXPECT_EQ(binder->BoundFunctionCount(), 3);
  Frame(6);
  EXPECT_EQ(Calls(), "start attack, attack:hit@0.25, complete attack");
  binder->ClearBindings();
  skeleton->animationState()->SetAnimation(0, "attack", false);
  Frame(6);
  EXPECT_EQ(Calls(), "");
  EXPECT_TRUE(skeleton->animationState()->EventFired.empty());
}

TEST_F(UiEventBinderLifeTest, ValueMapAndEventForwarderCallLua) {
  auto* go = engine::GameObject::Create("Values");
  SetGlobal("go", go);
  Lua("map = shell.LuaValueMap.Add(go, recorder('changed'))\n"
      "map:AddValue('hp', 10)\n"
      "ok, err = pcall(map.AddValue, map, 'hp', 20)\n"
      "map:SetValue('hp', 7.5)\n"
      "map:SetValue('mp', 3)\n"
      "fwd = go:AddComponent('LuaEventForwarder')\n"
      "fwd.callback = recorder('fwd')\n"
      "fwd:Invoke(42)");
  EXPECT_FALSE(Lua("return ok")[0].asBool());
  EXPECT_NE(Lua("return err")[0].asString().find(scripting::kValueExistsText), std::string::npos);
  EXPECT_EQ(Lua("return map:GetValue('hp')")[0].asNumber(), 7.5);
  EXPECT_EQ(Calls(), "changed hp 7.5, changed mp 3, fwd 42");
  go->SendMessage("Invoke", std::any(5));
  EXPECT_EQ(Calls(), "fwd 5");

  // The relay's handlers from Lua: assigning replaces, adding combines.
  Lua("relay = shell.PointerEventRelay.GetOrAdd(go)\n"
      "assert(relay == shell.PointerEventRelay.GetOrAdd(go))\n"
      "relay.onDown = recorder('one')\n"
      "relay.onDown = recorder('two')\n"
      "relay.onDown = relay.onDown + recorder('three')\n"
      "relay.onExit = recorder('exit')");
  engine::PointerEventData data(nullptr);
  data.position = {3, 4};
  auto* relay = go->GetComponent<PointerEventRelay>();
  ASSERT_NE(relay, nullptr);
  relay->OnPointerDown(data);
  relay->OnPointerExit(data);
  relay->OnPointerClick(data);  // no handler: nothing
  EXPECT_EQ(Calls(), "two (3.00, 4.00), three (3.00, 4.00), exit (3.00, 4.00)");
}

}  // namespace
}  // namespace shell::testing
