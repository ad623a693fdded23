/*
 * Connects engine UI and animation events to Lua functions and records each connection so that it
 * can be undone. A typical bind call checks its arguments, has Record wrap the function in a slot,
 * adds a C++ handler holding that slot to the engine event, and stores a detach that removes the
 * handler. Clicks and long presses go through a per-button LongPressListener instead, which Update
 * ticks. Release ends a connection by releasing the slot and running the detach. SetDetach acts on
 * the object's newest record, so it must come after its own Record and before another one for that
 * object.
 */
#include "src/scripting/ui_event_binder.h"

#include <cxxabi.h>

#include <cstdlib>

#include "host/engine/core/log.h"
#include "host/engine/core/time.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/media/audio_source.h"
#include "host/engine/ui/event_trigger.h"
#include "src/framework/app_util.h"
#include "src/scripting/link_click_source.h"
#include "src/scripting/names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(UiEventBinder, "UiEventBinder", engine::MonoBehaviour) {}

namespace {

// The guard returns before Record runs, so binding nil leaves the earlier function bound; it does
// not unbind. The type test also rejects a table with a __call metamethod. valid() is asked first
// so that type() is not called on an empty reference.
bool Missing(const engine::Object* object, const luakit::LuaFunctionRef& fn) {
  return engine::IsNull(object) || !fn.valid() || fn.type() != LUA_TFUNCTION;
}

// The object's audio source, or a new one that does not play on awake.
engine::AudioSource* EnsureAudioSource(engine::Component& component) {
  // A source already on the object is returned as it is, with its own play-on-awake setting.
  if (auto* source = component.GetComponent<engine::AudioSource>()) return source;
  auto* source = component.gameObject()->AddComponent<engine::AudioSource>();
  source->setPlayOnAwake(false);
  return source;
}

std::string Demangled(const char* mangled) {
  int status = 0;
  char* text = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  // __cxa_demangle returns a malloc'd buffer, or null with a nonzero status when it fails. The
  // mangled name is used in that case, and free(nullptr) does nothing.
  std::string out = status == 0 && text ? text : mangled;
  std::free(text);
  return out;
}

}  // namespace

// The slot is released first, so the Lua function is out of reach even when the detach finds its
// object gone. Kinds without a detach (clicks, long presses, relay handlers) rely on the slot
// alone. Clearing detach keeps a second Release from removing the listener again.
void UiEventBinder::Release(Binding& binding) {
  if (binding.slot) binding.slot->Release();
  if (binding.detach) binding.detach();
  binding.detach = nullptr;
}

// Called from Record, so functions bound on a destroyed object are held until the next recorded
// binding, Unbind or ClearBindings. erase returns the next entry, which is why the loop header
// does not advance.
void UiEventBinder::DropDeadEntries() {
  for (auto it = bindings_.begin(); it != bindings_.end();) {
    if (it->second.object.get()) {
      ++it;
      continue;
    }
    for (Binding& b : it->second.items) Release(b);
    it = bindings_.erase(it);
  }
}

// The new binding goes to the end of the list, which is what SetDetach relies on. With replace,
// items [Click, LongPress] given a new Click become [LongPress], then [LongPress, Click]. The old
// listener is detached before the caller adds the new one, so the two are not attached together.
LuaSlotPtr UiEventBinder::Record(engine::Object* object, BindKind kind, luakit::LuaFunctionRef fn, bool replace) {
  DropDeadEntries();
  Entry& entry = bindings_[object->GetInstanceID()];
  entry.object = object;
  if (replace) {
    for (auto it = entry.items.begin(); it != entry.items.end();) {
      if (it->kind == kind) {
        Release(*it);
        it = entry.items.erase(it);
      } else {
        ++it;
      }
    }
  }
  LuaSlotPtr slot = LuaSlot::Of(std::move(fn));
  entry.items.push_back({kind, slot, nullptr});
  return slot;
}

void UiEventBinder::SetDetach(engine::Object* object, std::function<void()> detach) {
  auto it = bindings_.find(object->GetInstanceID());
  // An entry can exist with no items, for instance after ClearToggle, and back() on an empty
  // vector is undefined.
  if (it == bindings_.end() || it->second.items.empty()) return;
  it->second.items.back().detach = std::move(detach);
}

// One listener serves both the click and the long press of a button. The map lookup inserts an
// empty pair for a new button; a dead ref under the same id also gets a fresh listener, so state
// from a destroyed button is not carried over. The returned reference lives as long as the map
// holds that listener.
LongPressListener& UiEventBinder::ListenerOf(engine::Button* button) {
  auto& [ref, listener] = pressListeners_[button->GetInstanceID()];
  if (!listener || !ref.get()) {
    ref = button;
    listener = LongPressListener::Create(button);
  }
  return *listener;
}

// Looks up without inserting, unlike ListenerOf, and treats a listener whose button is gone as
// absent.
std::shared_ptr<LongPressListener> UiEventBinder::PressListener(const engine::Button* button) const {
  if (!button) return nullptr;
  auto it = pressListeners_.find(button->GetInstanceID());
  return it != pressListeners_.end() && it->second.first.get() ? it->second.second : nullptr;
}

// Click and Button are separate kinds, so BindClick and BindButton on the same button do not
// replace each other.
void UiEventBinder::BindClick(engine::Button* button, luakit::LuaFunctionRef fn, engine::AudioClip* clip, bool mute) {
  if (Missing(button, fn)) return;
  engine::AudioSource* source = nullptr;
  if (!mute) {
    source = EnsureAudioSource(*button);
    source->setReverbZoneMix(0.0f);
    source->setSpatialBlend(0.5f);
    // Without a clip the source keeps the one it has, including a clip set by an earlier
    // BindClick.
    if (clip) source->setClip(clip);
  }
  LongPressListener& listener = ListenerOf(button);
  listener.clickFunction = Record(button, BindKind::Click, std::move(fn), true);
  // Null when muted, so rebinding with mute also drops the sound an earlier bind had set.
  listener.clickSound = source;
}

// Delay and interval sit on the shared listener rather than in the record, so a second call
// overwrites both along with the function. The click bound on the same button is untouched.
void UiEventBinder::BindLongPress(engine::Button* button, luakit::LuaFunctionRef fn, float delay, float interval) {
  if (Missing(button, fn)) return;
  LongPressListener& listener = ListenerOf(button);
  listener.longPressFunction = Record(button, BindKind::LongPress, std::move(fn), true);
  listener.pressDelay = delay;
  listener.repeatInterval = interval;
}

// The member pointer picks which of the relay's handlers to set, so the five pointer binds share
// this body. Kind and field must name the same event: a mismatch would release one event's
// function while replacing another's handler.
void UiEventBinder::BindRelay(engine::GameObject* target, luakit::LuaFunctionRef fn, BindKind kind,
                              PointerEventRelay::Handler PointerEventRelay::*field) {
  if (Missing(target, fn)) return;
  PointerEventRelay* relay = PointerEventRelay::GetOrAdd(target);
  LuaSlotPtr slot = Record(target, kind, std::move(fn), true);
  // No detach is stored; after Unbind the handler stays on the relay with a released slot.
  PointerEventRelay::Replace(relay->*field, [slot](engine::Vector2 position) { slot->Call(position); });
}

void UiEventBinder::BindPointerDown(engine::GameObject* t, luakit::LuaFunctionRef fn) {
  BindRelay(t, std::move(fn), BindKind::PointerDown, &PointerEventRelay::onDown);
}
void UiEventBinder::BindPointerClick(engine::GameObject* t, luakit::LuaFunctionRef fn) {
  BindRelay(t, std::move(fn), BindKind::PointerClick, &PointerEventRelay::onClick);
}
void UiEventBinder::BindPointerUp(engine::GameObject* t, luakit::LuaFunctionRef fn) {
  BindRelay(t, std::move(fn), BindKind::PointerUp, &PointerEventRelay::onUp);
}
void UiEventBinder::BindPointerEnter(engine::GameObject* t, luakit::LuaFunctionRef fn) {
  BindRelay(t, std::move(fn), BindKind::PointerEnter, &PointerEventRelay::onEnter);
}
void UiEventBinder::BindPointerExit(engine::GameObject* t, luakit::LuaFunctionRef fn) {
  BindRelay(t, std::move(fn), BindKind::PointerExit, &PointerEventRelay::onExit);
}

// The model for most of the binds below: Record first, then AddListener, then SetDetach with the
// returned id, so that only this listener is removed later.
void UiEventBinder::BindButton(engine::Button* button, luakit::LuaFunctionRef fn) {
  if (Missing(button, fn)) return;
  EnsureAudioSource(*button);
  LuaSlotPtr slot = Record(button, BindKind::Button, std::move(fn), true);
  // A Ref instead of the raw pointer, because the detach may run after the button was destroyed
  // (DropDeadEntries does exactly that) and must then do nothing.
  engine::Ref<engine::Button> ref(button);
  const engine::ListenerId id = button->onClick().AddListener([slot, ref] { slot->Call(ref.get()); });
  SetDetach(button, [ref, id] {
    if (engine::Button* b = ref.get()) b->onClick().RemoveListener(id);
  });
}

void UiEventBinder::BindToggle(engine::Toggle* toggle, luakit::LuaFunctionRef fn) {
  if (Missing(toggle, fn)) return;
  EnsureAudioSource(*toggle);
  LuaSlotPtr slot = Record(toggle, BindKind::Toggle, std::move(fn), true);
  engine::Ref<engine::Toggle> ref(toggle);
  const engine::ListenerId id = toggle->onValueChanged().AddListener([slot, ref](bool on) { slot->Call(ref.get(), on); });
  SetDetach(toggle, [ref, id] {
    if (engine::Toggle* t = ref.get()) t->onValueChanged().RemoveListener(id);
  });
}

void UiEventBinder::BindInputChange(engine::InputField* field, luakit::LuaFunctionRef fn) {
  if (Missing(field, fn)) return;
  LuaSlotPtr slot = Record(field, BindKind::InputChange, std::move(fn), true);
  engine::Ref<engine::InputField> ref(field);
  const engine::ListenerId id =
      field->onValueChanged().AddListener([slot, ref](const std::string& text) { slot->Call(ref.get(), text); });
  SetDetach(field, [ref, id] {
    if (engine::InputField* f = ref.get()) f->onValueChanged().RemoveListener(id);
  });
}

void UiEventBinder::BindInputClick(engine::InputField* field, luakit::LuaFunctionRef fn) {
  if (Missing(field, fn)) return;
  auto* trigger = field->GetComponent<engine::EventTrigger>();
  if (!trigger) trigger = field->gameObject()->AddComponent<engine::EventTrigger>();
  // With replace false the earlier functions stay bound, so after two calls one click runs both.
  // No detach is recorded: releasing the binding releases the slot that the trigger's listener
  // holds.
  LuaSlotPtr slot = Record(field, BindKind::InputClick, std::move(fn), false);
  engine::Ref<engine::InputField> ref(field);
  trigger->AddEntry(engine::EventTriggerType::PointerClick).AddListener([slot, ref](engine::BaseEventData&) {
    slot->Call(ref.get());
  });
}

void UiEventBinder::BindInputEndEdit(engine::InputField* field, luakit::LuaFunctionRef fn) {
  if (Missing(field, fn)) return;
  LuaSlotPtr slot = Record(field, BindKind::InputEndEdit, std::move(fn), true);
  engine::Ref<engine::InputField> ref(field);
  const engine::ListenerId id =
      field->onEndEdit().AddListener([slot, ref](const std::string& text) { slot->Call(ref.get(), text); });
  SetDetach(field, [ref, id] {
    if (engine::InputField* f = ref.get()) f->onEndEdit().RemoveListener(id);
  });
}

void UiEventBinder::BindSlider(engine::Slider* slider, luakit::LuaFunctionRef fn) {
  if (Missing(slider, fn)) return;
  LuaSlotPtr slot = Record(slider, BindKind::Slider, std::move(fn), true);
  // Slider and dropdown functions receive just the value or index, so this handler needs no
  // reference to the component.
  const engine::ListenerId id = slider->onValueChanged().AddListener([slot](float value) { slot->Call(value); });
  engine::Ref<engine::Slider> ref(slider);
  SetDetach(slider, [ref, id] {
    if (engine::Slider* s = ref.get()) s->onValueChanged().RemoveListener(id);
  });
}

void UiEventBinder::BindDropdown(engine::Dropdown* dropdown, luakit::LuaFunctionRef fn) {
  if (Missing(dropdown, fn)) return;
  LuaSlotPtr slot = Record(dropdown, BindKind::Dropdown, std::move(fn), true);
  const engine::ListenerId id = dropdown->onValueChanged().AddListener([slot](int index) { slot->Call(index); });
  engine::Ref<engine::Dropdown> ref(dropdown);
  SetDetach(dropdown, [ref, id] {
    if (engine::Dropdown* d = ref.get()) d->onValueChanged().RemoveListener(id);
  });
}

void UiEventBinder::AddDropdownOptions(engine::Dropdown* dropdown, const std::vector<std::string>& texts) {
  if (engine::IsNull(dropdown)) return;
  dropdown->AddOptions(texts);
}

void UiEventBinder::BindRichTextLink(engine::Component* component, luakit::LuaFunctionRef fn) {
  if (Missing(component, fn)) return;
  // ILinkClickSource is reached by a cast from the component, so any component type that
  // implements it can be bound. This is checked before Record, so a failed bind leaves an earlier
  // binding in place.
  auto* source = dynamic_cast<ILinkClickSource*>(component);
  LinkClickEvent* event = source ? source->linkClickEvent() : nullptr;
  if (!event) {
    engine::Debug::LogError(std::string(scripting::kNoLinkEventText) + component->ToString());
    return;
  }
  LuaSlotPtr slot = Record(component, BindKind::RichTextLink, std::move(fn), true);
  engine::Ref<engine::Component> ref(component);
  const engine::ListenerId id =
      event->AddListener([slot, ref](const std::string& text, int link) { slot->Call(ref.get(), text, link); });
  // The event is looked up again from the Ref rather than captured, since its pointer may not
  // outlive the component. A dynamic_cast of null gives null, which covers the destroyed case.
  SetDetach(component, [ref, id] {
    auto* owner = dynamic_cast<ILinkClickSource*>(ref.get());
    if (LinkClickEvent* e = owner ? owner->linkClickEvent() : nullptr) e->RemoveListener(id);
  });
}

void UiEventBinder::BindScrollRect(engine::ScrollRect* scrollRect, luakit::LuaFunctionRef fn) {
  if (Missing(scrollRect, fn)) return;
  LuaSlotPtr slot = Record(scrollRect, BindKind::ScrollRect, std::move(fn), true);
  engine::Ref<engine::ScrollRect> ref(scrollRect);
  const engine::ListenerId id =
      scrollRect->onValueChanged().AddListener([slot, ref](engine::Vector2) { slot->Call(ref.get()); });
  SetDetach(scrollRect, [ref, id] {
    if (engine::ScrollRect* sr = ref.get()) sr->onValueChanged().RemoveListener(id);
  });
}

// Track entries have no instance id, so their bindings go to trackBindings_ and are not replaced:
// binding the same event twice calls both functions. Unbind cannot reach them; ClearBindings can.
void UiEventBinder::BindTrackEvent(const std::shared_ptr<kits::TrackEntry>& entry, int kind, luakit::LuaFunctionRef fn) {
  if (!entry || !fn.valid() || fn.type() != LUA_TFUNCTION) return;
  using Member = kits::TrackEntry::EntryEvent kits::TrackEntry::*;
  Member member = nullptr;
  // The value must match one enumerator exactly. 4 selects End, while 3 (Start and Interrupt
  // combined) matches no case and binds nothing.
  switch (static_cast<TrackEventKind>(kind)) {
    case TrackEventKind::Start: member = &kits::TrackEntry::Start; break;
    case TrackEventKind::Interrupt: member = &kits::TrackEntry::Interrupt; break;
    case TrackEventKind::End: member = &kits::TrackEntry::End; break;
    case TrackEventKind::Dispose: member = &kits::TrackEntry::Dispose; break;
    case TrackEventKind::Complete: member = &kits::TrackEntry::Complete; break;
    default: return;  // a combination or an unknown value
  }
  LuaSlotPtr slot = LuaSlot::Of(std::move(fn));
  // The handler is stored inside the entry, so a shared_ptr captured there would make the entry
  // own itself and keep it alive.
  std::weak_ptr<kits::TrackEntry> weak = entry;
  int id = ((*entry).*member).Add([slot, weak](kits::TrackEntry*) {
    if (auto e = weak.lock()) slot->Call(e);
  });
  trackBindings_.push_back({BindKind::TrackEvent, slot, [weak, member, id] {
                              if (auto e = weak.lock()) ((*e).*member).Remove(id);
                            }});
}

// All event names share the kind SkeletonEvent, so Record is called without replace; otherwise
// binding a second name would drop the first. Binding the same name twice calls both functions.
void UiEventBinder::BindSkeletonEvent(kits::SkeletonAnimation* skeleton, const std::string& eventName,
                                      luakit::LuaFunctionRef fn) {
  if (Missing(skeleton, fn)) return;
  std::shared_ptr<kits::AnimationState> state = skeleton->sharedAnimationState();
  const kits::SkeletonData* data = skeleton->skeletonData();
  const kits::EventData* wanted = data ? data->FindEvent(eventName) : nullptr;
  if (!state || !wanted) {
    engine::Debug::LogWarning(std::string(scripting::kNoSkeletonEventText) + eventName);
    return;
  }
  LuaSlotPtr slot = Record(skeleton, BindKind::SkeletonEvent, std::move(fn), false);
  std::weak_ptr<kits::AnimationState> weak = state;
  // The state raises its events for every name, so the handler filters by comparing the data
  // pointer with the one found at bind time, which avoids a string comparison per event.
  int id = state->EventFired.Add([slot, weak, wanted](kits::TrackEntry* entry, const kits::Event* event) {
    if (!event || event->data != wanted) return;
    // The callback brings a raw entry, so its owning pointer is taken from the current entry of
    // the same track. If another entry is current there by now, the two differ and the raw pointer
    // is passed on instead.
    std::shared_ptr<kits::TrackEntry> shared;
    if (auto s = weak.lock())
      if (entry && (shared = s->GetCurrentEntry(entry->trackIndex())).get() != entry) shared.reset();
    if (shared)
      slot->Call(shared, *event);
    else
      slot->Call(entry, *event);
  });
  bindings_[skeleton->GetInstanceID()].items.back().detach = [weak, id] {
    if (auto s = weak.lock()) s->EventFired.Remove(id);
  };
}

// Tests for a null pointer rather than using IsNull, so the bindings of a destroyed object can
// still be released. Press listeners stay in their map with released slots.
void UiEventBinder::Unbind(engine::Object* object) {
  if (!object) return;
  auto it = bindings_.find(object->GetInstanceID());
  if (it == bindings_.end()) return;
  for (Binding& b : it->second.items) Release(b);
  bindings_.erase(it);
}

// Detaches run while the records still exist, and the containers are emptied afterwards. Press
// listeners are kept, so a button can be bound again on the same one.
void UiEventBinder::ClearBindings() {
  for (auto& [id, entry] : bindings_)
    for (Binding& b : entry.items) Release(b);
  bindings_.clear();
  for (Binding& b : trackBindings_) Release(b);
  trackBindings_.clear();
}

void UiEventBinder::ClearToggle(engine::Toggle* toggle) {
  if (engine::IsNull(toggle)) return;
  // Also removes listeners that other code added. The Toggle records are released below so their
  // Lua functions are let go too; other kinds on the toggle stay.
  toggle->onValueChanged().RemoveAllListeners();
  auto it = bindings_.find(toggle->GetInstanceID());
  if (it == bindings_.end()) return;
  std::erase_if(it->second.items, [](Binding& b) {
    if (b.kind != BindKind::Toggle) return false;
    Release(b);
    return true;
  });
}

// Names outside the shell namespace are skipped, so an engine type is not found even by its
// registered name. A type shell::Foo registered as Bar is found by shell::Foo, Foo or Bar, and
// each gives Bar.
std::optional<std::string> UiEventBinder::FindType(const std::string& fullName) {
  constexpr std::string_view kPrefix = "shell::";
  for (const engine::TypeInfo* type : engine::TypeRegistry::Instance().All()) {
    std::string cxx = Demangled(type->type.name());
    if (!cxx.starts_with(kPrefix)) continue;
    if (fullName == cxx || fullName == type->name || fullName == cxx.substr(kPrefix.size())) return type->name;
  }
  return std::nullopt;
}

// Counts slots, not listeners, so a released slot still held by a handler adds nothing. Functions
// of a destroyed object may be counted until their entry is dropped.
int UiEventBinder::BoundFunctionCount() const {
  int n = 0;
  for (const auto& [id, entry] : bindings_)
    for (const Binding& b : entry.items) n += b.slot && b.slot->live() ? 1 : 0;
  for (const Binding& b : trackBindings_) n += b.slot && b.slot->live() ? 1 : 0;
  return n;
}

void UiEventBinder::Update() {
  float now = engine::Time::time();
  // A listener's function may bind or destroy buttons: tick a snapshot.
  std::vector<std::shared_ptr<LongPressListener>> listeners;
  listeners.reserve(pressListeners_.size());
  // The copied shared pointers keep each listener alive through the loop even if a function
  // changes the map. Listeners of buttons already destroyed are left out.
  for (auto& [id, pair] : pressListeners_)
    if (pair.first.get()) listeners.push_back(pair.second);
  for (auto& l : listeners) l->Tick(now);
}

// The bindings go before the collection so that what their functions kept alive can be freed by
// it.
void UiEventBinder::OnDestroy() {
  ClearBindings();
  pressListeners_.clear();
  AppUtil::CollectAllGarbage();
  // Moved to a local so the binder lets go of the table while the table stays referenced for the
  // call below, which comes last so that scripts see a binder with nothing bound.
  luakit::LuaTableRef owner = std::move(ownerTable_);
  ownerTable_ = {};
  AppUtil::CallLuaFunction(scripting::kBinderModule, scripting::kBinderDestroyedFunction, {luakit::LuaValue(owner)});
}

}  // namespace shell
