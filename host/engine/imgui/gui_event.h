#pragma once
// Event: the immediate-mode GUI's current event. The GUI pass turns each frame's injected input
// into events (mouse down/up/drag, scroll wheel, key down/up with characters), each preceded by
// a Layout event, and ends the frame with Layout + Repaint. Positions are in GUI coordinates:
// pixels from the top-left corner of the screen, y down.
#include "host/engine/math/vector2.h"
#include "host/engine/platform/input.h"

namespace engine {

enum class EventType {
  MouseDown = 0, MouseUp = 1, MouseMove = 2, MouseDrag = 3, KeyDown = 4, KeyUp = 5, ScrollWheel = 6,
  Repaint = 7, Layout = 8, Ignore = 11, Used = 12
};

enum class EventModifiers { None = 0, Shift = 1, Control = 2, Alt = 4, Command = 8 };

class Event {
 public:
  Event() = default;
  explicit Event(EventType t) : type(t), rawType(t) {}

  EventType type = EventType::Ignore;
  EventType rawType = EventType::Ignore;
  Vector2 mousePosition;
  Vector2 delta;
  int button = 0;
  int clickCount = 0;
  int modifiers = 0;  // EventModifiers bits
  KeyCode keyCode = KeyCode::None;
  char32_t character = 0;

  bool shift() const { return modifiers & static_cast<int>(EventModifiers::Shift); }
  bool control() const { return modifiers & static_cast<int>(EventModifiers::Control); }
  bool alt() const { return modifiers & static_cast<int>(EventModifiers::Alt); }
  bool command() const { return modifiers & static_cast<int>(EventModifiers::Command); }
  bool isMouse() const {
    return type == EventType::MouseDown || type == EventType::MouseUp || type == EventType::MouseMove ||
           type == EventType::MouseDrag;
  }
  bool isKey() const { return type == EventType::KeyDown || type == EventType::KeyUp; }
  // Marks the event used: later controls see EventType::Used. Layout and Repaint cannot be used.
  void Use();
  EventType GetTypeForControl(int controlID) const {
    (void)controlID;
    return type;
  }

  // The event being processed, or null outside a GUI pass.
  static Event* current();
  static void setCurrent(Event* e);
};

}  // namespace engine
