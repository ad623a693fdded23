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

void BindClick2(UiEventBinder& b, engine::Button* button, Fn fn) { b.BindClick(button, std::move(fn)); }
void BindClickClip(UiEventBinder& b, engine::Button* button, Fn fn, engine::AudioClip* clip) {
  b.BindClick(button, std::move(fn), clip);
}
void BindClickMute(UiEventBinder& b, engine::Button* button, Fn fn, bool mute) {
  b.BindClick(button, std::move(fn), nullptr, mute);
}
void BindTrackEvent(UiEventBinder& b, std::shared_ptr<kits::TrackEntry> entry, int kind, Fn fn) {
  b.BindTrackEvent(entry, kind, std::move(fn));
}
void SetOwnerTable(UiEventBinder& b, luakit::LuaTableRef t) { b.SetOwnerTable(std::move(t)); }
luakit::LuaTableRef OwnerTable(const UiEventBinder& b) { return b.ownerTable(); }
std::shared_ptr<LongPressListener> PressListenerOf(const UiEventBinder& b, engine::Button* button) {
  return b.PressListener(button);
}

float Interval(const LongPressListener& l) { return l.repeatInterval; }
float Delay(const LongPressListener& l) { return l.pressDelay; }
bool Pressed(const LongPressListener& l) { return l.pressed; }
bool Fired(const LongPressListener& l) { return l.fired; }
float PressTime(const LongPressListener& l) { return l.pressTime; }
float LastFireTime(const LongPressListener& l) { return l.lastFireTime; }
engine::Button* Target(const LongPressListener& l) { return l.target.get(); }
engine::AudioSource* ClickSound(const LongPressListener& l) { return l.clickSound.get(); }
}  // namespace

void BindUiEventBinderLua(lua_State* L, const char* moduleName) {
  luakit::Module m(L, moduleName);
  m.Enum<TrackEventKind>("TrackEventKind", {{"Start", TrackEventKind::Start},
                                            {"Interrupt", TrackEventKind::Interrupt},
                                            {"End", TrackEventKind::End},
                                            {"Dispose", TrackEventKind::Dispose},
                                            {"Complete", TrackEventKind::Complete}});
  m.Class<PointerEventRelay, engine::EventTrigger>("PointerEventRelay")
      .Static<&PointerEventRelay::GetOrAdd>("GetOrAdd")
      .Event<&PointerEventRelay::onDown>("onDown")
      .Event<&PointerEventRelay::onClick>("onClick")
      .Event<&PointerEventRelay::onEnter>("onEnter")
      .Event<&PointerEventRelay::onExit>("onExit")
      .Event<&PointerEventRelay::onUp>("onUp");
  m.Class<LongPressListener>("LongPressListener")
      .Property<&Interval>("repeatInterval")
      .Property<&Delay>("pressDelay")
      .Property<&Pressed>("pressed")
      .Property<&Fired>("fired")
      .Property<&PressTime>("pressTime")
      .Property<&LastFireTime>("lastFireTime")
      .Property<&Target>("target")
      .Property<&ClickSound>("clickSound")
      .Method<&LongPressListener::Tick>("Tick");
  m.Class<UiEventBinder, engine::MonoBehaviour>("UiEventBinder")
      .Method<&SetOwnerTable>("SetOwnerTable")
      .Property<&OwnerTable>("ownerTable")
      .Method<&BindClick2, &BindClickClip, &BindClickMute>("BindClick")
      .Method<&UiEventBinder::BindLongPress>("BindLongPress")
      .Method<&UiEventBinder::BindPointerDown>("BindPointerDown")
      .Method<&UiEventBinder::BindPointerClick>("BindPointerClick")
      .Method<&UiEventBinder::BindPointerUp>("BindPointerUp")
      .Method<&UiEventBinder::BindPointerEnter>("BindPointerEnter")
      .Method<&UiEventBinder::BindPointerExit>("BindPointerExit")
      .Method<&UiEventBinder::BindButton>("BindButton")
      .Method<&UiEventBinder::BindToggle>("BindToggle")
      .Method<&UiEventBinder::BindInputChange>("BindInputChange")
      .Method<&UiEventBinder::BindInputClick>("BindInputClick")
      .Method<&UiEventBinder::BindInputEndEdit>("BindInputEndEdit")
      .Method<&UiEventBinder::BindSlider>("BindSlider")
      .Method<&UiEventBinder::BindDropdown>("BindDropdown")
      .Static<&UiEventBinder::AddDropdownOptions>("AddDropdownOptions")
      .Method<&UiEventBinder::BindRichTextLink>("BindRichTextLink")
      .Method<&UiEventBinder::BindScrollRect>("BindScrollRect")
      .Method<&BindTrackEvent>("BindTrackEvent")
      .Method<&UiEventBinder::BindSkeletonEvent>("BindSkeletonEvent")
      .Method<&UiEventBinder::Unbind>("Unbind")
      .Method<&UiEventBinder::ClearBindings>("ClearBindings")
      .Method<&UiEventBinder::ClearToggle>("ClearToggle")
      .Static<&UiEventBinder::FindType>("FindType")
      .Method<&PressListenerOf>("GetPressListener")
      .Method<&UiEventBinder::BoundFunctionCount>("BoundFunctionCount");
}

}  // namespace shell
