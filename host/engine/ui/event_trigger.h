#pragma once
// EventTrigger: receives every event-system event and calls the entries registered for that
// event's id. Subclasses may override the handlers (call the base to keep the entries).

#include <deque>

#include "host/engine/ui/event_system.h"
#include "host/engine/ui/unity_event.h"

namespace engine {

enum class EventTriggerType {
  PointerEnter = 0, PointerExit = 1, PointerDown = 2, PointerUp = 3, PointerClick = 4, Drag = 5, Drop = 6,
  Scroll = 7, UpdateSelected = 8, Select = 9, Deselect = 10, Move = 11, InitializePotentialDrag = 12,
  BeginDrag = 13, EndDrag = 14, Submit = 15, Cancel = 16
};

class EventTrigger : public MonoBehaviour,
                     public IPointerEnterHandler, public IPointerExitHandler, public IPointerDownHandler,
                     public IPointerUpHandler, public IPointerClickHandler, public IInitializePotentialDragHandler,
                     public IBeginDragHandler, public IDragHandler, public IEndDragHandler, public IDropHandler,
                     public IScrollHandler, public IUpdateSelectedHandler, public ISelectHandler,
                     public IDeselectHandler, public IMoveHandler, public ISubmitHandler, public ICancelHandler {
 public:
  using TriggerEvent = UnityEvent<BaseEventData&>;
  struct Entry {
    EventTriggerType eventID = EventTriggerType::PointerClick;
    TriggerEvent callback;
  };

  // Entries are only ever appended, and a deque keeps the earlier ones where they are: the
  // callback AddEntry returns (scripts hold it) stays valid as long as the trigger lives.
  std::deque<Entry>& triggers() { return triggers_; }
  // Appends an entry for the id and returns its callback.
  TriggerEvent& AddEntry(EventTriggerType id);

  void OnPointerEnter(PointerEventData& d) override { Execute(EventTriggerType::PointerEnter, d); }
  void OnPointerExit(PointerEventData& d) override { Execute(EventTriggerType::PointerExit, d); }
  void OnPointerDown(PointerEventData& d) override { Execute(EventTriggerType::PointerDown, d); }
  void OnPointerUp(PointerEventData& d) override { Execute(EventTriggerType::PointerUp, d); }
  void OnPointerClick(PointerEventData& d) override { Execute(EventTriggerType::PointerClick, d); }
  void OnInitializePotentialDrag(PointerEventData& d) override { Execute(EventTriggerType::InitializePotentialDrag, d); }
  void OnBeginDrag(PointerEventData& d) override { Execute(EventTriggerType::BeginDrag, d); }
  void OnDrag(PointerEventData& d) override { Execute(EventTriggerType::Drag, d); }
  void OnEndDrag(PointerEventData& d) override { Execute(EventTriggerType::EndDrag, d); }
  void OnDrop(PointerEventData& d) override { Execute(EventTriggerType::Drop, d); }
  void OnScroll(PointerEventData& d) override { Execute(EventTriggerType::Scroll, d); }
  void OnUpdateSelected(BaseEventData& d) override { Execute(EventTriggerType::UpdateSelected, d); }
  void OnSelect(BaseEventData& d) override { Execute(EventTriggerType::Select, d); }
  void OnDeselect(BaseEventData& d) override { Execute(EventTriggerType::Deselect, d); }
  void OnMove(AxisEventData& d) override { Execute(EventTriggerType::Move, d); }
  void OnSubmit(BaseEventData& d) override { Execute(EventTriggerType::Submit, d); }
  void OnCancel(BaseEventData& d) override { Execute(EventTriggerType::Cancel, d); }

 protected:
  void Execute(EventTriggerType id, BaseEventData& data);

 private:
  std::deque<Entry> triggers_;
};

}  // namespace engine
