/*
 * Runs an immediate-mode GUI: controls are plain calls made from OnGUI, and what outlives a call
 * sits in one shared State. Once per frame RunFrame turns the input into a list of events and runs
 * the active behaviours for each event, first with a Layout pass, then with the event itself.
 * Controls compare the current event with their rectangle, claim the mouse or keyboard by control
 * id, and return the new value to the caller. In the Repaint pass they append draw records, which
 * replace the published list when the frame ends. Groups, scroll views and windows push a clip
 * frame that must be popped in the same pass.
 */
#include "host/engine/imgui/gui.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/engine.h"
#include "host/engine/core/log.h"
#include "host/engine/core/utf8.h"
#include "host/engine/imgui/gui_state.h"
#include "host/engine/platform/input.h"
#include "host/engine/platform/screen.h"

namespace engine {
namespace gui_detail {

// Built on first use, so code running during static initialisation can reach it whatever the order
// of the files.
State& S() {
  static State s;
  return s;
}
bool layoutPass() { return S().event && S().event->type == EventType::Layout; }
bool repaintPass() { return S().event && S().event->type == EventType::Repaint; }
// Ignore stands for "no event", so callers outside a pass can compare the type without a null
// check.
EventType type() { return S().event ? S().event->type : EventType::Ignore; }

namespace {
Rect ScreenRect() { return Rect(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())); }

// Rectangles that don't meet give size zero, not a negative one: spans 0..10 and 20..30 yield x0 =
// 20, x1 = 10 and width 0.
Rect Intersect(Rect a, Rect b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}
}  // namespace

// RunPass empties the stack, so the first use in a pass pushes the base frame: the whole screen
// with no offset. The reference points into a vector and is valid only until the next push or pop.
const ClipFrame& Clip() {
  State& s = S();
  if (s.clips.empty()) s.clips.push_back({{0, 0}, ScreenRect()});
  return s.clips.back();
}

// Moves the rectangle without cutting it; the clip is applied in MouseOver and stored beside the
// rectangle in Record.
Rect ToScreen(Rect r) {
  const ClipFrame& c = Clip();
  return Rect(r.x + c.offset.x, r.y + c.offset.y, r.width, r.height);
}

// Takes a rectangle in screen coordinates, which is what the event's mouse position uses too. The
// clip test keeps the hidden part of a scrolled or grouped control from reacting.
bool MouseOver(Rect screenRect) {
  State& s = S();
  if (!s.event) return false;
  Vector2 m = s.event->mousePosition;
  return screenRect.Contains(m) && Clip().clip.Contains(m);
}

// The offset maps content coordinates to the screen. With a view at screen y 50 and a shift of 30,
// the offset is 20, so content at y 30 lands on 50. Intersecting with the enclosing clip keeps
// nested content inside all its parents.
void PushClip(Rect localRect, Vector2 contentShift) {
  Rect screen = ToScreen(localRect);
  ClipFrame f{{screen.x - contentShift.x, screen.y - contentShift.y}, Intersect(Clip().clip, screen)};
  S().clips.push_back(f);
}

// The base frame must stay, so a surplus pop is logged and changes nothing.
void PopClip() {
  State& s = S();
  if (s.clips.size() <= 1) {
    Debug::LogError("GUI Error: you are popping more GUI clips than you are pushing");
    return;
  }
  s.clips.pop_back();
}

// Does nothing outside Repaint, so controls may call it in any pass. Clip, colour and enabled flag
// are copied now, because later calls in the same OnGUI can change them.
void Record(std::string_view kind, Rect screenRect, const GUIContent& content, const GUIStyle& style, bool on,
            bool hover, bool active, bool focused) {
  State& s = S();
  if (!repaintPass()) return;
  GUIDrawRecord r;
  r.kind = std::string(kind);
  r.rect = screenRect;
  r.clip = Clip().clip;
  r.text = content.text;
  r.hasImage = content.image != nullptr;
  r.tooltip = content.tooltip;
  r.style = style.name;
  r.on = on;
  r.hover = hover;
  r.active = active;
  r.focused = focused;
  r.enabled = s.enabled;
  r.color = s.color;
  // A pressed look wins over a hover look, and either counts only if it has a background. A style
  // that defines just `normal` therefore keeps it while pressed or hovered.
  const GUIStyleState* st = on ? &style.onNormal : &style.normal;
  if (active && (on ? style.onActive : style.active).background) st = on ? &style.onActive : &style.active;
  else if (hover && (on ? style.onHover : style.hover).background) st = on ? &style.onHover : &style.hover;
  // An "on" control whose style has no "on" background takes both background and text colour from
  // `normal`.
  if (!st->background && on && !style.onNormal.background) st = &style.normal;
  r.background = st->background;
  r.textColor = st->textColor;
  s.building.push_back(std::move(r));
}

}  // namespace gui_detail

using namespace gui_detail;

// --- settings ---

GUISkin* GUI::skin() { return S().skin ? S().skin : &GUISkin::Default(); }
// Null selects the default skin. RunPass resets skin, colours, enabled and changed before each
// OnGUI, so a setting doesn't carry over to the next behaviour or pass; depth is not reset there.
void GUI::setSkin(GUISkin* skin) { S().skin = skin; }
Color GUI::color() { return S().color; }
void GUI::setColor(Color c) { S().color = c; }
Color GUI::backgroundColor() { return S().backgroundColor; }
void GUI::setBackgroundColor(Color c) { S().backgroundColor = c; }
Color GUI::contentColor() { return S().contentColor; }
void GUI::setContentColor(Color c) { S().contentColor = c; }
bool GUI::enabled() { return S().enabled; }
void GUI::setEnabled(bool v) { S().enabled = v; }
bool GUI::changed() { return S().changed; }
void GUI::setChanged(bool v) { S().changed = v; }
int GUI::depth() { return S().depth; }
void GUI::setDepth(int d) { S().depth = d; }

// The id is the number of the call within the pass, starting at 1, which leaves 0 to mean "no
// control". A control keeps its id between passes only if OnGUI asks for ids in the same order:
// skipping one button moves all later ids down by one.
int GUI::GetControlID(FocusType focus) {
  (void)focus;
  return ++S().controlCounter;
}
// Ids restart at 1 for each behaviour, so an id alone is ambiguous. During a pass, a hot control
// owned by another behaviour reads as 0; outside a pass the stored id is returned as it is.
int GUI::hotControl() {
  State& s = S();
  return (!s.inPass || s.hot.owner == s.owner) ? s.hot.id : 0;
}
void GUI::setHotControl(int id) { S().hot = {S().owner, id}; }
// Same owner rule as hotControl. Unlike the hot control, the focus is not cleared by RunFrame on
// mouse release and lasts across frames.
int GUI::keyboardControl() {
  State& s = S();
  return (!s.inPass || s.keyboard.owner == s.owner) ? s.keyboard.id : 0;
}
void GUI::setKeyboardControl(int id) { S().keyboard = {S().owner, id}; }

Vector2 GUI::GUIToScreenPoint(Vector2 p) { return p + Clip().offset; }
Vector2 GUI::ScreenToGUIPoint(Vector2 p) { return p - Clip().offset; }

// --- controls ---

void GUI::Label(Rect position, const GUIContent& content) { Label(position, content, skin()->label); }
// Labels and boxes take no control id, so drawing them only in some passes shifts no other
// control's id.
void GUI::Label(Rect position, const GUIContent& content, const GUIStyle& style) {
  Rect r = ToScreen(position);
  Record("Label", r, content, style, false, MouseOver(r));
}

void GUI::Box(Rect position, const GUIContent& content) { Box(position, content, skin()->box); }
void GUI::Box(Rect position, const GUIContent& content, const GUIStyle& style) {
  Rect r = ToScreen(position);
  Record("Box", r, content, style, false, MouseOver(r));
}

void GUI::DrawTexture(Rect position, Texture2D* image) {
  Record("Texture", ToScreen(position), GUIContent(image), GUIStyle::none());
}

namespace {
// Press-and-release behaviour shared by buttons and toggles: true when released inside.
bool Clickable(int id, Rect screen) {
  State& s = S();
  Event* e = s.event;
  if (!e) return false;
  bool over = MouseOver(screen);
  switch (e->type) {
    case EventType::MouseDown:
      // The press claims the mouse but reports nothing yet; the click counts on release. The
      // enabled flag is tested here, and the release relies on the claim alone.
      if (over && s.enabled && e->button == 0) {
        GUI::setHotControl(id);
        e->Use();
      }
      return false;
    case EventType::MouseDrag:
      // While the button is held, drags belong to this control even when the pointer has left it.
      if (GUI::hotControl() == id) e->Use();
      return false;
    case EventType::MouseUp:
      // Releasing outside still gives up the claim but returns false, which lets the user cancel a
      // press by dragging away.
      if (GUI::hotControl() == id) {
        GUI::setHotControl(0);
        e->Use();
        return over;
      }
      return false;
    default:
      return false;
  }
}
}  // namespace

bool GUI::Button(Rect position, const GUIContent& content) { return Button(position, content, skin()->button); }
bool GUI::Button(Rect position, const GUIContent& content, const GUIStyle& style) {
  // The id is taken in every pass, before any test of the event, to keep the numbering stable.
  int id = GetControlID(FocusType::Passive);
  Rect r = ToScreen(position);
  bool pressed = Clickable(id, r);
  if (repaintPass()) Record("Button", r, content, style, false, MouseOver(r), hotControl() == id);
  return pressed;
}

bool GUI::Toggle(Rect position, bool value, const GUIContent& content) {
  return Toggle(position, value, content, skin()->toggle);
}
bool GUI::Toggle(Rect position, bool value, const GUIContent& content, const GUIStyle& style) {
  int id = GetControlID(FocusType::Passive);
  Rect r = ToScreen(position);
  // No value is kept here: the flipped state exists only in the return value, which the caller
  // must store and pass in again.
  if (Clickable(id, r)) {
    value = !value;
    S().changed = true;
  }
  if (repaintPass()) Record("Toggle", r, content, style, value, MouseOver(r), hotControl() == id);
  return value;
}

namespace {
void PopCodePoint(std::string& s) {
  if (s.empty()) return;
  // Steps back over continuation bytes to the lead byte, so a whole character goes. For "aé" (61
  // C3 A9), i moves from 2 to 1 and the erase leaves "a".
  size_t i = s.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  s.erase(i);
}
size_t CodePoints(const std::string& s) {
  // Counts the bytes that start a character: "aé" has three bytes and gives 2.
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}
}  // namespace

std::string GUI::TextField(Rect position, const std::string& text, int maxLength) {
  return TextField(position, text, maxLength, skin()->textField);
}
std::string GUI::TextField(Rect position, const std::string& text, int maxLength, const GUIStyle& style) {
  // Edits a copy of the caller's text and returns it, one key event at a time; between passes just
  // the focus is remembered.
  State& s = S();
  int id = GetControlID(FocusType::Keyboard);
  Rect r = ToScreen(position);
  std::string out = text;
  Event* e = s.event;
  bool focused = keyboardControl() == id;
  if (e && s.enabled) {
    if (e->type == EventType::MouseDown && e->button == 0) {
      if (MouseOver(r)) {
        setKeyboardControl(id);
        setHotControl(id);
        e->Use();
      } else if (focused) {
        // A press elsewhere drops the focus without using the event, so the control under the
        // pointer can still take it.
        setKeyboardControl(0);
      }
    } else if (e->type == EventType::MouseUp && hotControl() == id) {
      setHotControl(0);
      e->Use();
    } else if (e->type == EventType::KeyDown && focused) {
      // CollectEvents drops the typed backspace and sends the key event, so one press removes one
      // character.
      if (e->keyCode == KeyCode::Backspace || e->character == U'\b') {
        PopCodePoint(out);
        e->Use();
      } else if (e->keyCode == KeyCode::Escape) {
        setKeyboardControl(0);
        e->Use();
      } else if (e->character >= 32 && e->character != 127) {
        // The limit counts characters, not bytes, and zero or less means no limit. At the limit
        // the event is still used, so the key doesn't reach another control.
        if (maxLength <= 0 || CodePoints(out) < static_cast<size_t>(maxLength)) utf8::Append(out, e->character);
        e->Use();
      }
    }
  }
  if (out != text) s.changed = true;
  if (repaintPass()) Record("TextField", r, GUIContent(out), style, false, MouseOver(r), hotControl() == id, keyboardControl() == id);
  return out;
}

float GUI::HorizontalSlider(Rect position, float value, float leftValue, float rightValue) {
  return HorizontalSlider(position, value, leftValue, rightValue, skin()->horizontalSlider, skin()->horizontalSliderThumb);
}
float GUI::HorizontalSlider(Rect position, float value, float leftValue, float rightValue, const GUIStyle& slider,
                            const GUIStyle& thumb) {
  State& s = S();
  int id = GetControlID(FocusType::Passive);
  Rect r = ToScreen(position);
  float thumbW = thumb.fixedWidth > 0 ? thumb.fixedWidth : 10.0f;
  // The left end may hold the larger value, so the bounds for clamping are sorted separately.
  float lo = std::min(leftValue, rightValue), hi = std::max(leftValue, rightValue);
  // Puts the thumb's centre under the pointer; the thumb travels the width less its own size. With
  // width 110, thumb 10 and r.x = 0, a pointer at 55 gives (55 - 5) / 100 = 0.5. A slider no wider
  // than its thumb yields leftValue.
  auto fromMouse = [&](float mx) {
    float span = r.width - thumbW;
    float f = span > 0 ? (mx - r.x - thumbW / 2) / span : 0;
    f = std::clamp(f, 0.0f, 1.0f);
    return leftValue + (rightValue - leftValue) * f;
  };
  Event* e = s.event;
  float out = value;
  if (e && s.enabled) {
    if (e->type == EventType::MouseDown && e->button == 0 && MouseOver(r)) {
      setHotControl(id);
      out = fromMouse(e->mousePosition.x);
      e->Use();
    } else if (e->type == EventType::MouseDrag && hotControl() == id) {
      // There is no MouseOver test here: a drag that started on the slider goes on outside it, and
      // fromMouse holds the value at the ends.
      out = fromMouse(e->mousePosition.x);
      e->Use();
    } else if (e->type == EventType::MouseUp && hotControl() == id) {
      setHotControl(0);
      e->Use();
    }
  }
  // Applies without input too: a value of 5 in a 0..1 slider comes back as 1 and counts as a
  // change.
  if (std::isfinite(out)) out = std::clamp(out, lo, hi);
  if (out != value) s.changed = true;
  if (repaintPass()) {
    Record("HorizontalSlider", r, GUIContent(), slider, false, MouseOver(r), hotControl() == id);
    // The inverse of fromMouse, also right for reversed ends: from 10 to 0, a value of 7.5 gives
    // -2.5 / -10 = 0.25. Equal ends would divide by zero, so the thumb then stays left.
    float f = rightValue != leftValue ? (out - leftValue) / (rightValue - leftValue) : 0;
    Rect t(r.x + (r.width - thumbW) * std::clamp(f, 0.0f, 1.0f), r.y, thumbW,
           thumb.fixedHeight > 0 ? thumb.fixedHeight : r.height);
    Record("HorizontalSliderThumb", t, GUIContent(), thumb, false, false, hotControl() == id);
  }
  return out;
}

void GUI::BeginGroup(Rect position) { BeginGroup(position, GUIContent::none(), GUIStyle::none()); }
void GUI::BeginGroup(Rect position, const GUIContent& content, const GUIStyle& style) {
  // A plain group is recognised by the address of the shared none() style and leaves no record.
  // The clip is pushed in either case, so EndGroup must always follow.
  if (&style != &GUIStyle::none() || !content.text.empty()) Record("Group", ToScreen(position), content, style);
  PushClip(position, {0, 0});
}
void GUI::EndGroup() { PopClip(); }

Vector2 GUI::BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysH, bool alwaysV) {
  return BeginScrollView(position, scrollPosition, viewRect, alwaysH, alwaysV, skin()->horizontalScrollbar,
                         skin()->verticalScrollbar);
}

Vector2 GUI::BeginScrollView(Rect position, Vector2 scroll, Rect viewRect, bool alwaysH, bool alwaysV,
                             const GUIStyle& hStyle, const GUIStyle& vStyle) {
  State& s = S();
  float hbar = std::max(0.0f, hStyle.fixedHeight), vbar = std::max(0.0f, vStyle.fixedWidth);
  // Each bar takes room from the other direction and can make the other bar necessary. With a
  // 100x100 view and 15-wide bars, content of 110x90 needs the horizontal bar; that leaves a
  // height of 85, less than 90, so the vertical bar appears as well.
  bool showV = alwaysV || viewRect.height > position.height;
  bool showH = alwaysH || viewRect.width > position.width - (showV ? vbar : 0);
  if (showH && !showV) showV = viewRect.height > position.height - hbar;
  float visW = std::max(0.0f, position.width - (showV ? vbar : 0));
  float visH = std::max(0.0f, position.height - (showH ? hbar : 0));
  // Clamping wouldn't remove a NaN, so non-finite offsets become 0 first. The inner max keeps the
  // upper bound from falling below the lower one when the content is smaller than the view.
  auto clampScroll = [&] {
    if (!std::isfinite(scroll.x)) scroll.x = 0;
    if (!std::isfinite(scroll.y)) scroll.y = 0;
    scroll.x = std::clamp(scroll.x, 0.0f, std::max(0.0f, viewRect.width - visW));
    scroll.y = std::clamp(scroll.y, 0.0f, std::max(0.0f, viewRect.height - visH));
  };
  // The caller's offset may be out of range, for instance after the content has shrunk.
  clampScroll();
  Rect screen = ToScreen(position);
  Rect visible(screen.x, screen.y, visW, visH);
  if (s.event && s.event->type == EventType::ScrollWheel && visible.Contains(s.event->mousePosition) &&
      Clip().clip.Contains(s.event->mousePosition)) {
    Vector2 before = scroll;
    scroll = scroll + s.event->delta * 20.0f;
    clampScroll();
    // At the end of its range the view leaves the wheel event unused, so a scroll view called
    // later in the pass can still take it.
    if (scroll.x != before.x || scroll.y != before.y) s.event->Use();
  }
  if (repaintPass()) {
    Record("ScrollView", screen, GUIContent(), skin()->scrollView);
    if (showH && hbar > 0) Record("HorizontalScrollbar", Rect(screen.x, screen.y + visH, visW, hbar), GUIContent(), hStyle);
    if (showV && vbar > 0) Record("VerticalScrollbar", Rect(screen.x + visW, screen.y, vbar, visH), GUIContent(), vStyle);
  }
  Rect local(position.x, position.y, visW, visH);
  PushClip(local, Vector2(viewRect.x + scroll.x, viewRect.y + scroll.y));
  return scroll;
}

void GUI::EndScrollView() { PopClip(); }

Rect GUI::Window(int id, Rect clientRect, const WindowFunction& func, const GUIContent& title) {
  return Window(id, clientRect, func, title, skin()->window);
}
// The function runs at once, inside its own clip and layout root, with (0, 0) at the window's
// corner. The window id is merely handed to it; controls inside go on with the behaviour's id
// count.
Rect GUI::Window(int id, Rect clientRect, const WindowFunction& func, const GUIContent& title, const GUIStyle& style) {
  Rect r = ToScreen(clientRect);
  Record("Window", r, title, style, false, MouseOver(r));
  PushClip(clientRect, {0, 0});
  BeginLayoutRoot(Rect(0, 0, clientRect.width, clientRect.height), style.padding);
  if (func) {
    try {
      func(id);
    } catch (...) {
      // Closes the layout root and the clip before passing the exception on, so an OnGUI that
      // catches it goes on with balanced stacks.
      EndLayoutRoot();
      PopClip();
      throw;
    }
  }
  EndLayoutRoot();
  PopClip();
  return clientRect;
}

// --- records ---

const std::vector<GUIDrawRecord>& GUI::drawRecords() { return S().records; }

// Searches the last published frame, not the one being built, and returns copies. An empty text
// matches records with any text.
std::vector<GUIDrawRecord> GUI::FindRecords(std::string_view kind, std::string_view text) {
  std::vector<GUIDrawRecord> out;
  for (const auto& r : S().records)
    if (r.kind == kind && (text.empty() || r.text == text)) out.push_back(r);
  return out;
}

void GUI::ResetState() {
  State& s = S();
  s.hot = {};
  s.keyboard = {};
  s.records.clear();
  s.building.clear();
  s.skin = nullptr;
  // Without this, the first frame after a reset could report a drag from the old mouse position.
  s.haveLastMouse = false;
}

// --- the frame ---

namespace {

int Modifiers() {
  int m = 0;
  if (Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift)) m |= static_cast<int>(EventModifiers::Shift);
  if (Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl))
    m |= static_cast<int>(EventModifiers::Control);
  if (Input::GetKey(KeyCode::LeftAlt) || Input::GetKey(KeyCode::RightAlt)) m |= static_cast<int>(EventModifiers::Alt);
  if (Input::GetKey(KeyCode::LeftCommand) || Input::GetKey(KeyCode::RightCommand))
    m |= static_cast<int>(EventModifiers::Command);
  return m;
}

// Input counts y from the bottom of the screen, the GUI from the top: at height 600, y 590 becomes
// 10.
Vector2 ToGUI(Vector2 p) { return {p.x, static_cast<float>(Screen::height()) - p.y}; }


// Order matters: a drag comes first, then buttons or touch, wheel, keys and typed text. Repaint is
// last and present even without input, so what is drawn reflects the events before it.
std::vector<Event> CollectEvents() {
  State& s = S();
  std::vector<Event> events;
  int mods = Modifiers();
  Vector2 mouse = ToGUI(Vector2(Input::mousePosition().x, Input::mousePosition().y));
  auto make = [&](EventType t, Vector2 pos) {
    Event e(t);
    e.mousePosition = pos;
    e.modifiers = mods;
    return e;
  };
  bool mouseEvents = false;
  for (int b = 0; b < 3; ++b) {
    bool down = Input::GetMouseButtonDown(b), up = Input::GetMouseButtonUp(b), held = Input::GetMouseButton(b);
    std::vector<EventType> seq;
    // Both edges in one frame are ordered by the final state: still held means released and
    // pressed again, not held means a full click.
    if (down && up) seq = held ? std::vector<EventType>{EventType::MouseUp, EventType::MouseDown}
                               : std::vector<EventType>{EventType::MouseDown, EventType::MouseUp};
    else if (down) seq = {EventType::MouseDown};
    else if (up) seq = {EventType::MouseUp};
    for (EventType t : seq) {
      Event e = make(t, mouse);
      e.button = b;
      e.clickCount = 1;
      events.push_back(e);
      mouseEvents = true;
    }
  }
  bool pressedNow = Input::GetMouseButtonDown(0) || Input::GetMouseButtonDown(1) || Input::GetMouseButtonDown(2);
  bool anyHeld = Input::GetMouseButton(0) || Input::GetMouseButton(1) || Input::GetMouseButton(2);
  // Needs a position from an earlier frame, and is skipped in the frame of a press so that a jump
  // to the press point isn't taken for a drag.
  if (anyHeld && !pressedNow && s.haveLastMouse && (mouse.x != s.lastMouse.x || mouse.y != s.lastMouse.y)) {
    Event e = make(EventType::MouseDrag, mouse);
    e.delta = mouse - s.lastMouse;
    e.button = Input::GetMouseButton(0) ? 0 : Input::GetMouseButton(1) ? 1 : 2;
    // The button was held before this frame: the move comes before any release.
    events.insert(events.begin(), e);
    mouseEvents = true;
  }
  // Touch screens: the first touch acts as the left mouse button.
  if (!mouseEvents && Input::touchCount() > 0) {
    // Reached only when the mouse gave no button or drag event, so a touch also reported as a
    // mouse isn't handled twice. The touch position then serves the remaining events too.
    Touch t = Input::GetTouch(0);
    Vector2 p = ToGUI(t.position);
    mouse = p;
    if (t.phase == TouchPhase::Began) {
      Event e = make(EventType::MouseDown, p);
      e.clickCount = t.tapCount;
      events.push_back(e);
    } else if (t.phase == TouchPhase::Moved) {
      Event e = make(EventType::MouseDrag, p);
      e.delta = Vector2(t.deltaPosition.x, -t.deltaPosition.y);
      events.push_back(e);
    } else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
      events.push_back(make(EventType::MouseUp, p));
    }
  }
  Vector2 wheel = Input::mouseScrollDelta();
  if (wheel.x != 0 || wheel.y != 0) {
    Event e = make(EventType::ScrollWheel, mouse);
    e.delta = Vector2(wheel.x, -wheel.y);
    events.push_back(e);
  }
  static const std::vector<KeyCode> kKeys = [] {
    std::vector<KeyCode> keys;
    for (int k = 1; k < 323; ++k)
      if (!KeyCodeName(static_cast<KeyCode>(k)).empty()) keys.push_back(static_cast<KeyCode>(k));
    return keys;
  }();
  for (KeyCode key : kKeys) {
    if (Input::GetKeyDown(key)) {
      Event e = make(EventType::KeyDown, mouse);
      e.keyCode = key;
      events.push_back(e);
    }
    if (Input::GetKeyUp(key)) {
      Event e = make(EventType::KeyUp, mouse);
      e.keyCode = key;
      events.push_back(e);
    }
  }
  // Typed characters come as KeyDown events of their own, apart from the key codes above, so one
  // keystroke can produce two KeyDown events.
  const std::string& typed = Input::inputString();
  for (std::size_t i = 0; i < typed.size();) {
    const char32_t c = utf8::Next(typed, i);
    if (c == U'\b') continue;  // the Backspace key event edits already
    Event e = make(EventType::KeyDown, mouse);
    e.character = c;
    events.push_back(e);
  }
  s.lastMouse = mouse;
  s.haveLastMouse = true;
  events.push_back(make(EventType::Repaint, mouse));
  return events;
}

// Runs one OnGUI call for one event. Resetting the id counter makes the Layout pass and the event
// pass number their controls alike, and the owner set here is what hotControl and keyboardControl
// compare.
void RunPass(MonoBehaviour& b, Event& e) {
  State& s = S();
  s.event = &e;
  s.inPass = true;
  s.owner = b.instanceID();
  s.controlCounter = 0;
  s.skin = nullptr;
  s.color = s.backgroundColor = s.contentColor = Color::white();
  s.enabled = true;
  s.changed = false;
  s.clips.clear();
  ResetLayout();
  Event::setCurrent(&e);
  try {
    // Exceptions are logged and stop here, so the clean-up below still runs and the other
    // behaviours get their turn.
    b.OnGUI();
  } catch (const std::exception& ex) {
    Debug::LogException(std::string(ex.what()), "");
  } catch (...) {
    Debug::LogException("unknown exception in OnGUI", "");
  }
  if (e.type == EventType::Layout) SolveLayout();
  else FinishPass();
  if (s.clips.size() > 1) Debug::LogError("GUI Error: you are pushing more GUI clips than you are popping");
  s.clips.clear();
  Event::setCurrent(nullptr);
  // The event belongs to the caller, so the pointer must not outlive the pass.
  s.event = nullptr;
  s.inPass = false;
}

}  // namespace

void GUI::RunFrame() {
  State& s = S();
  // An OnGUI that gets back here would wipe the records being built and the state of the running
  // pass.
  if (s.inPass) return;
  s.building.clear();
  std::vector<Event> events = CollectEvents();
  // OnGUI may destroy or disable behaviours, so the list holds Refs and is checked again before
  // each pass, also between Layout and the event. Behaviours added meanwhile wait for the next
  // frame.
  std::vector<Ref<MonoBehaviour>> behaviours;
  Engine::ForEachActiveBehaviour([&](MonoBehaviour& m) { behaviours.emplace_back(&m); });
  for (Event& ev : events) {
    for (const Ref<MonoBehaviour>& r : behaviours) {
      MonoBehaviour* m = r.get();
      if (!m || !m->isActiveAndEnabled()) continue;
      Event layout(EventType::Layout);
      layout.mousePosition = ev.mousePosition;
      layout.modifiers = ev.modifiers;
      RunPass(*m, layout);
      if (!(m = r.get()) || !m->isActiveAndEnabled()) continue;
      RunPass(*m, ev);
    }
    // A release ends every press, whoever had it.
    if (ev.rawType == EventType::MouseUp) s.hot = {};
  }
  // The list is replaced in one go, so code reading drawRecords during OnGUI still sees the
  // previous frame complete.
  s.records = std::move(s.building);
  s.building.clear();
}

namespace {
// Initialising this constant hooks RunFrame into the OnGUI phase, with no explicit set-up call.
const int kGuiHook = Engine::AddPhaseHook(Phase::OnGUI, [] { GUI::RunFrame(); });
}

}  // namespace engine
