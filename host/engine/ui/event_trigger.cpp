#include "host/engine/ui/event_trigger.h"

namespace engine {

EventTrigger::TriggerEvent& EventTrigger::AddEntry(EventTriggerType id) {
  triggers_.push_back(Entry{id, {}});
  return triggers_.back().callback;
}

void EventTrigger::Execute(EventTriggerType id, BaseEventData& data) {
  // Entries may be added by a callback: index, not iterators.
  for (size_t i = 0; i < triggers_.size(); ++i) {
    if (triggers_[i].eventID != id) continue;
    TriggerEvent callback = triggers_[i].callback;
    callback.Invoke(data);
  }
}

}  // namespace engine
