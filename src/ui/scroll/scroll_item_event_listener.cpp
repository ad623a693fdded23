/*
 * Keeps one replaceable action per pointer event and runs it with the listener's object.
 */
#include "src/ui/scroll/scroll_item_event_listener.h"

#include "host/engine/core/type_registry.h"
#include "src/ui/scroll/names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(ScrollItemEventListener, scroll_names::kScrollItemEventListenerType, engine::MonoBehaviour) {}

ScrollItemEventListener* ScrollItemEventListener::GetOrAdd(engine::GameObject* go) {
  if (!go || go->destroyed()) return nullptr;
  if (auto* l = go->GetComponent<ScrollItemEventListener>()) return l;
  return go->AddComponent<ScrollItemEventListener>();
}

// Only a count of exactly 2 takes the double-click action; 1 or 3 takes the click action, and
// neither stands in for the other when unset.
void ScrollItemEventListener::HandlePointerClick(engine::PointerEventData& eventData) {
  // Copied first: the action may replace the handlers or destroy the object.
  ObjectAction action = eventData.clickCount == 2 ? doubleClick_ : click_;
  if (action) action(gameObject());
}

void ScrollItemEventListener::HandlePointerDown(engine::PointerEventData&) {
  // Set before the action, so a handler asking IsPressed already sees true, and no member is
  // touched once the action has run.
  pressed_ = true;
  ObjectAction action = down_;
  if (action) action(gameObject());
}

void ScrollItemEventListener::HandlePointerUp(engine::PointerEventData&) {
  pressed_ = false;
  ObjectAction action = up_;
  if (action) action(gameObject());
}

}  // namespace shell
