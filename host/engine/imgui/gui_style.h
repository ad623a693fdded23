#pragma once
// GUIStyle: the look and box model of an immediate-mode control: backgrounds and text colours
// per state, border, margin, padding and overflow, text alignment, clipping, font size and
// style, image placement, fixed sizes, stretching and word wrap. Sizes come from the engine's
// deterministic font model (host/engine/ui/font.h), so layouts are exact and testable.
#include <string>
#include "host/engine/assets/texture2d.h"
#include "host/engine/imgui/gui_content.h"
#include "host/engine/math/color.h"
#include "host/engine/math/rect.h"
#include "host/engine/math/vector2.h"
#include "host/engine/ui/font.h"
#include "host/engine/ui/text_generator.h"

namespace engine {

enum class TextClipping { Overflow = 0, Clip = 1 };
enum class ImagePosition { ImageLeft = 0, ImageAbove = 1, ImageOnly = 2, TextOnly = 3 };

struct GUIStyleState {
  Texture2D* background = nullptr;
  Color textColor = Color::black();
};

class GUIStyle {
 public:
  // Font size used when fontSize is 0.
  static constexpr int kDefaultFontSize = 14;

  GUIStyle() = default;
  explicit GUIStyle(std::string name_) : name(std::move(name_)) {}
  // The empty style (no background, no box model).
  static const GUIStyle& none();

  std::string name;
  GUIStyleState normal, hover, active, focused, onNormal, onHover, onActive, onFocused;
  RectOffset border, margin, padding, overflow;
  TextAnchor alignment = TextAnchor::UpperLeft;
  TextClipping clipping = TextClipping::Overflow;
  int fontSize = 0;
  FontStyle fontStyle = FontStyle::Normal;
  ImagePosition imagePosition = ImagePosition::ImageLeft;
  float fixedWidth = 0, fixedHeight = 0;
  bool stretchWidth = true, stretchHeight = false;
  bool wordWrap = false;
  bool richText = true;
  Vector2 contentOffset;

  int effectiveFontSize() const { return fontSize > 0 ? fontSize : kDefaultFontSize; }
  float lineHeight() const;
  // The content's size with padding (fixed sizes win).
  Vector2 CalcSize(const GUIContent& content) const;
  // The content's height at this width, wrapping words when wordWrap is set.
  float CalcHeight(const GUIContent& content, float width) const;
  // Minimum and maximum widths (word-wrapped text may shrink to its longest word).
  void CalcMinMaxWidth(const GUIContent& content, float& minWidth, float& maxWidth) const;
  // Wrapped (or plain) lines of the text within a content width.
  std::vector<std::string> Lines(const std::string& text, float contentWidth) const;
};

}  // namespace engine
