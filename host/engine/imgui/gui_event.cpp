/*
 * Keeps a non-owning pointer to the event in progress and turns consumed events into Used.
 */
#include "host/engine/imgui/gui_event.h"

namespace engine {
namespace {
Event* gCurrent = nullptr;
}

void Event::Use() {
  if (type == EventType::Layout || type == EventType::Repaint) return;
  type = EventType::Used;
}

Event* Event::current() { return gCurrent; }
void Event::setCurrent(Event* e) { gCurrent = e; }

}  // namespace engine
