#pragma once
// GUILayout: controls placed by automatic layout. In the Layout event each call records an
// entry (its size from the style and content, and the options); the layout is then solved
// (widths top-down, then heights, groups and scroll views nested) and in the following event
// each call gets its rectangle back in the same order. Calls must be the same in both passes;
// a mismatch logs an error and gives empty rectangles for the rest of the pass.
#include <initializer_list>
#include <string>
#include "host/engine/imgui/gui.h"

namespace engine {

struct GUILayoutOption {
  enum class Type { FixedWidth, FixedHeight, MinWidth, MaxWidth, MinHeight, MaxHeight, StretchWidth, StretchHeight };
  Type type;
  float value;
};

using GUILayoutOptions = std::initializer_list<GUILayoutOption>;

class GUILayout {
 public:
  static GUILayoutOption Width(float w) { return {GUILayoutOption::Type::FixedWidth, w}; }
  static GUILayoutOption Height(float h) { return {GUILayoutOption::Type::FixedHeight, h}; }
  static GUILayoutOption MinWidth(float w) { return {GUILayoutOption::Type::MinWidth, w}; }
  static GUILayoutOption MaxWidth(float w) { return {GUILayoutOption::Type::MaxWidth, w}; }
  static GUILayoutOption MinHeight(float h) { return {GUILayoutOption::Type::MinHeight, h}; }
  static GUILayoutOption MaxHeight(float h) { return {GUILayoutOption::Type::MaxHeight, h}; }
  static GUILayoutOption ExpandWidth(bool e) { return {GUILayoutOption::Type::StretchWidth, e ? 1.0f : 0.0f}; }
  static GUILayoutOption ExpandHeight(bool e) { return {GUILayoutOption::Type::StretchHeight, e ? 1.0f : 0.0f}; }

  // An area: a fixed rectangle (in the current group) with its own vertical layout.
  static void BeginArea(Rect screenRect);
  static void BeginArea(Rect screenRect, const GUIStyle& style);
  static void EndArea();
  static void BeginHorizontal(GUILayoutOptions options = {});
  static void BeginHorizontal(const GUIStyle& style, GUILayoutOptions options = {});
  static void EndHorizontal();
  static void BeginVertical(GUILayoutOptions options = {});
  static void BeginVertical(const GUIStyle& style, GUILayoutOptions options = {});
  static void EndVertical();
  // A scroll view that fills the space it gets; its content is a vertical group.
  static Vector2 BeginScrollView(Vector2 scrollPosition, GUILayoutOptions options = {});
  static Vector2 BeginScrollView(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                 GUILayoutOptions options = {});
  static Vector2 BeginScrollView(Vector2 scrollPosition, const GUIStyle& horizontalScrollbar,
                                 const GUIStyle& verticalScrollbar, GUILayoutOptions options = {});
  static void EndScrollView();

  static void Label(const GUIContent& content, GUILayoutOptions options = {});
  static void Label(const GUIContent& content, const GUIStyle& style, GUILayoutOptions options = {});
  static void Box(const GUIContent& content, GUILayoutOptions options = {});
  static void Box(const GUIContent& content, const GUIStyle& style, GUILayoutOptions options = {});
  static bool Button(const GUIContent& content, GUILayoutOptions options = {});
  static bool Button(const GUIContent& content, const GUIStyle& style, GUILayoutOptions options = {});
  static bool Toggle(bool value, const GUIContent& content, GUILayoutOptions options = {});
  static bool Toggle(bool value, const GUIContent& content, const GUIStyle& style, GUILayoutOptions options = {});
  static std::string TextField(const std::string& text, GUILayoutOptions options = {});
  static std::string TextField(const std::string& text, const GUIStyle& style, GUILayoutOptions options = {});
  static std::string TextField(const std::string& text, int maxLength, const GUIStyle& style,
                               GUILayoutOptions options = {});
  static float HorizontalSlider(float value, float leftValue, float rightValue, GUILayoutOptions options = {});
  static float HorizontalSlider(float value, float leftValue, float rightValue, const GUIStyle& slider,
                                const GUIStyle& thumb, GUILayoutOptions options = {});
  // A gap of `pixels` along the current group's direction.
  static void Space(float pixels);
  // A gap that takes the spare room.
  static void FlexibleSpace();
};

class GUILayoutUtility {
 public:
  // The rectangle of the last GUILayout control or group (in the current group's coordinates);
  // (0, 0, 1, 1) during Layout.
  static Rect GetLastRect();
  // Reserves a layout rectangle for the content in the style.
  static Rect GetRect(const GUIContent& content, const GUIStyle& style, GUILayoutOptions options = {});
  static Rect GetRect(float width, float height, GUILayoutOptions options = {});
};

}  // namespace engine
