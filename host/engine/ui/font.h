#pragma once
// Font with a deterministic built-in metric model (nothing is rasterised).
//
// Advances are whole units, fixed per character class and scaled by the font size:
//   space (U+0020 and the no-break U+00A0) 0.3, narrow ASCII ("fijlrtI!|.,:;'`()[]{}") 0.3,
//   wide ASCII ("mwMW@%") 0.9, other ASCII uppercase 0.7, other printable ASCII 0.55,
//   CJK / full-width / emoji 1.0, other characters 0.6 (each rounded to the nearest integer,
//   at least 1 for a printable character); control characters (line breaks, tabs) and the
//   zero-width format characters (U+200B..U+200F, U+2060..U+2064, U+FEFF) advance 0.
// Line height is round(1.15 × size); a glyph's box is the advance wide (less one unit of
// right bearing for glyphs more than one unit wide) and `size` high; spaces have an empty box.
// Bold and italic do not change the metrics.

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/engine/core/object.h"

namespace engine {

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

struct CharacterInfo {
  int index = 0;  // the character (a Unicode code point)
  int size = 0;   // requested font size
  FontStyle style = FontStyle::Normal;
  int advance = 0;
  int glyphWidth = 0;
  int glyphHeight = 0;
  int minX = 0, maxX = 0, minY = 0, maxY = 0;
  int bearing() const { return minX; }
};

// Character classes of the metric model.
enum class CharClass { Control, Space, Narrow, Wide, Upper, Ascii, Cjk, Other };

class Font : public Object {
 public:
  explicit Font(std::string name = "Arial");

  // The built-in font ("Arial"), shared by every text that gets no font of its own.
  static Font* GetDefault();
  // The model's metrics (independent of the font instance).
  static CharClass ClassOf(char32_t c);
  static int Advance(char32_t c, int size);
  static float LineHeight(int size);

  bool dynamic() const { return true; }
  int fontSize() const { return 0; }  // dynamic font: any size
  float lineHeight() const { return LineHeight(16); }

  // Puts the characters (UTF-8) into the font's texture at that size and style. Characters new
  // to the texture make the texture "rebuild": the textureRebuilt listeners are told after.
  void RequestCharactersInTexture(std::string_view characters, int size = 0,
                                  FontStyle style = FontStyle::Normal);
  // Glyph information of a requested character; false (and info untouched) when the character
  // has not been requested at that size and style. Size 0 means the default size 16.
  bool GetCharacterInfo(char32_t ch, CharacterInfo& info, int size = 0,
                        FontStyle style = FontStyle::Normal) const;
  bool HasCharacter(char32_t ch) const { return ch != 0; }
  // Metrics without a texture request (what the text generator uses).
  static CharacterInfo Metrics(char32_t ch, int size, FontStyle style = FontStyle::Normal);

  // Texture-rebuilt notification (font, instance-wide and global listeners).
  int AddTextureRebuiltListener(std::function<void(Font*)> listener);
  void RemoveTextureRebuiltListener(int id);

 protected:
  bool isAsset() const override { return true; }

 private:
  struct Key {
    char32_t ch;
    int size;
    int style;
    auto operator<=>(const Key&) const = default;
  };
  std::set<Key> texture_;
  std::vector<std::pair<int, std::function<void(Font*)>>> rebuiltListeners_;
  int nextListener_ = 0;
};

// UTF-8 helpers shared by the text code. Characters are read as utf8::Next reads them: a
// well-formed sequence is one character, and every byte that starts no complete sequence (a
// stray continuation byte, a truncated sequence's lead) is one character of its own, decoded as
// U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);
// Number of characters as DecodeUtf8 reads them (the unit the text generator counts in).
int Utf8Length(std::string_view text);

}  // namespace engine
