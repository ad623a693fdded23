/*
 * Turns injected input events into per-frame state that game code polls. InputInjection methods
 * append events to a queue from any thread, and ProcessFrame, run by the input phase hook, takes
 * the whole queue and applies it in order. The queries then read the result, which stays the same
 * until the next ProcessFrame. Only the queue is guarded by a mutex; the other state belongs to
 * the thread that runs the frames. The clipboard text at the end is separate and has its own lock.
 */
#include "host/engine/platform/input.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <variant>

#include "host/engine/core/log.h"

namespace engine {

namespace {

// hasPosition is false for an end or cancel sent without a place; the touch then keeps its last
// position.
struct TouchEvent {
  enum Kind { Begin, Move, End, Cancel } kind;
  int fingerId;
  Vector2 position;
  bool hasPosition;
};
struct MouseMoveEvent { Vector2 position; };
struct MouseButtonEvent { int button; bool down; };
struct MouseScrollEvent { Vector2 delta; };
struct MousePresentEvent { bool present; };
struct KeyEvent { KeyCode key; bool down; };
struct TextEvent { std::string text; };
struct AxisEvent { std::string name; float value; };
struct ButtonEvent { std::string name; bool down; };

using Event = std::variant<TouchEvent, MouseMoveEvent, MouseButtonEvent, MouseScrollEvent, MousePresentEvent,
                           KeyEvent, TextEvent, AxisEvent, ButtonEvent>;

// The flags collect what happened to the touch while a frame's events are applied, and
// ProcessFrame turns them into one phase at the end. fresh holds for the frame the touch began in.
struct TouchState {
  Touch touch;
  bool moved = false;
  bool ended = false;
  bool canceled = false;
  bool fresh = true;
};

struct State {
  std::mutex queueMutex;  // injection may come from another thread (scripted input)
  std::vector<Event> queue;

  std::vector<TouchState> touches;
  bool multiTouch = true;
  bool simulateMouse = true;
  bool touchMouse = false;  // button 0 is held by the simulated touch
  bool mousePresent = false;
  Vector2 mousePosition;
  Vector2 mouseDelta;
  Vector2 scroll;
  // Seven buttons, matching key codes 323 to 329. mouse is the held state and lasts across frames,
  // while mouseDown and mouseUp mark changes within the current frame. The key and button sets
  // below follow the same scheme.
  bool mouse[7] = {};
  bool mouseDown[7] = {};
  bool mouseUp[7] = {};
  std::set<int> keys, keysDown, keysUp;
  std::string typed;
  // Values set by injection, which stay until set again or reset. The transparent comparator
  // allows lookup by string_view without building a string.
  std::map<std::string, float, std::less<>> axes;
  std::set<std::string, std::less<>> buttons, buttonsDown, buttonsUp;
  std::set<std::string, std::less<>> warnedAxes;
  int frames = 0;
};

State& S() {
  static State state;
  return state;
}

// Nothing is applied here: the event takes effect at the next ProcessFrame, in the order of the
// pushes.
void Push(Event e) {
  State& s = S();
  std::lock_guard lock(s.queueMutex);
  s.queue.push_back(std::move(e));
}

// Built once on first use and read-only afterwards. Names are lower case, which KeyCodeFromName
// relies on.
const std::map<KeyCode, std::string>& KeyNames() {
  static const std::map<KeyCode, std::string> names = [] {
    std::map<KeyCode, std::string> m{
        {KeyCode::Backspace, "backspace"}, {KeyCode::Tab, "tab"}, {KeyCode::Clear, "clear"},
        {KeyCode::Return, "return"}, {KeyCode::Pause, "pause"}, {KeyCode::Escape, "escape"},
        {KeyCode::Space, "space"}, {KeyCode::Delete, "delete"}, {KeyCode::KeypadEnter, "enter"},
        {KeyCode::UpArrow, "up"}, {KeyCode::DownArrow, "down"}, {KeyCode::RightArrow, "right"},
        {KeyCode::LeftArrow, "left"}, {KeyCode::Insert, "insert"}, {KeyCode::Home, "home"},
        {KeyCode::End, "end"}, {KeyCode::PageUp, "page up"}, {KeyCode::PageDown, "page down"},
        {KeyCode::RightShift, "right shift"}, {KeyCode::LeftShift, "left shift"},
        {KeyCode::RightControl, "right ctrl"}, {KeyCode::LeftControl, "left ctrl"},
        {KeyCode::RightAlt, "right alt"}, {KeyCode::LeftAlt, "left alt"},
        {KeyCode::RightCommand, "right cmd"}, {KeyCode::LeftCommand, "left cmd"}, {KeyCode::Menu, "menu"},
        {KeyCode::Comma, ","}, {KeyCode::Minus, "-"}, {KeyCode::Period, "."}, {KeyCode::Slash, "/"},
        {KeyCode::Semicolon, ";"}, {KeyCode::Equals, "="}, {KeyCode::LeftBracket, "["},
        {KeyCode::Backslash, "\\"}, {KeyCode::RightBracket, "]"}, {KeyCode::BackQuote, "`"},
        {KeyCode::Quote, "'"}};
    // Letter key codes equal their ASCII codes, so 'a' (97) is named "a".
    for (int c = 'a'; c <= 'z'; ++c) m[static_cast<KeyCode>(c)] = std::string(1, static_cast<char>(c));
    // "[3]", "f3", "mouse 3": a numbered key's name.
    auto numbered = [](const char* before, int n, const char* after = "") {
      std::string name = before;
      name += std::to_string(n);
      name += after;
      return name;
    };
    // Digit 3 gives code 51 named "3" and keypad code 259 named "[3]".
    for (int d = 0; d <= 9; ++d) {
      m[static_cast<KeyCode>(48 + d)] = std::to_string(d);
      m[static_cast<KeyCode>(256 + d)] = numbered("[", d, "]");
    }
    // The offset is 281 because f starts at 1: "f1" is 282 and "f12" is 293.
    for (int f = 1; f <= 12; ++f) m[static_cast<KeyCode>(281 + f)] = numbered("f", f);
    for (int b = 0; b <= 6; ++b) m[static_cast<KeyCode>(323 + b)] = numbered("mouse ", b);
    return m;
  }();
  return names;
}

bool KeyHeld(KeyCode k) { return S().keys.count(static_cast<int>(k)) > 0; }

// An injected axis value wins over the built-in meaning, even for names such as "Horizontal".
// Otherwise the value is derived from keys, mouse or buttons. known tells a real 0 from an unknown
// name.
float RawAxis(std::string_view name, bool* known) {
  State& s = S();
  *known = true;
  if (auto it = s.axes.find(name); it != s.axes.end()) return it->second;
  // Each side counts once however many of its keys are held, and opposite sides cancel: right and
  // D give 1, right and left give 0.
  if (name == "Horizontal")
    return (KeyHeld(KeyCode::RightArrow) || KeyHeld(KeyCode::D) ? 1.0f : 0.0f) -
           (KeyHeld(KeyCode::LeftArrow) || KeyHeld(KeyCode::A) ? 1.0f : 0.0f);
  if (name == "Vertical")
    return (KeyHeld(KeyCode::UpArrow) || KeyHeld(KeyCode::W) ? 1.0f : 0.0f) -
           (KeyHeld(KeyCode::DownArrow) || KeyHeld(KeyCode::S) ? 1.0f : 0.0f);
  // Scaled by a tenth, so a move of 30 pixels in the frame reads as 3.
  if (name == "Mouse X") return s.mouseDelta.x * 0.1f;
  if (name == "Mouse Y") return s.mouseDelta.y * 0.1f;
  if (name == "Mouse ScrollWheel") return s.scroll.y * 0.1f;
  // These names count as known even when the button is up, so reading them logs no error.
  if (name == "Fire1" || name == "Fire2" || name == "Fire3" || name == "Jump" || name == "Submit" ||
      name == "Cancel")
    return s.buttons.count(name) ? 1.0f : 0.0f;
  *known = false;
  return 0.0f;
}

bool ValidButton(int b) { return b >= 0 && b < 7; }

}  // namespace

std::string KeyCodeName(KeyCode key) {
  auto it = KeyNames().find(key);
  return it == KeyNames().end() ? std::string() : it->second;
}

// Ignores case by lowering the input: "F3" becomes "f3" and gives code 284. It scans the table, so
// the cost grows with the number of names. The cast to unsigned char is needed because tolower is
// undefined for negative char values.
KeyCode KeyCodeFromName(std::string_view name) {
  std::string lower;
  for (char c : name) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  for (const auto& [k, n] : KeyNames())
    if (n == lower) return k;
  return KeyCode::None;
}

// Includes touches that ended in this frame, so that their final phase can be read; the next
// ProcessFrame removes them.
int Input::touchCount() { return static_cast<int>(S().touches.size()); }

Touch Input::GetTouch(int index) {
  State& s = S();
  if (index < 0 || index >= static_cast<int>(s.touches.size())) {
    Debug::LogError("Index out of bounds.");
    return Touch{};
  }
  return s.touches[static_cast<size_t>(index)].touch;
}

std::vector<Touch> Input::touches() {
  std::vector<Touch> out;
  for (auto& t : S().touches) out.push_back(t.touch);
  return out;
}

bool Input::touchSupported() { return true; }
bool Input::multiTouchEnabled() { return S().multiTouch; }
void Input::setMultiTouchEnabled(bool enabled) { S().multiTouch = enabled; }

bool Input::mousePresent() { return S().mousePresent; }
Vector3 Input::mousePosition() { return Vector3(S().mousePosition.x, S().mousePosition.y, 0); }
Vector2 Input::mouseScrollDelta() { return S().scroll; }
// The range check comes first, so an index outside 0 to 6 reads as not pressed and never reaches
// the array.
bool Input::GetMouseButton(int b) { return ValidButton(b) && S().mouse[b]; }
bool Input::GetMouseButtonDown(int b) { return ValidButton(b) && S().mouseDown[b]; }
bool Input::GetMouseButtonUp(int b) { return ValidButton(b) && S().mouseUp[b]; }
bool Input::simulateMouseWithTouches() { return S().simulateMouse; }
void Input::setSimulateMouseWithTouches(bool enabled) { S().simulateMouse = enabled; }

// Codes 323 to 329 are mouse buttons and are kept in the mouse arrays, not in keys: 325 asks for
// button 2. The Down and Up versions redirect in the same way.
bool Input::GetKey(KeyCode key) {
  int k = static_cast<int>(key);
  if (k >= 323 && k <= 329) return GetMouseButton(k - 323);
  return S().keys.count(k) > 0;
}
bool Input::GetKeyDown(KeyCode key) {
  int k = static_cast<int>(key);
  if (k >= 323 && k <= 329) return GetMouseButtonDown(k - 323);
  return S().keysDown.count(k) > 0;
}
bool Input::GetKeyUp(KeyCode key) {
  int k = static_cast<int>(key);
  if (k >= 323 && k <= 329) return GetMouseButtonUp(k - 323);
  return S().keysUp.count(k) > 0;
}

namespace {
// An unknown name is logged on each call, unlike unknown axes, and comes back as None, which the
// callers treat as not pressed.
KeyCode NamedKey(std::string_view name) {
  KeyCode k = KeyCodeFromName(name);
  if (k == KeyCode::None) Debug::LogError("Input Key named: " + std::string(name) + " is unknown");
  return k;
}
}  // namespace

bool Input::GetKey(std::string_view name) {
  KeyCode k = NamedKey(name);
  return k != KeyCode::None && GetKey(k);
}
bool Input::GetKeyDown(std::string_view name) {
  KeyCode k = NamedKey(name);
  return k != KeyCode::None && GetKeyDown(k);
}
bool Input::GetKeyUp(std::string_view name) {
  KeyCode k = NamedKey(name);
  return k != KeyCode::None && GetKeyUp(k);
}

// Mouse buttons are stored apart from keys, so both have to be checked.
bool Input::anyKey() {
  State& s = S();
  return !s.keys.empty() || std::any_of(std::begin(s.mouse), std::end(s.mouse), [](bool b) { return b; });
}
bool Input::anyKeyDown() {
  State& s = S();
  return !s.keysDown.empty() || std::any_of(std::begin(s.mouseDown), std::end(s.mouseDown), [](bool b) { return b; });
}
std::string Input::inputString() { return S().typed; }

float Input::GetAxisRaw(std::string_view axisName) {
  bool known = false;
  float v = RawAxis(axisName, &known);
  // insert reports true just the first time a name is added, so an axis polled every frame is
  // logged once until ResetAll clears the set.
  if (!known && S().warnedAxes.insert(std::string(axisName)).second)
    Debug::LogError("Input Axis " + std::string(axisName) + " is not setup.");
  return v;
}
// No smoothing is applied: keys jump straight between -1, 0 and 1.
float Input::GetAxis(std::string_view axisName) { return GetAxisRaw(axisName); }

// Names are not checked against a list, so an unknown button is simply not held and nothing is
// logged.
bool Input::GetButton(std::string_view name) { return S().buttons.count(name) > 0; }
bool Input::GetButtonDown(std::string_view name) { return S().buttonsDown.count(name) > 0; }
bool Input::GetButtonUp(std::string_view name) { return S().buttonsUp.count(name) > 0; }

// Runs in a fixed order: take the queue, clear last frame's changes, apply events, simulate the
// mouse from touches, then work out the mouse delta and touch phases. It must run once per frame,
// since a second run would clear the Down and Up marks before game code had read them.
void Input::ProcessFrame() {
  State& s = S();
  std::vector<Event> events;
  {
    // Swapping keeps the lock short. Events pushed while these are being applied wait for the next
    // frame.
    std::lock_guard lock(s.queueMutex);
    events.swap(s.queue);
  }
  ++s.frames;
  // Per-frame state of the previous frame ends.
  std::fill(std::begin(s.mouseDown), std::end(s.mouseDown), false);
  std::fill(std::begin(s.mouseUp), std::end(s.mouseUp), false);
  s.keysDown.clear();
  s.keysUp.clear();
  s.buttonsDown.clear();
  s.buttonsUp.clear();
  s.typed.clear();
  s.scroll = Vector2();
  // Saved before any event so that the delta covers the whole frame.
  Vector2 mouseBefore = s.mousePosition;
  // A touch that ended was visible for the rest of that frame and is dropped now.
  s.touches.erase(std::remove_if(s.touches.begin(), s.touches.end(), [](const TouchState& t) { return t.ended; }),
                  s.touches.end());
  for (auto& t : s.touches) {
    t.moved = false;
    t.fresh = false;
    t.touch.deltaPosition = Vector2();
  }
  // Skips ended touches, so a finger id used again in the same frame gets a new entry. The pointer
  // is valid only until touches grows.
  auto find = [&](int id) -> TouchState* {
    for (auto& t : s.touches)
      if (t.touch.fingerId == id && !t.ended) return &t;
    return nullptr;
  };

  for (auto& ev : events) {
    if (auto* te = std::get_if<TouchEvent>(&ev)) {
      TouchState* t = find(te->fingerId);
      switch (te->kind) {
        case TouchEvent::Begin:
          if (t) {
            Debug::LogWarning("Touch " + std::to_string(te->fingerId) + " began twice; the first one ends");
            t->ended = true;
          }
          // Without multi-touch a new finger is ignored while the list holds a touch, even one
          // that ended in this frame. Its later moves and end then find no entry and do nothing.
          if (!s.multiTouch && !s.touches.empty()) break;
          {
            TouchState n;
            n.touch.fingerId = te->fingerId;
            n.touch.position = n.touch.rawPosition = te->position;
            s.touches.push_back(n);
          }
          break;
        case TouchEvent::Move:
          if (t) {
            // Several moves in one frame add up: from x 10 to 14 to 20 gives a delta of 10. moved
            // is set by any real step, so a finger that returns to its start still counts as
            // moved.
            t->touch.deltaPosition += te->position - t->touch.position;
            if (te->position != t->touch.position) t->moved = true;
            t->touch.position = te->position;
          }
          break;
        case TouchEvent::End:
        case TouchEvent::Cancel:
          if (t) {
            if (te->hasPosition) {
              t->touch.deltaPosition += te->position - t->touch.position;
              t->touch.position = te->position;
            }
            t->ended = true;
            t->canceled = te->kind == TouchEvent::Cancel;
          }
          break;
      }
    } else if (auto* mm = std::get_if<MouseMoveEvent>(&ev)) {
      s.mousePresent = true;
      s.mousePosition = mm->position;
    } else if (auto* mb = std::get_if<MouseButtonEvent>(&ev)) {
      s.mousePresent = true;
      if (!ValidButton(mb->button)) continue;
      // Marks are set only when the state changes, so a repeated press does nothing. A press and
      // release in one frame leaves both Down and Up set with the button no longer held.
      if (mb->down && !s.mouse[mb->button]) s.mouseDown[mb->button] = true;
      if (!mb->down && s.mouse[mb->button]) s.mouseUp[mb->button] = true;
      s.mouse[mb->button] = mb->down;
    } else if (auto* ms = std::get_if<MouseScrollEvent>(&ev)) {
      s.scroll += ms->delta;
    } else if (auto* mp = std::get_if<MousePresentEvent>(&ev)) {
      s.mousePresent = mp->present;
    } else if (auto* ke = std::get_if<KeyEvent>(&ev)) {
      int k = static_cast<int>(ke->key);
      // Mouse buttons sent as key codes update the same arrays as mouse events, so both ways of
      // asking agree.
      if (k >= 323 && k <= 329) {
        int b = k - 323;
        if (ke->down && !s.mouse[b]) s.mouseDown[b] = true;
        if (!ke->down && s.mouse[b]) s.mouseUp[b] = true;
        s.mouse[b] = ke->down;
        continue;
      }
      // insert fails for a key already held, so auto-repeat does not count as a new press; erase
      // returns 0 for a key that was not down, so a stray release is ignored.
      if (ke->down && s.keys.insert(k).second) s.keysDown.insert(k);
      if (!ke->down && s.keys.erase(k)) s.keysUp.insert(k);
    } else if (auto* tx = std::get_if<TextEvent>(&ev)) {
      s.typed += tx->text;
    } else if (auto* ax = std::get_if<AxisEvent>(&ev)) {
      s.axes[ax->name] = ax->value;
    } else if (auto* bt = std::get_if<ButtonEvent>(&ev)) {
      if (bt->down && s.buttons.insert(bt->name).second) s.buttonsDown.insert(bt->name);
      if (!bt->down && s.buttons.erase(bt->name)) s.buttonsUp.insert(bt->name);
    }
  }
  // The oldest touch in the list drives the mouse position and button 0. touchMouse records that
  // the touch pressed the button, so that its end releases it. If another finger remains when the
  // first lifts, it becomes the front entry next frame and presses the button again.
  if (s.simulateMouse && !s.touches.empty()) {
    const Touch& first = s.touches.front().touch;
    bool ended = s.touches.front().ended;
    s.mousePosition = first.position;
    if (!s.touchMouse && !ended) {
      s.touchMouse = true;
      if (!s.mouse[0]) s.mouseDown[0] = true;
      s.mouse[0] = true;
    } else if (s.touchMouse && ended) {
      s.touchMouse = false;
      if (s.mouse[0]) s.mouseUp[0] = true;
      s.mouse[0] = false;
    }
  } else if (s.touchMouse) {
    // Reached when simulation is switched off or the touches are gone while the button is held;
    // releasing it here keeps it from sticking.
    s.touchMouse = false;
    if (s.mouse[0]) s.mouseUp[0] = true;
    s.mouse[0] = false;
  }
  // Taken after the touch simulation, so a finger drag also moves the "Mouse X" and "Mouse Y"
  // axes.
  s.mouseDelta = s.mousePosition - mouseBefore;
  for (auto& t : s.touches) {
    // Ending takes priority over beginning: a touch that does both in one frame is reported as
    // ended or cancelled, without a Began phase.
    if (t.ended) t.touch.phase = t.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
    else if (t.fresh) t.touch.phase = TouchPhase::Began;
    else t.touch.phase = t.moved ? TouchPhase::Moved : TouchPhase::Stationary;
  }
}

// Drops queued events along with the applied state, so nothing injected earlier shows up later.
// The frame counter keeps running.
void Input::ResetAll() {
  State& s = S();
  std::lock_guard lock(s.queueMutex);
  s.queue.clear();
  s.touches.clear();
  s.multiTouch = true;
  s.simulateMouse = true;
  s.touchMouse = false;
  s.mousePresent = false;
  s.mousePosition = s.mouseDelta = s.scroll = Vector2();
  std::fill(std::begin(s.mouse), std::end(s.mouse), false);
  std::fill(std::begin(s.mouseDown), std::end(s.mouseDown), false);
  std::fill(std::begin(s.mouseUp), std::end(s.mouseUp), false);
  s.keys.clear();
  s.keysDown.clear();
  s.keysUp.clear();
  s.typed.clear();
  s.axes.clear();
  s.buttons.clear();
  s.buttonsDown.clear();
  s.buttonsUp.clear();
  s.warnedAxes.clear();
}

int Input::frameCount() { return S().frames; }

void InputInjection::TouchBegin(int id, Vector2 p) { Push(TouchEvent{TouchEvent::Begin, id, p, true}); }
void InputInjection::TouchMove(int id, Vector2 p) { Push(TouchEvent{TouchEvent::Move, id, p, true}); }
void InputInjection::TouchEnd(int id) { Push(TouchEvent{TouchEvent::End, id, {}, false}); }
void InputInjection::TouchEnd(int id, Vector2 p) { Push(TouchEvent{TouchEvent::End, id, p, true}); }
void InputInjection::TouchCancel(int id) { Push(TouchEvent{TouchEvent::Cancel, id, {}, false}); }
void InputInjection::SetMousePresent(bool present) { Push(MousePresentEvent{present}); }
void InputInjection::MouseMove(Vector2 p) { Push(MouseMoveEvent{p}); }
// The index is checked here as well as in ProcessFrame, so the error is logged at the call that
// caused it.
void InputInjection::MouseButton(int button, bool down) {
  if (!ValidButton(button)) {
    Debug::LogError("Invalid mouse button index " + std::to_string(button));
    return;
  }
  Push(MouseButtonEvent{button, down});
}
void InputInjection::MouseScroll(Vector2 delta) { Push(MouseScrollEvent{delta}); }
void InputInjection::Key(KeyCode key, bool down) { Push(KeyEvent{key, down}); }
void InputInjection::TypeText(std::string_view text) { Push(TextEvent{std::string(text)}); }
void InputInjection::SetAxis(std::string_view name, float value) { Push(AxisEvent{std::string(name), value}); }
void InputInjection::Button(std::string_view name, bool down) { Push(ButtonEvent{std::string(name), down}); }

namespace {
// The lock and the text are created on first use, so they work even when called during static
// initialisation.
std::mutex& ClipboardMutex() {
  static std::mutex m;
  return m;
}
std::string& Clipboard() {
  static std::string text;
  return text;
}
}  // namespace

// The copy is made while the lock is held, so a concurrent set cannot change it.
std::string GUIUtility::systemCopyBuffer() {
  std::lock_guard lock(ClipboardMutex());
  return Clipboard();
}
void GUIUtility::setSystemCopyBuffer(std::string text) {
  std::lock_guard lock(ClipboardMutex());
  Clipboard() = std::move(text);
}

}  // namespace engine

#include "host/engine/core/engine.h"

namespace engine {
namespace {
// The input phase of every frame applies what was injected since the previous one.
const int kInputPhaseHook = Engine::AddPhaseHook(Phase::Input, [] { Input::ProcessFrame(); }, -1000);
}  // namespace
}  // namespace engine
