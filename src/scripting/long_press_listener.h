#pragma once
// LongPressListener: the press tracker of one button for the UI event binder. It adds down, up
// and exit handlers to the button's pointer-event relay (combined with those already there):
// a press (down on an interactable button) that is released without a long press calls the
// click function; a press held strictly longer than the delay calls the long-press function,
// once (negative interval) or again whenever strictly more than the interval has passed since the
// last call; a long press swallows the click; leaving the button ends the press without a click.

#include <memory>

#include "host/engine/core/object.h"
#include "host/engine/media/audio_source.h"
#include "host/engine/ui/selectable.h"
#include "src/scripting/lua_slot.h"
#include "src/scripting/pointer_event_relay.h"

namespace shell {

class LongPressListener : public std::enable_shared_from_this<LongPressListener> {
 public:
  // A listener of the button with its handlers on the button's relay.
  static std::shared_ptr<LongPressListener> Create(engine::Button* button);
  ~LongPressListener();
  LongPressListener(const LongPressListener&) = delete;
  LongPressListener& operator=(const LongPressListener&) = delete;

  float repeatInterval = -1.0f;
  float pressDelay = 1.0f;
  LuaSlotPtr clickFunction;
  LuaSlotPtr longPressFunction;
  engine::Ref<engine::AudioSource> clickSound;
  bool pressed = false;
  bool fired = false;
  float pressTime = 0.0f;
  float lastFireTime = 0.0f;
  engine::Ref<engine::Button> target;

  // One step of the long-press clock, with the game time `now`.
  void Tick(float now);

  // The relay handlers (public for the relay's callbacks).
  void OnDown();
  void OnUp();
  void OnExit();

 private:
  LongPressListener() = default;
  bool Interactable() const;
  engine::Ref<PointerEventRelay> relay_;
  int downId_ = 0, upId_ = 0, exitId_ = 0;
};

}  // namespace shell
