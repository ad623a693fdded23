#pragma once
// GUI: immediate-mode controls at explicit rectangles, and the per-frame GUI pass.
//
// Every frame (engine phase OnGUI) the pass turns the frame's input into events and, for each
// event, calls OnGUI of every active MonoBehaviour: first with a Layout event (GUILayout
// records its controls) and then with the event itself (controls use the layout's rects);
// the frame ends with Layout + Repaint. Controls react to mouse clicks and keys for real: a
// button is pressed when the mouse goes down and up again inside it (in the same frame or
// later). During Repaint every control records what it drew (see GUIDrawRecord), so tests
// can read the screen.
//
// Rectangles are in the coordinates of the current group (BeginGroup, areas, scroll views,
// windows): pixels, origin top-left, y down.
#include <functional>
#include <string>
#include <vector>
#include "host/engine/imgui/gui_content.h"
#include "host/engine/imgui/gui_event.h"
#include "host/engine/imgui/gui_skin.h"
#include "host/engine/imgui/gui_style.h"
#include "host/engine/math/color.h"
#include "host/engine/math/rect.h"
#include "host/engine/math/vector2.h"

namespace engine {

class MonoBehaviour;

enum class FocusType { Keyboard = 1, Passive = 2 };

// One drawn element of a Repaint pass.
struct GUIDrawRecord {
  std::string kind;    // "Box", "Label", "Button", "Toggle", "TextField", "HorizontalSlider",
                       // "HorizontalSliderThumb", "Window", "Group", "Area", "ScrollView",
                       // "HorizontalScrollbar", "VerticalScrollbar", "Texture"
  Rect rect;           // on the screen (GUI coordinates)
  Rect clip;           // the visible part of the screen for it
  std::string text;
  bool hasImage = false;
  std::string tooltip;
  std::string style;   // the style's name
  bool on = false;     // toggles
  bool hover = false;  // the mouse is over it
  bool active = false; // pressed (hot)
  bool focused = false;
  bool enabled = true;
  Color color = Color::white();
  // The style state it was drawn in (active when pressed, hover when the state has a
  // background, the on-states for toggles that are on): its background and text colour.
  Texture2D* background = nullptr;
  Color textColor = Color::black();
  // Any part of it is visible.
  bool visible() const { return rect.Overlaps(clip); }
};

class GUI {
 public:
  using WindowFunction = std::function<void(int id)>;

  // The skin in use (the default skin unless set; reset at the start of each OnGUI call).
  static GUISkin* skin();
  // Null restores the default. The skin must outlive its use.
  static void setSkin(GUISkin* skin);
  static Color color();
  static void setColor(Color c);
  static Color backgroundColor();
  static void setBackgroundColor(Color c);
  static Color contentColor();
  static void setContentColor(Color c);
  // Disabled controls draw but do not react.
  static bool enabled();
  static void setEnabled(bool v);
  // Set by a control whose value changed in this pass.
  static bool changed();
  static void setChanged(bool v);
  static int depth();
  static void setDepth(int d);

  static void Label(Rect position, const GUIContent& content);
  static void Label(Rect position, const GUIContent& content, const GUIStyle& style);
  static void Box(Rect position, const GUIContent& content);
  static void Box(Rect position, const GUIContent& content, const GUIStyle& style);
  static void DrawTexture(Rect position, Texture2D* image);
  static bool Button(Rect position, const GUIContent& content);
  static bool Button(Rect position, const GUIContent& content, const GUIStyle& style);
  static bool Toggle(Rect position, bool value, const GUIContent& content);
  static bool Toggle(Rect position, bool value, const GUIContent& content, const GUIStyle& style);
  // Single line; maxLength > 0 limits the length in characters.
  static std::string TextField(Rect position, const std::string& text, int maxLength = -1);
  static std::string TextField(Rect position, const std::string& text, int maxLength, const GUIStyle& style);
  static std::string TextField(Rect position, const std::string& text, const GUIStyle& style) {
    return TextField(position, text, -1, style);
  }
  static float HorizontalSlider(Rect position, float value, float leftValue, float rightValue);
  static float HorizontalSlider(Rect position, float value, float leftValue, float rightValue,
                                const GUIStyle& slider, const GUIStyle& thumb);

  static void BeginGroup(Rect position);
  static void BeginGroup(Rect position, const GUIContent& content, const GUIStyle& style);
  static void EndGroup();
  // Shows viewRect's content through position; returns the (clamped, wheel-scrolled) position.
  static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect,
                                 bool alwaysShowHorizontal = false, bool alwaysShowVertical = false);
  static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal,
                                 bool alwaysShowVertical, const GUIStyle& horizontalScrollbar,
                                 const GUIStyle& verticalScrollbar);
  static void EndScrollView();
  // A window: draws its frame and runs func(id) inside it (GUILayout works inside).
  static Rect Window(int id, Rect clientRect, const WindowFunction& func, const GUIContent& title);
  static Rect Window(int id, Rect clientRect, const WindowFunction& func, const GUIContent& title,
                     const GUIStyle& style);

  // --- control state ---
  static int GetControlID(FocusType focus);
  // The control being pressed (0 when none) and the one with keyboard focus.
  static int hotControl();
  static void setHotControl(int id);
  static int keyboardControl();
  static void setKeyboardControl(int id);
  // Screen point (GUI coordinates) of a point in the current group, and back.
  static Vector2 GUIToScreenPoint(Vector2 p);
  static Vector2 ScreenToGUIPoint(Vector2 p);

  // --- records ---
  // What the last frame's Repaint drew, in drawing order.
  static const std::vector<GUIDrawRecord>& drawRecords();
  // Records of one kind (and text, when given).
  static std::vector<GUIDrawRecord> FindRecords(std::string_view kind, std::string_view text = {});
  // Runs a GUI frame now (the engine runs it in its OnGUI phase).
  static void RunFrame();
  // Forgets hot and focused controls and records (tests).
  static void ResetState();
};

}  // namespace engine
