#pragma once
// Internal state shared by GUI and GUILayout (one GUI pass at a time, main thread only).
#include <memory>
#include <vector>
#include "host/engine/imgui/gui.h"
#include "host/engine/imgui/gui_layout.h"

namespace engine::gui_detail {

// The current group: where local (0, 0) is on the screen and what of the screen is visible.
struct ClipFrame {
  Vector2 offset;
  Rect clip;
};

struct LayoutEntry {
  enum class Kind { Control, Group, ScrollView, Space, Flexible };
  Kind kind = Kind::Control;
  float minW = 0, maxW = 0, minH = 0, maxH = 0;
  bool stretchW = false, stretchH = false;
  RectOffset margin;
  Rect rect;
  std::vector<GUILayoutOption> options;
  // Word-wrapped controls get their height from their width.
  bool wrap = false;
  GUIStyle style;
  GUIContent content;
  // Groups.
  bool vertical = true;
  RectOffset padding;
  std::vector<std::unique_ptr<LayoutEntry>> children;
  size_t cursor = 0;
  // Scroll views (children[0] is the content group).
  float hbar = 0, vbar = 0;
  bool alwaysH = false, alwaysV = false, showH = false, showV = false;
};

struct Slot {
  int owner = 0;
  int id = 0;
  bool operator==(const Slot&) const = default;
};

struct State {
  // pass
  Event* event = nullptr;
  bool inPass = false;
  int owner = 0;
  int controlCounter = 0;
  std::vector<ClipFrame> clips;
  // layout
  std::unique_ptr<LayoutEntry> implicitRoot;
  std::vector<std::unique_ptr<LayoutEntry>> areas;
  size_t areaCursor = 0;
  std::vector<LayoutEntry*> groups;
  std::vector<std::unique_ptr<LayoutEntry>> dummies;
  bool broken = false;
  Rect lastRect{0, 0, 1, 1};
  // persistent
  Slot hot, keyboard;
  GUISkin* skin = nullptr;
  Color color = Color::white(), backgroundColor = Color::white(), contentColor = Color::white();
  bool enabled = true, changed = false;
  int depth = 0;
  std::vector<GUIDrawRecord> records, building;
  Vector2 lastMouse;
  bool haveLastMouse = false;
};

State& S();
bool layoutPass();
bool repaintPass();
EventType type();
// Current group's offset applied.
Rect ToScreen(Rect local);
const ClipFrame& Clip();
// The mouse is over the screen rect and inside the visible part.
bool MouseOver(Rect screenRect);
void PushClip(Rect localRect, Vector2 contentShift);
void PopClip();
void Record(std::string_view kind, Rect screenRect, const GUIContent& content, const GUIStyle& style,
            bool on = false, bool hover = false, bool active = false, bool focused = false);
// Layout helpers used by GUI::Window.
void BeginLayoutRoot(Rect localRect, const RectOffset& padding);
void EndLayoutRoot();
void SolveLayout();
// Checks that a later pass used the whole layout.
void FinishPass();
void ResetLayout();

}  // namespace engine::gui_detail
