#pragma once
// TextGenerator: lays text out with the built-in font model and produces one quad (four
// vertices, corners top-left, top-right, bottom-right, bottom-left) for EVERY character of the
// text in character order, rich-text markup and line breaks included: character i owns vertices
// 4i..4i+3 (characters as DecodeUtf8 reads them, so every invalid byte is one U+FFFD; count them
// with Utf8Length). Markup and control characters give a degenerate quad at the pen position. With rich text on, a `<quad size=S width=W .../>` tag
// reserves an empty S-high, S×W-wide quad as the four vertices of its '<'. Lines cut off by
// vertical truncation produce no vertices.
//
// Rich text: <b> <i> <size=N> <color=#RRGGBB[AA]|name> <material=N> with their closing tags, and
// <quad .../>. A tag that does not parse, or a closing tag with nothing open, is plain text.
// Wrapping breaks after spaces and around CJK characters; a word longer than the line is cut
// between characters. U+00A0 (no-break space) advances like a space but never breaks a line
// and is part of its word. Positions are in pixels: unit sizes and extents × scaleFactor.
//
// alignByGeometry is kept in the settings but moves nothing: the model's glyph quads span their
// whole advance with no side bearings, so the extents of the geometry and of the advances agree
// and both alignments give the same positions.

#include <string>
#include <string_view>
#include <vector>

#include "host/engine/math/color.h"
#include "host/engine/math/rect.h"
#include "host/engine/math/vector2.h"
#include "host/engine/ui/font.h"
#include "host/engine/ui/vertex_helper.h"

namespace engine {

enum class TextAnchor {
  UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
  MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
  LowerLeft = 6, LowerCenter = 7, LowerRight = 8
};
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

struct TextGenerationSettings {
  Font* font = nullptr;  // null: the built-in default font
  Color color = Color::white();
  int fontSize = 14;
  float lineSpacing = 1.0f;
  bool richText = true;
  float scaleFactor = 1.0f;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor textAnchor = TextAnchor::UpperLeft;
  bool alignByGeometry = false;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;
  bool updateBounds = false;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  Vector2 generationExtents{0, 0};
  Vector2 pivot{0.5f, 0.5f};
  bool generateOutOfBounds = false;

  bool operator==(const TextGenerationSettings&) const = default;
};

struct UICharInfo {
  Vector2 cursorPos;  // pen position at the top of the character's line
  float charWidth = 0;
};

struct UILineInfo {
  int startCharIdx = 0;
  int height = 0;
  float topY = 0;
  float leading = 0;
};

class TextGenerator {
 public:
  TextGenerator() = default;
  explicit TextGenerator(int initialCapacity) { verts_.reserve(static_cast<size_t>(initialCapacity) * 4); }

  // Generates the mesh; true on success (always, for the built-in model). Repeating the last
  // call with the same text and settings reuses the result.
  bool Populate(std::string_view text, const TextGenerationSettings& settings);
  bool PopulateWithErrors(std::string_view text, const TextGenerationSettings& settings) {
    return Populate(text, settings);
  }
  // Width of the widest line without wrapping, and height of all lines wrapped at the
  // settings' width, in pixels.
  float GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings);
  float GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings);
  void Invalidate() { valid_ = false; }

  const std::vector<UIVertex>& verts() const { return verts_; }
  const std::vector<UICharInfo>& characters() const { return characters_; }
  const std::vector<UILineInfo>& lines() const { return lines_; }
  std::vector<UIVertex> GetVerticesArray() const { return verts_; }
  int vertexCount() const { return static_cast<int>(verts_.size()); }
  int characterCount() const { return static_cast<int>(characters_.size()); }
  int characterCountVisible() const { return characterCountVisible_; }
  int lineCount() const { return static_cast<int>(lines_.size()); }
  Rect rectExtents() const { return rectExtents_; }
  int fontSizeUsedForBestFit() const { return fontSizeUsedForBestFit_; }

 private:
  bool valid_ = false;
  std::string lastText_;
  TextGenerationSettings lastSettings_;
  std::vector<UIVertex> verts_;
  std::vector<UICharInfo> characters_;
  std::vector<UILineInfo> lines_;
  int characterCountVisible_ = 0;
  Rect rectExtents_;
  int fontSizeUsedForBestFit_ = 0;
};

}  // namespace engine
