#pragma once
// ScrollItemEventListener: turns the engine UI's pointer click (click count 2 is a double click),
// pointer down and pointer up on its object into actions with the object, and tells whether the
// object is pressed. The list view puts one on its scroll bar; item scripts put them on items.

#include <functional>
#include <string>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/game_object.h"
#include "host/engine/ui/event_system.h"

namespace shell {

class ScrollItemEventListener : public engine::MonoBehaviour,
                                public engine::IPointerClickHandler,
                                public engine::IPointerDownHandler,
                                public engine::IPointerUpHandler {
 public:
  using ObjectAction = std::function<void(engine::GameObject*)>;

  // A plain record the demo panels fill lists with.
  struct Data {
    std::string Text;
  };

  // The object's listener, added when it has none.
  static ScrollItemEventListener* GetOrAdd(engine::GameObject* go);

  void SetHandler(ObjectAction a) { click_ = std::move(a); }
  void SetDoubleClickHandler(ObjectAction a) { doubleClick_ = std::move(a); }
  void SetPointerDownHandler(ObjectAction a) { down_ = std::move(a); }
  void SetPointerUpHandler(ObjectAction a) { up_ = std::move(a); }
  bool IsPressed() const { return pressed_; }

  void HandlePointerClick(engine::PointerEventData& eventData);
  void HandlePointerDown(engine::PointerEventData& eventData);
  void HandlePointerUp(engine::PointerEventData& eventData);

  void OnPointerClick(engine::PointerEventData& e) override { HandlePointerClick(e); }
  void OnPointerDown(engine::PointerEventData& e) override { HandlePointerDown(e); }
  void OnPointerUp(engine::PointerEventData& e) override { HandlePointerUp(e); }

 private:
  ObjectAction click_, doubleClick_, down_, up_;
  bool pressed_ = false;
};

}  // namespace shell
