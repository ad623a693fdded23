/*
 * Tells clicks from long presses on one button. The relay handlers only track the press, while
 * Tick has to be called regularly to fire the long press. Both sides share pressed and fired,
 * which OnUp uses to decide whether a release is a click.
 */
#include "src/scripting/long_press_listener.h"

#include "host/engine/core/time.h"

namespace shell {

std::shared_ptr<LongPressListener> LongPressListener::Create(engine::Button* button) {
  std::shared_ptr<LongPressListener> listener(new LongPressListener());
  listener->target = button;
  PointerEventRelay* relay = button ? PointerEventRelay::GetOrAdd(button->gameObject()) : nullptr;
  if (!relay) return listener;
  listener->relay_ = relay;
  // Weak, so the handlers in the relay do not keep the listener alive; its destructor removes
  // them.
  std::weak_ptr<LongPressListener> weak = listener;
  listener->downId_ = relay->onDown.AddListener([weak](engine::Vector2) {
    if (auto l = weak.lock()) l->OnDown();
  });
  listener->upId_ = relay->onUp.AddListener([weak](engine::Vector2) {
    if (auto l = weak.lock()) l->OnUp();
  });
  listener->exitId_ = relay->onExit.AddListener([weak](engine::Vector2) {
    if (auto l = weak.lock()) l->OnExit();
  });
  return listener;
}

LongPressListener::~LongPressListener() {
  if (PointerEventRelay* relay = relay_.get()) {
    relay->onDown.RemoveById(downId_);
    relay->onUp.RemoveById(upId_);
    relay->onExit.RemoveById(exitId_);
  }
}

bool LongPressListener::Interactable() const {
  engine::Button* button = target.get();
  return button && button->IsInteractable();
}

void LongPressListener::OnDown() {
  if (!Interactable()) return;
  pressed = true;
  pressTime = engine::Time::time();
  fired = false;
}

void LongPressListener::OnUp() {
  if (!pressed) return;
  pressed = false;
  if (!Interactable() || fired || !clickFunction || !clickFunction->live()) return;
  if (engine::AudioSource* sound = clickSound.get()) sound->Play();
  // Last: the function may destroy the button or the binder.
  LuaSlotPtr fn = clickFunction;
  fn->Call(target.get());
}

void LongPressListener::OnExit() { pressed = false; }

void LongPressListener::Tick(float now) {
  if (!pressed) return;
  if (now - pressTime <= pressDelay) return;
  if (repeatInterval < 0 && fired) return;
  // With delay 1 and interval 0.5, a press at 10 fires on the first Tick after 11, say 11.02, and
  // next after 11.52. A negative interval passes here and is limited by the check above.
  if (now - lastFireTime <= repeatInterval) return;
  // Returning before fired is set means a release still counts as a click.
  if (!longPressFunction || !longPressFunction->live()) return;
  lastFireTime = now;
  fired = true;
  LuaSlotPtr fn = longPressFunction;
  fn->Call(target.get());
}

}  // namespace shell
