/*
 * Passes each of five pointer events to the matching handler as a position, then to the
 * EventTrigger base. GetOrAdd supplies the component and Replace swaps the listeners of one
 * handler.
 */
#include "src/scripting/pointer_event_relay.h"

#include "host/engine/core/type_registry.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(PointerEventRelay, "PointerEventRelay", engine::EventTrigger) {}

PointerEventRelay* PointerEventRelay::GetOrAdd(engine::GameObject* gameObject) {
  if (engine::IsNull(gameObject)) return nullptr;
  // Reusing the relay keeps listeners that other callers have already added.
  if (auto* relay = gameObject->GetComponent<PointerEventRelay>()) return relay;
  return gameObject->AddComponent<PointerEventRelay>();
}

int PointerEventRelay::Replace(Handler& handler, Handler::Handler fn) {
  // Clearing comes first even when fn is empty, so Replace with an empty function just removes the
  // listeners and returns 0.
  handler.RemoveAllListeners();
  return fn ? handler.AddListener(std::move(fn)) : 0;
}

namespace {
void Raise(const PointerEventRelay::Handler& handler, const engine::PointerEventData& data) {
  if (!handler.empty()) handler.Invoke(data.position);
}
}  // namespace

void PointerEventRelay::OnPointerDown(engine::PointerEventData& data) {
  Raise(onDown, data);
  // The base call runs the component's trigger entries; an override without it would silence them
  // for this event.
  EventTrigger::OnPointerDown(data);
}
void PointerEventRelay::OnPointerClick(engine::PointerEventData& data) {
  Raise(onClick, data);
  EventTrigger::OnPointerClick(data);
}
void PointerEventRelay::OnPointerEnter(engine::PointerEventData& data) {
  Raise(onEnter, data);
  EventTrigger::OnPointerEnter(data);
}
void PointerEventRelay::OnPointerExit(engine::PointerEventData& data) {
  Raise(onExit, data);
  EventTrigger::OnPointerExit(data);
}
void PointerEventRelay::OnPointerUp(engine::PointerEventData& data) {
  Raise(onUp, data);
  EventTrigger::OnPointerUp(data);
}

}  // namespace shell
