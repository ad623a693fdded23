/*
 * Measures text and images for a style, which tells layout how much room a control needs. Widths
 * are sums of font advances and heights are whole lines at the effective font size. CalcSize gives
 * the unwrapped size, CalcMinMaxWidth the range of widths, and CalcHeight the height once a width
 * is chosen, breaking text through Lines.
 */
#include "host/engine/imgui/gui_style.h"
#include "host/engine/core/utf8.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {


// The loop has no step of its own: utf8::Next moves i past each character. Newlines get no special
// treatment, so callers split the text first.
float TextWidth(const std::string& s, int size) {
  float w = 0;
  for (size_t i = 0; i < s.size();) w += static_cast<float>(Font::Advance(utf8::Next(s, i), size));
  return w;
}

// Starts with one line, so empty text gives one empty line and "a\n" gives "a" and "".
std::vector<std::string> SplitLines(const std::string& s) {
  std::vector<std::string> out(1);
  for (char c : s) {
    if (c == '\n') out.emplace_back();
    else out.back() += c;
  }
  return out;
}

}  // namespace

const GUIStyle& GUIStyle::none() {
  static const GUIStyle style = [] {
    GUIStyle s;
    s.stretchWidth = false;
    return s;
  }();
  return style;
}

float GUIStyle::lineHeight() const { return Font::LineHeight(effectiveFontSize()); }

// contentWidth excludes padding. With characters 10 wide and a width of 50, "aa bb cc" becomes "aa
// bb" (exactly 50 still fits) and "cc".
std::vector<std::string> GUIStyle::Lines(const std::string& text, float contentWidth) const {
  std::vector<std::string> lines = SplitLines(text);
  if (!wordWrap) return lines;
  int size = effectiveFontSize();
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    std::string cur;
    size_t i = 0;
    while (i < line.size()) {
      // Next word with the spaces before it.
      size_t j = i;
      while (j < line.size() && line[j] == ' ') ++j;
      while (j < line.size() && line[j] != ' ') ++j;
      std::string word = line.substr(i, j - i);
      // A word too wide for the line is not split; the check for an empty line avoids putting a
      // blank line before it.
      if (!cur.empty() && TextWidth(cur + word, size) > contentWidth) {
        out.push_back(cur);
        // Spaces at the break are dropped, so the new line starts with the word.
        size_t k = 0;
        while (k < word.size() && word[k] == ' ') ++k;
        cur = word.substr(k);
      } else {
        cur += word;
      }
      i = j;
    }
    // Also runs for an empty source line, which keeps blank lines in the height.
    out.push_back(cur);
  }
  return out;
}

namespace {
Vector2 ImageSize(const GUIContent& c, ImagePosition p) {
  if (!c.image || IsNull(c.image) || p == ImagePosition::TextOnly) return {0, 0};
  return {static_cast<float>(c.image->width()), static_cast<float>(c.image->height())};
}
bool ShowsText(const GUIContent& c, ImagePosition p) { return p != ImagePosition::ImageOnly && !c.text.empty(); }
}  // namespace

// With text 40 by 15, a 16 by 16 image and padding of 8 in each direction, ImageAbove gives 48 by
// 39 and ImageLeft 64 by 24.
Vector2 GUIStyle::CalcSize(const GUIContent& content) const {
  int size = effectiveFontSize();
  Vector2 text(0, 0);
  if (ShowsText(content, imagePosition)) {
    auto lines = SplitLines(content.text);
    for (const auto& l : lines) text.x = std::max(text.x, TextWidth(l, size));
    text.y = lines.size() * lineHeight();
  } else if (!content.image && imagePosition != ImagePosition::ImageOnly) {
    text.y = lineHeight();  // an empty text still takes a line
  }
  Vector2 img = ImageSize(content, imagePosition);
  Vector2 inner;
  if (imagePosition == ImagePosition::ImageAbove) {
    inner = {std::max(text.x, img.x), text.y + img.y};
  } else {
    inner = {text.x + img.x, std::max(text.y, img.y)};
  }
  Vector2 out(inner.x + padding.horizontal(), inner.y + padding.vertical());
  // Fixed sizes replace the whole outer size, padding included; 0 means not fixed.
  if (fixedWidth > 0) out.x = fixedWidth;
  if (fixedHeight > 0) out.y = fixedHeight;
  return out;
}

// The width is the outer one, so padding, and an image on the left, come off before the text is
// wrapped.
float GUIStyle::CalcHeight(const GUIContent& content, float width) const {
  if (fixedHeight > 0) return fixedHeight;
  if (!wordWrap) return CalcSize(content).y;
  Vector2 img = ImageSize(content, imagePosition);
  float textWidth = width - padding.horizontal() - (imagePosition == ImagePosition::ImageLeft ? img.x : 0);
  float textHeight = 0;
  // The floor of 1 keeps the wrap width positive when padding or the image uses up all the room.
  if (ShowsText(content, imagePosition)) textHeight = Lines(content.text, std::max(1.0f, textWidth)).size() * lineHeight();
  else if (!content.image) textHeight = lineHeight();
  float inner = imagePosition == ImagePosition::ImageAbove ? textHeight + img.y : std::max(textHeight, img.y);
  return inner + padding.vertical();
}

// With characters 10 wide and horizontal padding of 8, a wrapped "hello big world" has a maximum
// of 158 and a minimum of 58, from "hello".
void GUIStyle::CalcMinMaxWidth(const GUIContent& content, float& minWidth, float& maxWidth) const {
  Vector2 s = CalcSize(content);
  maxWidth = s.x;
  minWidth = s.x;
  if (fixedWidth > 0 || !wordWrap) return;
  // Wrapped text may shrink to its longest word.
  float longest = 0;
  int size = effectiveFontSize();
  std::string word;
  // The added space ends the last word, so it is measured too.
  for (char c : content.text + " ") {
    if (c == ' ' || c == '\n') {
      longest = std::max(longest, TextWidth(word, size));
      word.clear();
    } else {
      word += c;
    }
  }
  Vector2 img = ImageSize(content, imagePosition);
  float imageWidth = imagePosition == ImagePosition::ImageLeft ? img.x : 0;
  // An image above the text may be wider than the longest word, hence the inner maximum. The cap
  // keeps minimum at or below maximum, even for ImageOnly, where the loop still measures text that
  // is not shown.
  minWidth = std::min(maxWidth, std::max(longest + imageWidth, img.x) + padding.horizontal());
}

}  // namespace engine
