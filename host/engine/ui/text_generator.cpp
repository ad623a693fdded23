/*
 * Lays out UTF-8 text and emits four vertices per character. MeshText decodes and caps the string,
 * Shape turns it into one Glyph per character while resolving tags, and Layout cuts the glyphs
 * into lines; Populate then picks a font size, drops lines that do not fit, aligns the rest and
 * writes vertices, characters and line records. The preferred-size methods run the same Shape and
 * Layout steps but only add up the results, leaving the cached mesh untouched. Glyph indices equal
 * character indices throughout, so no step may insert or remove a glyph.
 */
#include "host/engine/ui/text_generator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "host/engine/core/log.h"

namespace engine {

namespace {

constexpr char32_t kNoBreakSpace = 0xA0;
constexpr const char* kTextTooLong = "String too long for TextMeshGenerator. Cutting off characters.";

// One character after shaping. Markup and control glyphs keep a zero advance, so they stay in the
// array without moving the pen.
struct Glyph {
  char32_t c = 0;
  bool markup = false;   // part of a rich-text tag (degenerate quad)
  bool control = false;  // line break, tab, ... (degenerate quad)
  bool newline = false;
  bool space = false;
  bool cjk = false;
  float advance = 0;  // pixels
  float size = 0;     // pixels (height of the glyph cell)
  Color32 color;
};

// Consecutive lines share a boundary: the end of one is the start of the next, so together they
// cover the glyphs without gaps.
struct Line {
  int start = 0, end = 0;  // [start, end) glyph indices
  float width = 0;         // sum of advances
  float trimmedWidth = 0;  // without trailing spaces
  float maxSize = 0;
  float height = 0;
};

enum class TagKind { Bold, Italic, Size, Color, Material, Quad };

// An entry on the stack of open tags. The size is already in scaled pixels and is read only for
// Size entries, the color only for Color entries.
struct OpenTag {
  TagKind kind;
  float size = 0;
  Color32 color{};
};

OpenTag Tag(TagKind kind, float size = 0) {
  OpenTag t{kind};
  t.size = size;
  return t;
}

// Gives one byte per character, with non-ASCII turned into '?', so such characters cannot match a
// tag name. The range test also keeps the argument valid for std::tolower.
std::string Lower(std::u32string_view s) {
  std::string out;
  for (char32_t c : s) out.push_back(c < 0x80 ? static_cast<char>(std::tolower(static_cast<int>(c))) : '?');
  return out;
}

// Strips one matching pair of quotes and then requires the whole string to be a finite number:
// "12" in quotes gives 12, while 12px fails because parsing stops at the p.
std::optional<float> ParseNumber(std::string_view s) {
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) s = s.substr(1, s.size() - 2);
  if (s.empty()) return std::nullopt;
  std::string str(s);
  char* end = nullptr;
  float v = std::strtof(str.c_str(), &end);
  if (end != str.c_str() + str.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<Color32> ParseColor(std::string_view s) {
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) s = s.substr(1, s.size() - 2);
  if (!s.empty() && s[0] == '#') {
    s.remove_prefix(1);
    if (s.size() != 6 && s.size() != 8) return std::nullopt;
    // Alpha starts opaque, so six digits suffice: #ff8000 gives 255, 128, 0, 255.
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < s.size() / 2; ++i) {
      std::string part(s.substr(i * 2, 2));
      char* end = nullptr;
      v[i] = static_cast<unsigned>(std::strtoul(part.c_str(), &end, 16));
      // A pair that is not fully consumed, such as 1g, rejects the whole color.
      if (end != part.c_str() + 2) return std::nullopt;
    }
    return Color32(static_cast<uint8_t>(v[0]), static_cast<uint8_t>(v[1]), static_cast<uint8_t>(v[2]),
                   static_cast<uint8_t>(v[3]));
  }
  struct Named {
    const char* name;
    Color32 c;
  };
  static const Named kNames[] = {
      {"black", {0, 0, 0, 255}},       {"blue", {0, 0, 255, 255}},       {"green", {0, 128, 0, 255}},
      {"red", {255, 0, 0, 255}},       {"white", {255, 255, 255, 255}},  {"yellow", {255, 255, 0, 255}},
      {"cyan", {0, 255, 255, 255}},    {"aqua", {0, 255, 255, 255}},     {"magenta", {255, 0, 255, 255}},
      {"fuchsia", {255, 0, 255, 255}}, {"grey", {128, 128, 128, 255}},   {"gray", {128, 128, 128, 255}},
      {"orange", {255, 165, 0, 255}},  {"purple", {128, 0, 128, 255}},   {"brown", {165, 42, 42, 255}},
      {"lime", {0, 255, 0, 255}},      {"navy", {0, 0, 128, 255}},       {"olive", {128, 128, 0, 255}},
      {"teal", {0, 128, 128, 255}},    {"silver", {192, 192, 192, 255}}, {"maroon", {128, 0, 0, 255}},
      {"lightblue", {173, 216, 230, 255}}, {"darkblue", {0, 0, 160, 255}}};
  // The match is exact; names in capitals work only because Shape passes in a lowercased tag body.
  for (const auto& n : kNames)
    if (s == n.name) return n.c;
  return std::nullopt;
}

// Key/value attributes of a tag body such as `quad size=20 width=1.5 /`.
std::vector<std::pair<std::string, std::string>> Attributes(std::string_view body) {
  std::vector<std::pair<std::string, std::string>> out;
  size_t i = 0;
  while (i < body.size()) {
    while (i < body.size() && (body[i] == ' ' || body[i] == '/')) ++i;
    size_t keyStart = i;
    while (i < body.size() && body[i] != '=' && body[i] != ' ' && body[i] != '/') ++i;
    std::string key(body.substr(keyStart, i - keyStart));
    std::string value;
    if (i < body.size() && body[i] == '=') {
      ++i;
      // The value starts at the opening quote, so quotes stay in it and ParseNumber removes them.
      // An unquoted value ends at a space or at a slash that closes the body, so size=20/ yields
      // 20.
      size_t vs = i;
      if (i < body.size() && (body[i] == '"' || body[i] == '\'')) {
        char q = body[i++];
        while (i < body.size() && body[i] != q) ++i;
        if (i < body.size()) ++i;
      } else {
        while (i < body.size() && body[i] != ' ' && !(body[i] == '/' && i + 1 == body.size())) ++i;
      }
      value = std::string(body.substr(vs, i - vs));
    }
    if (!key.empty()) out.emplace_back(key, value);
  }
  return out;
}

struct Parsed {
  std::vector<Glyph> glyphs;
};

// Turns the text into glyphs, resolving rich-text markup.
std::vector<Glyph> Shape(const std::u32string& text, const TextGenerationSettings& s, int basePx, float sf) {
  // Sized once to the text, so glyph i stays character i whatever the markup does.
  std::vector<Glyph> glyphs(text.size());
  // Tags currently open, innermost last. The two lookups below search from the back, so a nested
  // size or color hides the outer one until it is closed.
  std::vector<OpenTag> stack;
  Color32 baseColor(s.color);
  auto currentSize = [&]() {
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
      if (it->kind == TagKind::Size) return it->size;
    return static_cast<float>(basePx);
  };
  auto currentColor = [&]() {
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
      if (it->kind == TagKind::Color) return it->color;
    return baseColor;
  };
  auto plain = [&](size_t i) {
    Glyph& g = glyphs[i];
    g.c = text[i];
    g.size = currentSize();
    g.color = currentColor();
    CharClass cls = Font::ClassOf(g.c);
    g.control = cls == CharClass::Control;
    g.newline = g.c == '\n';
    // U+00A0 advances like a space but joins its neighbours: no break, no trimming.
    g.space = cls == CharClass::Space && g.c != kNoBreakSpace;
    g.cjk = cls == CharClass::Cjk;
    // The advance is taken at a whole pixel size, while g.size keeps the value used for the quad's
    // height.
    g.advance = static_cast<float>(Font::Advance(g.c, static_cast<int>(std::lround(g.size))));
    if (g.control) g.advance = 0;
  };
  // The next '>' and '<' after a tag's start, kept between tags so that a text of many '<' and
  // no '>' is read once, not once per '<'.
  size_t nextClose = 0, nextOpenAfter = 0;
  // The cached position stays good until the scan passes it, because from only grows. The initial
  // 0 forces a first search, and npos is kept for good since nothing further on can match.
  auto nextOf = [&text](char32_t c, size_t from, size_t& cached) {
    if (cached != std::u32string::npos && cached < from) cached = text.find(c, from);
    return cached;
  };
  size_t i = 0;
  while (i < text.size()) {
    if (s.richText && text[i] == '<') {
      size_t close = nextOf(U'>', i + 1, nextClose);
      size_t nextOpen = nextOf(U'<', i + 1, nextOpenAfter);
      // A tag must close before another '<' appears. In a<b<i> the first '<' is therefore plain
      // text and <i> is still recognised.
      if (close != std::u32string::npos && (nextOpen == std::u32string::npos || nextOpen > close)) {
        std::string body = Lower(std::u32string_view(text).substr(i + 1, close - i - 1));
        std::string raw;  // same, case kept for values
        for (char32_t c : std::u32string_view(text).substr(i + 1, close - i - 1))
          raw.push_back(c < 0x80 ? static_cast<char>(c) : '?');
        bool ok = false;
        std::optional<OpenTag> push;
        std::optional<float> quadSize, quadWidth;
        if (!body.empty() && body[0] == '/') {
          std::string name = body.substr(1);
          std::optional<TagKind> kind;
          if (name == "b") kind = TagKind::Bold;
          else if (name == "i") kind = TagKind::Italic;
          else if (name == "size") kind = TagKind::Size;
          else if (name == "color") kind = TagKind::Color;
          else if (name == "material") kind = TagKind::Material;
          if (kind) {
            // Closes the nearest open tag of the same kind, even if it is not the innermost: after
            // <b><i></b> the italic entry remains open.
            for (auto it = stack.rbegin(); it != stack.rend(); ++it)
              if (it->kind == *kind) {
                // base() of a reverse iterator points one element past the one it denotes, so it
                // is advanced first to erase the matching entry.
                stack.erase(std::next(it).base());
                ok = true;
                break;
              }
          }
        } else if (body == "b") {
          // Bold, italic and material entries change neither size nor color; they are kept so that
          // their closing tags find something to close.
          push = Tag(TagKind::Bold);
        } else if (body == "i") {
          push = Tag(TagKind::Italic);
        } else if (body.rfind("size=", 0) == 0) {
          // Scaled and rounded to whole pixels: 10 at a scale of 1.25 is 12.5 and becomes 13. A
          // negative or unreadable size leaves the tag as plain text.
          if (auto v = ParseNumber(std::string_view(body).substr(5)); v && *v >= 0)
            push = Tag(TagKind::Size, std::round(*v * sf));
        } else if (body.rfind("color=", 0) == 0) {
          if (auto c = ParseColor(std::string_view(body).substr(6))) {
            OpenTag t = Tag(TagKind::Color);
            t.color = *c;
            push = t;
          }
        } else if (body.rfind("material=", 0) == 0) {
          if (ParseNumber(std::string_view(body).substr(9))) push = Tag(TagKind::Material);
        } else if (body.rfind("quad", 0) == 0 && (body.size() == 4 || body[4] == ' ' || body[4] == '/')) {
          ok = true;
          // The default height is the base size, not that of an enclosing size tag. One bad size
          // or width makes the whole tag plain text, while unknown attributes are ignored.
          float qs = static_cast<float>(basePx), qw = 1.0f;
          for (auto& [k, v] : Attributes(std::string_view(body).substr(4))) {
            auto n = ParseNumber(v);
            if (k == "size") {
              if (n && *n >= 0) qs = *n * sf;
              else ok = false;
            } else if (k == "width") {
              if (n && *n >= 0) qw = *n;
              else ok = false;
            }
          }
          if (ok) {
            quadSize = qs;
            quadWidth = qw;
          }
        }
        if (push) {
          stack.push_back(*push);
          ok = true;
        }
        if (ok) {
          // Read after the stack has changed, so the tag's own characters already carry the state
          // that follows it.
          Color32 col = currentColor();
          float size = currentSize();
          for (size_t k = i; k <= close; ++k) {
            Glyph& g = glyphs[k];
            g.c = text[k];
            g.markup = true;
            g.color = col;
            g.size = size;
          }
          // The '<' stands for the whole quad and becomes an ordinary glyph with an advance, so
          // Layout wraps it as one unit. With size=20 width=1.5 at a scale of 2 it is 40 high and
          // 60 wide.
          if (quadSize) {
            Glyph& g = glyphs[i];
            g.markup = false;
            g.size = *quadSize;
            g.advance = *quadSize * *quadWidth;
          }
          i = close + 1;
          continue;
        }
      }
    }
    // Also reached by a '<' whose tag was rejected. Only that one character is consumed, and the
    // scan goes on inside the would-be tag.
    plain(i);
    ++i;
  }
  return glyphs;
}

bool BreakBefore(const std::vector<Glyph>& g, int b) {
  // A line may start at glyph b.
  if (b <= 0) return false;
  // Looks past tags to the last real glyph, so in "a <b>c" the c may start a line because of the
  // space before the tag.
  int prev = b - 1;
  while (prev >= 0 && g[prev].markup) --prev;  // markup moves with what follows
  if (prev < 0) return false;
  return g[prev].space || g[prev].cjk || g[b].cjk;
}

// Greedy line breaking in one pass, followed by a second pass that measures the finished lines.
// The limit is in pixels, and infinity leaves only explicit line breaks.
std::vector<Line> Layout(const std::vector<Glyph>& g, float limit, float basePx) {
  std::vector<Line> lines;
  Line cur;
  cur.start = 0;
  float pen = 0;
  int lastBreak = -1;  // candidate start of the next line inside the current one
  auto finish = [&](int end) {
    cur.end = end;
    lines.push_back(cur);
    cur = Line{};
    cur.start = end;
    pen = 0;
    lastBreak = -1;
  };
  for (int i = 0; i < static_cast<int>(g.size()); ++i) {
    const Glyph& gl = g[i];
    // The line break character belongs to the line it ends, which keeps the index ranges
    // contiguous.
    if (gl.newline) {
      finish(i + 1);
      continue;
    }
    if (i > cur.start && BreakBefore(g, i)) {
      // Markup just before this glyph goes with it.
      int b = i;
      while (b - 1 > cur.start && g[b - 1].markup) --b;
      lastBreak = b;
    }
    // Spaces never start a wrap; they hang past the limit and are left out of trimmedWidth below.
    if (gl.advance > 0 && !gl.space && pen + gl.advance > limit) {
      // A glyph wider than the limit still goes on a line that has no advance yet; breaking there
      // would only produce an empty line.
      bool hasVisible = false;
      for (int k = cur.start; k < i; ++k)
        if (g[k].advance > 0) hasVisible = true;
      if (hasVisible) {
        // With no break point on this line the word is cut right before glyph i, and tags directly
        // in front of it move along.
        int b = lastBreak > cur.start ? lastBreak : i;
        if (b == i)
          while (b - 1 > cur.start && g[b - 1].markup) --b;
        finish(b);
        // Glyphs between the break and i were measured on the old line, so the new pen must
        // include them. With a limit of 50 and 10-pixel glyphs, "abc defg" overflows at e: the
        // line ends at index 4 and the pen restarts at 10 for the d.
        for (int k = b; k < i; ++k) pen += g[k].advance;
      }
    }
    pen += gl.advance;
  }
  // Runs unconditionally, so even empty text yields one line.
  finish(static_cast<int>(g.size()));
  // A text that ends with a line break has an empty last line, like any other break.
  for (auto& l : lines) {
    l.width = 0;
    l.maxSize = 0;
    for (int k = l.start; k < l.end; ++k) {
      l.width += g[k].advance;
      if (!g[k].markup && !g[k].control) l.maxSize = std::max(l.maxSize, g[k].size);
    }
    l.trimmedWidth = l.width;
    // Steps over markup and control glyphs as well, so a space in front of a line break or closing
    // tag is still trimmed.
    for (int k = l.end - 1; k >= l.start; --k) {
      if (g[k].space) l.trimmedWidth -= g[k].advance;
      else if (!g[k].markup && !g[k].control) break;
    }
    if (l.maxSize <= 0) {
      // Empty line: the size in effect at its start.
      l.maxSize = l.start < static_cast<int>(g.size()) ? g[l.start].size : basePx;
      // A size tag of 0 can leave no usable size here either, and the line then takes the base
      // size.
      if (l.maxSize <= 0) l.maxSize = basePx;
    }
    l.height = Font::LineHeight(static_cast<int>(std::lround(l.maxSize)));
  }
  return lines;
}

float Pitch(const Line& l, float spacing) { return l.height * spacing; }

// Never returns less than one pixel, so a font size of 0 still produces a layout.
int PixelSize(int fontSize, float sf) {
  int px = static_cast<int>(std::lround(static_cast<float>(fontSize) * sf));
  return px < 1 ? 1 : px;
}

float SanitizeScale(float sf) { return (std::isfinite(sf) && sf > 0) ? sf : 1.0f; }

// Negative, NaN and infinite extents all become 0. Unlimited width therefore has to come from the
// Overflow mode, not from an infinite extent.
float Finite(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }

// The characters a mesh can hold: a mesh takes 65535 vertices (four a character), and the rest of
// a longer text is cut off, as the engine does, so a layout costs at most that in every wrap,
// overflow and spacing mode.
std::u32string MeshText(std::string_view textView, bool logCut) {
  std::u32string text = DecodeUtf8(textView);
  // The limit counts decoded characters, not bytes. Measuring calls pass false for logCut, so a
  // long text is reported only when its mesh is generated.
  if (text.size() > TextGenerator::kMaxMeshCharacters) {
    if (logCut) Debug::LogError(kTextTooLong);
    text.resize(TextGenerator::kMaxMeshCharacters);
  }
  return text;
}

}  // namespace

bool TextGenerator::Populate(std::string_view textView, const TextGenerationSettings& settings) {
  // The settings hold only a pointer to the font, so a change inside the font goes unnoticed here;
  // callers must use Invalidate() for that.
  if (valid_ && lastText_ == textView && lastSettings_ == settings) return true;
  valid_ = true;
  lastText_ = std::string(textView);
  lastSettings_ = settings;
  verts_.clear();
  characters_.clear();
  lines_.clear();
  characterCountVisible_ = 0;

  const float sf = SanitizeScale(settings.scaleFactor);
  const float spacing = std::isfinite(settings.lineSpacing) ? settings.lineSpacing : 1.0f;
  const float extW = Finite(settings.generationExtents.x) * sf, extH = Finite(settings.generationExtents.y) * sf;
  const bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap;
  const float limit = wrap ? extW : std::numeric_limits<float>::infinity();
  const std::u32string text = MeshText(textView, true);

  int fontSize = settings.fontSize;
  std::vector<Glyph> glyphs;
  std::vector<Line> lines;
  // Each candidate size needs a full reshape, since advances, and with them the line breaks,
  // depend on the base size.
  auto run = [&](int size) {
    glyphs = Shape(text, settings, PixelSize(size, sf), sf);
    lines = Layout(glyphs, limit, static_cast<float>(PixelSize(size, sf)));
  };
  if (settings.resizeTextForBestFit) {
    // The maximum is raised to at least 1 first, because std::clamp requires its lower bound not
    // to exceed the upper. A minimum of 50 with a maximum of 40 ends up as 40.
    int hi = std::max(settings.resizeTextMaxSize, 1), lo = std::clamp(settings.resizeTextMinSize, 1, hi);
    fontSize = lo;
    // Goes from large to small, so the first size that fits is the largest. If none fits, fontSize
    // keeps the minimum set above. The cost is one complete layout per size tried.
    for (int size = hi; size >= lo; --size) {
      run(size);
      float h = 0, w = 0;
      for (auto& l : lines) {
        h += Pitch(l, spacing);
        w = std::max(w, l.trimmedWidth);
      }
      // The small tolerance keeps float rounding from rejecting a line that exactly fills the
      // rect.
      bool fitsW = !wrap || w <= extW + 0.001f;
      bool fitsH = settings.verticalOverflow == VerticalWrapMode::Overflow || h <= extH + 0.001f;
      if (fitsW && fitsH) {
        fontSize = size;
        break;
      }
    }
    run(fontSize);
    fontSizeUsedForBestFit_ = fontSize;
  } else {
    run(fontSize);
    fontSizeUsedForBestFit_ = fontSize;
  }

  // Visible lines.
  size_t visible = lines.size();
  // Only whole lines are kept, counted from the first: with a pitch of 16 and a height of 40 the
  // sums are 16, 32 and 48, so two lines remain.
  if (settings.verticalOverflow == VerticalWrapMode::Truncate && !settings.generateOutOfBounds) {
    float h = 0;
    visible = 0;
    for (auto& l : lines) {
      h += Pitch(l, spacing);
      if (h > extH + 0.001f) break;
      ++visible;
    }
  }
  // Adds up the visible lines only, so middle and lower alignment place what is actually shown.
  float blockH = 0;
  for (size_t k = 0; k < visible; ++k) blockH += Pitch(lines[k], spacing);

  // The pivot is the origin of the output: a 200-pixel width with pivot 0.5 puts the left edge at
  // -100.
  const float x0 = -settings.pivot.x * extW, y0 = -settings.pivot.y * extH;
  rectExtents_ = Rect(x0, y0, extW, extH);
  int anchor = static_cast<int>(settings.textAnchor);
  if (anchor < 0 || anchor > 8) anchor = 0;
  const int hAlign = anchor % 3, vAlign = anchor / 3;
  // Y grows upward. Lower alignment starts one block height above the bottom edge, and the loop
  // then steps down line by line.
  float top = vAlign == 0 ? y0 + extH : vAlign == 1 ? y0 + (extH + blockH) / 2 : y0 + blockH;

  for (size_t k = 0; k < visible; ++k) {
    const Line& l = lines[k];
    // Uses the trimmed width so that trailing spaces do not push centered or right-aligned text to
    // the left.
    float x = hAlign == 0 ? x0 : hAlign == 1 ? x0 + (extW - l.trimmedWidth) / 2 : x0 + extW - l.trimmedWidth;
    if (!wrap && extW == 0 && hAlign != 0) x = hAlign == 1 ? x0 - l.trimmedWidth / 2 : x0 - l.trimmedWidth;
    // Glyphs of different sizes on a line share this bottom edge, so a 10-pixel glyph next to a
    // 20-pixel one reaches half as high.
    const float bottom = top - l.maxSize;
    UILineInfo info;
    info.startCharIdx = l.start;
    info.height = static_cast<int>(l.height);
    info.topY = top;
    info.leading = l.height - l.maxSize;
    lines_.push_back(info);
    for (int i = l.start; i < l.end; ++i) {
      const Glyph& g = glyphs[static_cast<size_t>(i)];
      UIVertex v = UIVertex::simpleVert();
      v.color = g.color;
      characters_.push_back(UICharInfo{Vector2(x, top), g.advance});
      // All four vertices coincide and draw nothing, but they must be emitted or the vertex
      // indices of later characters would shift.
      if (g.markup || g.control) {
        v.position = Vector3(x, bottom, 0);
        for (int c = 0; c < 4; ++c) verts_.push_back(v);
      } else {
        float x1 = x + g.advance, y1 = bottom + g.size;
        const Vector3 corners[4] = {{x, y1, 0}, {x1, y1, 0}, {x1, bottom, 0}, {x, bottom, 0}};
        const Vector2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        for (int c = 0; c < 4; ++c) {
          v.position = corners[c];
          v.uv0 = uvs[c];
          verts_.push_back(v);
        }
      }
      x += g.advance;
      // Counts markup and control characters too; only characters on truncated lines are left out.
      ++characterCountVisible_;
    }
    top -= Pitch(l, spacing);
  }
  return true;
}

// Measures at the plain font size with best fit off. It compares full widths rather than trimmed
// ones, so trailing spaces count here although Populate ignores them when aligning.
float TextGenerator::GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings) {
  TextGenerationSettings s = settings;
  s.horizontalOverflow = HorizontalWrapMode::Overflow;
  s.verticalOverflow = VerticalWrapMode::Overflow;
  s.resizeTextForBestFit = false;
  const float sf = SanitizeScale(s.scaleFactor);
  std::vector<Glyph> glyphs = Shape(MeshText(text, false), s, PixelSize(s.fontSize, sf), sf);
  std::vector<Line> lines =
      Layout(glyphs, std::numeric_limits<float>::infinity(), static_cast<float>(PixelSize(s.fontSize, sf)));
  float w = 0;
  for (auto& l : lines) w = std::max(w, l.width);
  return w;
}

// Wraps at the width in the settings and ignores their height. Empty text still returns the pitch
// of one line, because Layout gives it one.
float TextGenerator::GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings) {
  TextGenerationSettings s = settings;
  s.verticalOverflow = VerticalWrapMode::Overflow;
  s.resizeTextForBestFit = false;
  const float sf = SanitizeScale(s.scaleFactor);
  const float spacing = std::isfinite(s.lineSpacing) ? s.lineSpacing : 1.0f;
  const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
  const float limit = wrap ? Finite(s.generationExtents.x) * sf : std::numeric_limits<float>::infinity();
  std::vector<Glyph> glyphs = Shape(MeshText(text, false), s, PixelSize(s.fontSize, sf), sf);
  std::vector<Line> lines = Layout(glyphs, limit, static_cast<float>(PixelSize(s.fontSize, sf)));
  float h = 0;
  for (auto& l : lines) h += Pitch(l, spacing);
  return h;
}

}  // namespace engine
