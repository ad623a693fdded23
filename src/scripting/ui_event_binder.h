#pragma once
// UiEventBinder: binds the engine's UI events (buttons with click sound and long press,
// pointer events through the relay, toggles, input fields, sliders, dropdowns, scroll rects, the
// rich text's link clicks) and the skeletal-animation callbacks to Lua functions.
//
// Every binding the binder makes is recorded per engine object (track entries, which are not
// engine objects, in a list of their own): binding a kind again on the same object releases the
// function it replaces and removes the listener the binder added for it (listeners that other
// code added to the same event stay), `Unbind(object)` releases the functions bound on that object and
// `ClearBindings` all of them; a released function is never called again and its registry
// reference is dropped at once. Destroying the binder clears its bindings, collects garbage and
// tells the scripts (a fixed Lua function called with the owner table).
//
// In every bind operation a missing or destroyed component, or a nil function, binds nothing.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/engine/assets/audio_clip.h"
#include "host/engine/core/game_object.h"
#include "host/engine/ui/scroll_rect.h"
#include "host/engine/ui/selectable.h"
#include "host/kits/skeleton_animation.h"
#include "host/luakit/luakit.h"
#include "src/framework/framework_behaviour.h"
#include "src/scripting/long_press_listener.h"
#include "src/scripting/lua_slot.h"

namespace shell {

// The shell's own kinds of track events (bit values, as the skeletal-animation kit has them).
enum class TrackEventKind { Start = 1, Interrupt = 2, End = 4, Dispose = 8, Complete = 16 };

class UiEventBinder : public ViewBehaviour {
 public:
  enum class BindKind {
    Click, LongPress, PointerDown, PointerClick, PointerUp, PointerEnter, PointerExit, Button, Toggle,
    InputChange, InputClick, InputEndEdit, Slider, Dropdown, RichTextLink, ScrollRect, TrackEvent, SkeletonEvent
  };

  void SetOwnerTable(luakit::LuaTableRef table) { ownerTable_ = std::move(table); }
  const luakit::LuaTableRef& ownerTable() const { return ownerTable_; }

  // Click with the button's audio source prepared (unless muted) and played on the click; the
  // clip, when given, becomes the source's clip. The function receives the button.
  void BindClick(engine::Button* button, luakit::LuaFunctionRef fn, engine::AudioClip* clip = nullptr,
                 bool mute = false);
  void BindLongPress(engine::Button* button, luakit::LuaFunctionRef fn, float delay, float interval);
  // The relay's handler of that kind is replaced; the function receives the pointer position.
  void BindPointerDown(engine::GameObject* target, luakit::LuaFunctionRef fn);
  void BindPointerClick(engine::GameObject* target, luakit::LuaFunctionRef fn);
  void BindPointerUp(engine::GameObject* target, luakit::LuaFunctionRef fn);
  void BindPointerEnter(engine::GameObject* target, luakit::LuaFunctionRef fn);
  void BindPointerExit(engine::GameObject* target, luakit::LuaFunctionRef fn);
  void BindButton(engine::Button* button, luakit::LuaFunctionRef fn);
  void BindToggle(engine::Toggle* toggle, luakit::LuaFunctionRef fn);
  void BindInputChange(engine::InputField* field, luakit::LuaFunctionRef fn);
  // Appends a pointer-click entry to the field's event trigger: binding twice calls twice.
  void BindInputClick(engine::InputField* field, luakit::LuaFunctionRef fn);
  void BindInputEndEdit(engine::InputField* field, luakit::LuaFunctionRef fn);
  void BindSlider(engine::Slider* slider, luakit::LuaFunctionRef fn);
  void BindDropdown(engine::Dropdown* dropdown, luakit::LuaFunctionRef fn);
  static void AddDropdownOptions(engine::Dropdown* dropdown, const std::vector<std::string>& texts);
  // A component with a link-click event (ILinkClickSource); the function receives
  // (component, text, id). A component without the event cannot be bound (error log).
  void BindRichTextLink(engine::Component* component, luakit::LuaFunctionRef fn);
  void BindScrollRect(engine::ScrollRect* scrollRect, luakit::LuaFunctionRef fn);
  // Adds a handler to exactly one of the entry's events; any other kind value binds nothing.
  void BindTrackEvent(const std::shared_ptr<kits::TrackEntry>& entry, int kind, luakit::LuaFunctionRef fn);
  // Forwards the animation state's user events of that name: the function receives
  // (track entry, event). A name the skeleton's data lacks binds nothing (warning).
  void BindSkeletonEvent(kits::SkeletonAnimation* skeleton, const std::string& eventName, luakit::LuaFunctionRef fn);
  void Unbind(engine::Object* object);
  void ClearBindings();
  // Removes every listener of the toggle's value-changed event.
  void ClearToggle(engine::Toggle* toggle);
  // The registered name of the shell's own type with that name (C++ or registered spelling).
  static std::optional<std::string> FindType(const std::string& fullName);

  // Live functions this binder holds, and the press listener of a button (null when none).
  int BoundFunctionCount() const;
  std::shared_ptr<LongPressListener> PressListener(const engine::Button* button) const;

  void Update() override;
  void OnDestroy() override;

 private:
  struct Binding {
    BindKind kind;
    LuaSlotPtr slot;
    std::function<void()> detach;  // removes the engine-side handler (may be empty)
  };
  struct Entry {
    engine::Ref<engine::Object> object;
    std::vector<Binding> items;
  };
  // Records a binding of the object; with `replace`, the earlier one of the same kind goes.
  LuaSlotPtr Record(engine::Object* object, BindKind kind, luakit::LuaFunctionRef fn, bool replace);
  // Gives the object's last recorded binding the removal of its engine-side listener.
  void SetDetach(engine::Object* object, std::function<void()> detach);
  LongPressListener& ListenerOf(engine::Button* button);
  void BindRelay(engine::GameObject* target, luakit::LuaFunctionRef fn, BindKind kind,
                 PointerEventRelay::Handler PointerEventRelay::*field);
  static void Release(Binding& binding);
  void DropDeadEntries();

  std::map<int, Entry> bindings_;
  std::vector<Binding> trackBindings_;
  std::map<int, std::pair<engine::Ref<engine::Button>, std::shared_ptr<LongPressListener>>> pressListeners_;
  luakit::LuaTableRef ownerTable_;
};

}  // namespace shell
