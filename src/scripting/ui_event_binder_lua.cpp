// Lua exports of the UI event binding: UiEventBinder, LongPressListener, PointerEventRelay and
// TrackEventKind under the shell's module.
#include <optional>

#include "host/engine/engine_lua.h"
#include "host/engine/ui/ui_lua.h"
#include "host/kits/kits_lua.h"
#include "host/luakit/luakit.h"
#include "src/scripting/long_press_listener.h"
#include "src/scripting/pointer_event_relay.h"
#include "src/scripting/scripting_lua.h"
#include "src/scripting/ui_event_binder.h"

namespace shell {

namespace {
using Fn = luakit::LuaFunctionRef;

// Default arguments are not part of a function's type, so a pointer to BindClick would demand all
// four arguments. These three wrappers each give Lua one shorter argument list. This one leaves
// the clip null and the sound on, so the button's source plays whatever clip it already has.
void BindClick2(UiEventBinder& b, engine::Button* button, Fn fn) { b.BindClick(button, std::move(fn)); }
// The clip is stored on the button's audio source, so it stays in use when the button is later
// bound through the two-argument form.
void BindClickClip(UiEventBinder& b, engine::Button* button, Fn fn, engine::AudioClip* clip) {
  b.BindClick(button, std::move(fn), clip);
}
// Passing false acts like the two-argument form. Passing true removes the sound from the press
// listener but leaves an existing audio source on the button.
void BindClickMute(UiEventBinder& b, engine::Button* button, Fn fn, bool mute) {
  b.BindClick(button, std::move(fn), nullptr, mute);
}
// The kind stays a plain int so that the binder's switch decides what is valid: 1 binds Start,
// while 5 (Start and End combined) binds nothing. The shared pointer is held here just for the
// call, as the binder keeps a weak one.
void BindTrackEvent(UiEventBinder& b, std::shared_ptr<kits::TrackEntry> entry, int kind, Fn fn) {
  b.BindTrackEvent(entry, kind, std::move(fn));
}
// Replaces the previous owner. The binder holds the reference until OnDestroy hands the table to
// the scripts.
void SetOwnerTable(UiEventBinder& b, luakit::LuaTableRef t) { b.SetOwnerTable(std::move(t)); }
// Returns a copy of the reference, so the caller's and the binder's are independent. After
// OnDestroy the result is an empty reference.
luakit::LuaTableRef OwnerTable(const UiEventBinder& b) { return b.ownerTable(); }
// Gives null for a button bound through BindButton alone, because just BindClick and BindLongPress
// create a listener. The result is shared, so it can outlive the binder's map entry; its target
// then tells whether the button still exists.
std::shared_ptr<LongPressListener> PressListenerOf(const UiEventBinder& b, engine::Button* button) {
  return b.PressListener(button);
}

// This and the next getters wrap data members as functions for the property list below. No setter
// is passed with them: a script changes the interval and the delay together by calling
// BindLongPress again, which also replaces the function.
float Interval(const LongPressListener& l) { return l.repeatInterval; }
float Delay(const LongPressListener& l) { return l.pressDelay; }
bool Pressed(const LongPressListener& l) { return l.pressed; }
bool Fired(const LongPressListener& l) { return l.fired; }
// Measured on the clock that Update passes to Tick, which is engine::Time::time(), so compare it
// with that and not with wall-clock time. The same holds for LastFireTime.
float PressTime(const LongPressListener& l) { return l.pressTime; }
float LastFireTime(const LongPressListener& l) { return l.lastFireTime; }
// Read through a Ref, so it becomes null once the button is destroyed, even while a script still
// holds the listener.
engine::Button* Target(const LongPressListener& l) { return l.target.get(); }
// Null after a muted BindClick, and when the listener was made by BindLongPress and no click with
// sound was bound since.
engine::AudioSource* ClickSound(const LongPressListener& l) { return l.clickSound.get(); }
}  // namespace

// The C++ functions are template arguments, so a renamed or removed one fails to compile here. The
// Lua names and help texts are plain strings that the compiler cannot check: a changed parameter,
// callback argument or return value needs its text updated by hand, and a changed Lua name breaks
// the scripts that use it.
void BindUiEventBinderLua(lua_State* L, const char* moduleName) {
  luakit::Module m(L, moduleName);
  // A new kind needs an entry here, an enumerator with its own bit, and a case in
  // UiEventBinder::BindTrackEvent. Without the case, scripts could name the kind but binding it
  // would do nothing.
  m.Enum<TrackEventKind>("TrackEventKind", {{"Start", TrackEventKind::Start},
                                            {"Interrupt", TrackEventKind::Interrupt},
                                            {"End", TrackEventKind::End},
                                            {"Dispose", TrackEventKind::Dispose},
                                            {"Complete", TrackEventKind::Complete}},
                                           "The kinds of animation track events, for BindTrackEvent.");
  // These are the same handler members that the binder's pointer binds replace. A handler that a
  // script adds to onDown directly is therefore lost when BindPointerDown is later called on that
  // object, while its onUp handlers stay. GetOrAdd is also what the binder uses, so both routes
  // reach the same relay.
  m.Class<PointerEventRelay, engine::EventTrigger>("PointerEventRelay", "An event-trigger component that raises plain events with the pointer position for the pointer callbacks.")
      .Static<&PointerEventRelay::GetOrAdd>("GetOrAdd", {"The game object's relay, added when it has none.", {"go: the GameObject", "-> the PointerEventRelay, or nil for a missing or destroyed object"}})
      .Event<&PointerEventRelay::onDown>("onDown", {"Raised when a pointer goes down on the object.", {"position: the pointer position in screen pixels (Vector2)"}})
      .Event<&PointerEventRelay::onClick>("onClick", {"Raised when the object is clicked.", {"position: the pointer position in screen pixels (Vector2)"}})
      .Event<&PointerEventRelay::onEnter>("onEnter", {"Raised when a pointer enters the object.", {"position: the pointer position in screen pixels (Vector2)"}})
      .Event<&PointerEventRelay::onExit>("onExit", {"Raised when a pointer leaves the object.", {"position: the pointer position in screen pixels (Vector2)"}})
      .Event<&PointerEventRelay::onUp>("onUp", {"Raised when a pointer goes up after a press on the object.", {"position: the pointer position in screen pixels (Vector2)"}});
  // The binder's Update already ticks each listener of a living button once per frame. A Tick from
  // a script comes on top of that, and its time must be on the same game clock, since the press
  // times are compared against it.
  m.Class<LongPressListener>("LongPressListener", "The press tracker of one button bound by a UI event binder: click, long press and repeats.")
      .Property<&Interval>("repeatInterval", "Seconds between repeated long-press calls (negative: called once).")
      .Property<&Delay>("pressDelay", "Seconds a press is held before the long-press function is called.")
      .Property<&Pressed>("pressed", "Whether the button is being pressed.")
      .Property<&Fired>("fired", "Whether the long-press function has been called during this press.")
      .Property<&PressTime>("pressTime", "The game time the press began.")
      .Property<&LastFireTime>("lastFireTime", "The game time of the last long-press call.")
      .Property<&Target>("target", "The button tracked.")
      .Property<&ClickSound>("clickSound", "The audio source played on a click, or nil.")
      .Method<&LongPressListener::Tick>("Tick", {"Advances the long-press clock, calling the long-press function with the button when it is due.", {"now: the game time in seconds"}});
  // BindClick lists its three overloads in the order of the help text, where "|" separates them;
  // the two with three arguments differ by an AudioClip or a boolean in third place. What a
  // function receives depends on the event: a slider or dropdown passes just the new value, a
  // toggle or input field passes itself first, and a scroll rect passes itself without the
  // position. AddDropdownOptions and FindType are static and use no binder state. GetPressListener
  // and BoundFunctionCount report on this binder alone, not on bindings made by others.
  m.Class<UiEventBinder, engine::MonoBehaviour>("UiEventBinder", "Binds the UI's events and the skeletal-animation callbacks to Lua functions, and releases them with the binder.")
      .Method<&SetOwnerTable>("SetOwnerTable", {"Sets the Lua table that owns this binder (passed to the scripts when the binder is destroyed).", {"owner: the table"}})
      .Property<&OwnerTable>("ownerTable", "The Lua table that owns this binder.")
      .Method<&BindClick2, &BindClickClip, &BindClickMute>("BindClick", {"Binds a button's click (played with the button's audio source) to a function receiving the button, replacing the earlier one.", {"button: the Button", "fn: called with the button", "|", "button: the Button", "fn: called with the button", "clip: the AudioClip to play", "|", "button: the Button", "fn: called with the button", "mute: true for no sound"}})
      .Method<&UiEventBinder::BindLongPress>("BindLongPress", {"Binds a button's long press to a function receiving the button, replacing the earlier one.", {"button: the Button", "fn: called with the button", "delay: seconds held before the first call", "interval: seconds between repeated calls (negative: once)"}})
      .Method<&UiEventBinder::BindPointerDown>("BindPointerDown", {"Binds the object's pointer-down to a function, replacing its relay's handlers.", {"target: the GameObject", "fn: called with the pointer position (Vector2)"}})
      .Method<&UiEventBinder::BindPointerClick>("BindPointerClick", {"Binds the object's pointer click to a function, replacing its relay's handlers.", {"target: the GameObject", "fn: called with the pointer position (Vector2)"}})
      .Method<&UiEventBinder::BindPointerUp>("BindPointerUp", {"Binds the object's pointer-up to a function, replacing its relay's handlers.", {"target: the GameObject", "fn: called with the pointer position (Vector2)"}})
      .Method<&UiEventBinder::BindPointerEnter>("BindPointerEnter", {"Binds the pointer entering the object to a function, replacing its relay's handlers.", {"target: the GameObject", "fn: called with the pointer position (Vector2)"}})
      .Method<&UiEventBinder::BindPointerExit>("BindPointerExit", {"Binds the pointer leaving the object to a function, replacing its relay's handlers.", {"target: the GameObject", "fn: called with the pointer position (Vector2)"}})
      .Method<&UiEventBinder::BindButton>("BindButton", {"Binds a button's click event to a function, replacing the binder's earlier one.", {"button: the Button", "fn: called with the button"}})
      .Method<&UiEventBinder::BindToggle>("BindToggle", {"Binds a toggle's value change to a function, replacing the binder's earlier one.", {"toggle: the Toggle", "fn: called with the toggle and whether it is on"}})
      .Method<&UiEventBinder::BindInputChange>("BindInputChange", {"Binds an input field's text change to a function, replacing the binder's earlier one.", {"field: the InputField", "fn: called with the field and its text"}})
      .Method<&UiEventBinder::BindInputClick>("BindInputClick", {"Adds a pointer click on an input field that calls a function (binding twice calls twice).", {"field: the InputField", "fn: called with the field"}})
      .Method<&UiEventBinder::BindInputEndEdit>("BindInputEndEdit", {"Binds the end of an input field's editing to a function, replacing the binder's earlier one.", {"field: the InputField", "fn: called with the field and its text"}})
      .Method<&UiEventBinder::BindSlider>("BindSlider", {"Binds a slider's value change to a function, replacing the binder's earlier one.", {"slider: the Slider", "fn: called with the value"}})
      .Method<&UiEventBinder::BindDropdown>("BindDropdown", {"Binds a dropdown's selection change to a function, replacing the binder's earlier one.", {"dropdown: the Dropdown", "fn: called with the selected index"}})
      .Static<&UiEventBinder::AddDropdownOptions>("AddDropdownOptions", {"Adds options to a dropdown.", {"dropdown?: the Dropdown (nil accepted)", "texts: a list of the options' texts"}})
      .Method<&UiEventBinder::BindRichTextLink>("BindRichTextLink", {"Binds a rich text's link clicks to a function, replacing the binder's earlier one.", {"component: a component with a link-click event", "fn: called with the component, the link's text and its id"}})
      .Method<&UiEventBinder::BindScrollRect>("BindScrollRect", {"Binds a scroll rect's scrolling to a function, replacing the binder's earlier one.", {"scrollRect: the ScrollRect", "fn: called with the scroll rect"}})
      .Method<&BindTrackEvent>("BindTrackEvent", {"Binds one event of an animation track entry to a function.", {"entry: the TrackEntry", "kind: a TrackEventKind value", "fn: called with the entry"}})
      .Method<&UiEventBinder::BindSkeletonEvent>("BindSkeletonEvent", {"Forwards a skeleton animation's user events of a name to a function.", {"skeleton: the SkeletonAnimation", "eventName: the event's name in the skeleton's data", "fn: called with the track entry and the event"}})
      .Method<&UiEventBinder::Unbind>("Unbind", {"Releases the functions bound on an object and removes their listeners.", {"object: the bound object"}})
      .Method<&UiEventBinder::ClearBindings>("ClearBindings", "Releases every function this binder has bound and removes their listeners.")
      .Method<&UiEventBinder::ClearToggle>("ClearToggle", {"Removes every listener of a toggle's value change.", {"toggle: the Toggle"}})
      .Static<&UiEventBinder::FindType>("FindType", {"The registered name of the shell's type with a name (its C++ or registered spelling).", {"fullName: the type's name", "-> the registered name, or nil"}})
      .Method<&PressListenerOf>("GetPressListener", {"The press listener of a button bound by this binder.", {"button: the Button", "-> the LongPressListener, or nil"}})
      .Method<&UiEventBinder::BoundFunctionCount>("BoundFunctionCount", {"The number of live functions this binder holds.", {"-> the count"}});
}

}  // namespace shell
