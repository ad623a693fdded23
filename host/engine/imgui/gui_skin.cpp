/*
 * Builds the default styles in code and finds styles by name. The constructor gives each built-in
 * style its shared basics through Make, then sets the borders, fixed sizes, wrapping and clipping
 * that differ. Default hands out one shared skin. GetStyle relies on FindStyle and turns a miss
 * into a warning and an empty style, so its callers need no null check.
 */
#include "host/engine/imgui/gui_skin.h"

#include "host/engine/core/log.h"

namespace engine {
namespace {
// Stretches in width unless told otherwise, so parts that must keep their own width pass false.
// Border, fixed sizes and height stretching are left to the caller.
GUIStyle Make(const char* name, RectOffset margin, RectOffset padding, TextAnchor align, bool stretchWidth = true) {
  GUIStyle s(name);
  s.margin = margin;
  s.padding = padding;
  s.alignment = align;
  s.stretchWidth = stretchWidth;
  s.normal.textColor = Color(0.9f, 0.9f, 0.9f, 1);
  s.hover.textColor = Color::white();
  s.active.textColor = Color::white();
  return s;
}
}  // namespace

GUISkin::GUISkin() {
  box = Make("box", {4, 4, 4, 4}, {4, 4, 4, 4}, TextAnchor::UpperCenter);
  box.border = {6, 6, 6, 6};
  button = Make("button", {4, 4, 2, 2}, {6, 6, 3, 3}, TextAnchor::MiddleCenter);
  button.border = {6, 6, 4, 4};
  toggle = Make("toggle", {4, 4, 2, 2}, {15, 0, 3, 0}, TextAnchor::UpperLeft);
  label = Make("label", {4, 4, 2, 2}, {2, 2, 1, 2}, TextAnchor::UpperLeft);
  // Wrapping makes a label's height depend on the width it is given, see GUIStyle::CalcHeight.
  label.wordWrap = true;
  textField = Make("textfield", {4, 4, 2, 2}, {3, 3, 2, 2}, TextAnchor::UpperLeft);
  textField.clipping = TextClipping::Clip;
  textField.border = {3, 3, 3, 3};
  // The copy must come after textField's clipping and border are set, as it takes both over. The
  // name has to be replaced, or a search for "textarea" would find nothing.
  textArea = textField;
  textArea.name = "textarea";
  textArea.wordWrap = true;
  window = Make("window", {0, 0, 0, 0}, {8, 8, 20, 8}, TextAnchor::UpperCenter);
  window.border = {8, 8, 18, 8};
  horizontalSlider = Make("horizontalslider", {4, 4, 4, 4}, {-1, -1, 0, 0}, TextAnchor::UpperLeft);
  // A fixed size above 0 replaces the one measured from content; the width still stretches.
  horizontalSlider.fixedHeight = 12;
  horizontalSliderThumb = Make("horizontalsliderthumb", {0, 0, 0, 0}, {7, 7, 0, 0}, TextAnchor::UpperLeft, false);
  horizontalSliderThumb.fixedWidth = 12;
  horizontalSliderThumb.fixedHeight = 12;
  verticalSlider = Make("verticalslider", {4, 4, 4, 4}, {0, 0, -1, -1}, TextAnchor::UpperLeft, false);
  verticalSlider.fixedWidth = 12;
  // Vertical bars turn the rule round: fixed in width, stretched in height.
  verticalSlider.stretchHeight = true;
  verticalSliderThumb = Make("verticalsliderthumb", {0, 0, 0, 0}, {0, 0, 7, 7}, TextAnchor::UpperLeft, false);
  verticalSliderThumb.fixedWidth = 12;
  verticalSliderThumb.fixedHeight = 12;
  horizontalScrollbar = Make("horizontalscrollbar", {4, 4, 1, 4}, {0, 0, 0, 0}, TextAnchor::UpperLeft);
  horizontalScrollbar.fixedHeight = 15;
  horizontalScrollbarThumb = Make("horizontalscrollbarthumb", {0, 0, 0, 0}, {6, 6, 0, 0}, TextAnchor::UpperLeft);
  horizontalScrollbarThumb.fixedHeight = 13;
  horizontalScrollbarLeftButton = Make("horizontalscrollbarleftbutton", {}, {}, TextAnchor::UpperLeft, false);
  horizontalScrollbarRightButton = Make("horizontalscrollbarrightbutton", {}, {}, TextAnchor::UpperLeft, false);
  verticalScrollbar = Make("verticalscrollbar", {1, 4, 4, 4}, {0, 0, 0, 0}, TextAnchor::UpperLeft, false);
  verticalScrollbar.fixedWidth = 15;
  verticalScrollbar.stretchHeight = true;
  verticalScrollbarThumb = Make("verticalscrollbarthumb", {0, 0, 0, 0}, {0, 0, 6, 6}, TextAnchor::UpperLeft, false);
  verticalScrollbarThumb.fixedWidth = 15;
  verticalScrollbarThumb.stretchHeight = true;
  verticalScrollbarUpButton = Make("verticalscrollbarupbutton", {}, {}, TextAnchor::UpperLeft, false);
  verticalScrollbarDownButton = Make("verticalscrollbardownbutton", {}, {}, TextAnchor::UpperLeft, false);
  scrollView = Make("scrollview", {0, 0, 0, 0}, {0, 0, 0, 0}, TextAnchor::UpperLeft);
}

// Created on the first call and returned by mutable reference, so a change made here shows for
// every user of the default skin.
GUISkin& GUISkin::Default() {
  static GUISkin skin;
  return skin;
}

// Ignores case and compares each style's name field, not the member's name. Built-in styles are
// searched first, so a custom style with the same name is hidden by them. The pointer leads into
// this skin: it ends with the skin, and one to a custom style also breaks when customStyles
// reallocates. A new built-in style must be added to this array to be found.
GUIStyle* GUISkin::FindStyle(std::string_view n) {
  GUIStyle* all[] = {&box, &button, &toggle, &label, &textField, &textArea, &window, &horizontalSlider,
                     &horizontalSliderThumb, &verticalSlider, &verticalSliderThumb, &horizontalScrollbar,
                     &horizontalScrollbarThumb, &horizontalScrollbarLeftButton, &horizontalScrollbarRightButton,
                     &verticalScrollbar, &verticalScrollbarThumb, &verticalScrollbarUpButton,
                     &verticalScrollbarDownButton, &scrollView};
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which bytes above 127 can be where char is signed.
  auto lower = [](std::string_view s) {
    std::string o(s);
    for (char& c : o) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return o;
  };
  std::string want = lower(n);
  for (GUIStyle* s : all)
    if (lower(s->name) == want) return s;
  for (GUIStyle& s : customStyles)
    if (lower(s.name) == want) return &s;
  return nullptr;
}

// Warns on each failed call, so a missing name looked up every frame fills the log.
const GUIStyle& GUISkin::GetStyle(std::string_view n) {
  if (GUIStyle* s = FindStyle(n)) return *s;
  Debug::LogWarning("Unable to find style " + Quoted(n) + " in skin " + Quoted(name));
  return GUIStyle::none();
}

}  // namespace engine
