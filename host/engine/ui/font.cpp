/*
 * Computes text metrics from a fixed set of character classes, so widths depend only on the code
 * point and the size. ClassOf sorts a code point into a class, Advance turns class and size into a
 * width, and Metrics builds the glyph box around that width. Requested characters are kept per
 * font in texture_, which decides what GetCharacterInfo will answer and when listeners run; the
 * static metric functions ignore it. The functions at the end convert between UTF-8 and code
 * points.
 */
#include "host/engine/ui/font.h"

#include <cmath>

#include "host/engine/core/utf8.h"

namespace engine {

namespace {
constexpr std::string_view kNarrow = "fijlrtI!|.,:;'`()[]{}";
constexpr std::string_view kWide = "mwMW@%";
constexpr int kDefaultSize = 16;

// The gap between 0xFF60 and 0xFFE0 leaves the half-width forms to Other, so they advance 0.6 of
// the size instead of the full size.
bool IsCjk(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1FAFF) || (c >= 0x20000 && c <= 0x3FFFD);
}
}  // namespace

Font::Font(std::string name) : Object(std::move(name)) {}

Font* Font::GetDefault() {
  static Font* font = new Font("Arial");  // lives for the whole run
  return font;
}

CharClass Font::ClassOf(char32_t c) {
  if (c < 0x20 || c == 0x7F) return CharClass::Control;
  // Zero-width format characters (spaces, joiners, marks, the byte-order mark) take no room.
  if ((c >= 0x200B && c <= 0x200F) || (c >= 0x2060 && c <= 0x2064) || c == 0xFEFF) return CharClass::Control;
  if (c == ' ' || c == 0xA0) return CharClass::Space;
  // The cast to char is exact only below 0x80, so the table lookups stay inside this branch. They
  // run before the A to Z test because the tables hold capitals too: 'I' is Narrow, 'M' and 'W'
  // are Wide.
  if (c < 0x80) {
    if (kNarrow.find(static_cast<char>(c)) != std::string_view::npos) return CharClass::Narrow;
    if (kWide.find(static_cast<char>(c)) != std::string_view::npos) return CharClass::Wide;
    if (c >= 'A' && c <= 'Z') return CharClass::Upper;
    return CharClass::Ascii;
  }
  if (IsCjk(c)) return CharClass::Cjk;
  return CharClass::Other;
}

int Font::Advance(char32_t c, int size) {
  if (size <= 0) size = kDefaultSize;
  float factor = 0;
  switch (ClassOf(c)) {
    case CharClass::Control: return 0;
    case CharClass::Space: factor = 0.3f; break;
    case CharClass::Narrow: factor = 0.3f; break;
    case CharClass::Wide: factor = 0.9f; break;
    case CharClass::Upper: factor = 0.7f; break;
    case CharClass::Ascii: factor = 0.55f; break;
    case CharClass::Cjk: factor = 1.0f; break;
    case CharClass::Other: factor = 0.6f; break;
  }
  // At size 16 'A' gives 0.7 × 16 = 11.2, so 11. At size 1 a space gives 0.3, which rounds to 0
  // and is raised to 1.
  int a = static_cast<int>(std::lround(factor * static_cast<float>(size)));
  return a < 1 ? 1 : a;
}

float Font::LineHeight(int size) {
  if (size <= 0) size = kDefaultSize;
  return static_cast<float>(std::lround(1.15f * static_cast<float>(size)));
}

CharacterInfo Font::Metrics(char32_t ch, int size, FontStyle style) {
  if (size <= 0) size = kDefaultSize;
  CharacterInfo info;
  info.index = static_cast<int>(ch);
  info.size = size;
  info.style = style;
  info.advance = Advance(ch, size);
  CharClass cls = ClassOf(ch);
  if (cls != CharClass::Control && cls != CharClass::Space) {
    info.glyphWidth = info.advance > 1 ? info.advance - 1 : info.advance;
    info.glyphHeight = size;
    info.minX = 0;
    info.maxX = info.glyphWidth;
    // The box reaches a fifth of the size below the baseline: at size 16 minY is -3 and maxY is
    // 13.
    info.minY = -static_cast<int>(std::lround(0.2f * size));
    info.maxY = info.minY + size;
  }
  return info;
}

void Font::RequestCharactersInTexture(std::string_view characters, int size, FontStyle style) {
  // The size is settled before the key is built, so requests for size 0 and size 16 share one
  // entry.
  if (size <= 0) size = kDefaultSize;
  bool added = false;
  for (char32_t c : DecodeUtf8(characters))
    added |= texture_.insert(Key{c, size, static_cast<int>(style)}).second;
  if (!added) return;
  // Iterating over a copy lets a listener add or remove listeners; one removed during the round is
  // still called in it.
  auto listeners = rebuiltListeners_;
  for (auto& [id, fn] : listeners) fn(this);
}

bool Font::GetCharacterInfo(char32_t ch, CharacterInfo& info, int size, FontStyle style) const {
  if (size <= 0) size = kDefaultSize;
  if (!texture_.count(Key{ch, size, static_cast<int>(style)})) return false;
  info = Metrics(ch, size, style);
  return true;
}

int Font::AddTextureRebuiltListener(std::function<void(Font*)> listener) {
  rebuiltListeners_.emplace_back(++nextListener_, std::move(listener));
  return nextListener_;
}

void Font::RemoveTextureRebuiltListener(int id) {
  for (auto it = rebuiltListeners_.begin(); it != rebuiltListeners_.end(); ++it)
    if (it->first == id) {
      rebuiltListeners_.erase(it);
      return;
    }
}

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  // There is no increment here: utf8::Next moves i past the bytes it read.
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t start = i;
    const char32_t cp = utf8::Next(s, i);
    // A byte that starts no complete sequence is a character of its own, drawn as U+FFFD.
    out.push_back(i - start == 1 && cp >= 0x80 ? char32_t{0xFFFD} : cp);
  }
  return out;
}

// The lead byte carries the length mark and the top bits, each following byte six more: U+00E9
// becomes 0xC3 0xA9.
std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

int Utf8Length(std::string_view text) {
  int n = 0;
  for (std::size_t i = 0; i < text.size(); ++n) utf8::Next(text, i);
  return n;
}

}  // namespace engine
