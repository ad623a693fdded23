#pragma once
// PointerEventRelay: an event-trigger component that turns the engine's pointer callbacks into
// plain handlers taking the pointer position (screen pixels). Each handler is a multicast
// delegate: `Add` combines a handler with those already there, replacing means clearing first.
// The trigger entries of the component (EventTrigger::AddEntry) still run after the handler.

#include "host/engine/core/game_object.h"
#include "host/engine/math/vector2.h"
#include "host/engine/ui/event_trigger.h"
#include "host/luakit/delegate.h"

namespace shell {

class PointerEventRelay : public engine::EventTrigger {
 public:
  using Handler = luakit::Event<engine::Vector2>;

  // The object's relay, added when it has none; null for a missing or destroyed object.
  static PointerEventRelay* GetOrAdd(engine::GameObject* gameObject);

  Handler onDown;
  Handler onClick;
  Handler onEnter;
  Handler onExit;
  Handler onUp;

  void OnPointerDown(engine::PointerEventData& data) override;
  void OnPointerClick(engine::PointerEventData& data) override;
  void OnPointerEnter(engine::PointerEventData& data) override;
  void OnPointerExit(engine::PointerEventData& data) override;
  void OnPointerUp(engine::PointerEventData& data) override;

  // Replaces every handler of `handler` with `fn` (nothing left when fn is empty).
  static int Replace(Handler& handler, Handler::Handler fn);
};

}  // namespace shell
