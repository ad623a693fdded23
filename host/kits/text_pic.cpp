/*
 * Shows text containing link tags and reports clicks on the links. setText splits the raw string
 * into visible text, which goes to the base Text, and link ranges kept in hrefs_. OnPopulateMesh
 * turns each range into boxes in local units while it builds the glyph quads, and OnPointerClick
 * tests the pointer against those boxes. Ranges count characters of the visible text, so both must
 * come from the same parse.
 */
#include "host/kits/text_pic.h"

#include <algorithm>

#include "host/engine/core/type_registry.h"
#include "host/engine/ui/font.h"
#include "host/engine/ui/rect_transform.h"

namespace kits {

ENGINE_REGISTER_COMPONENT(TextPic, "TextPic", engine::Text) {}

namespace {

// The text without its link tags, and links whose start and end (exclusive) count characters in
// that text.
struct Parsed {
  std::string shown;
  std::vector<TextPic::HrefInfo> links;
};

// An opening link tag at `pos`: its value and the index after '>'; false when it is not one.
bool OpenTag(std::string_view s, std::size_t pos, std::string& value, std::size_t& after) {
  constexpr std::string_view kOpen = "<a href=";
  // The match is exact, so other letter case or extra spaces leave the tag as plain text.
  if (s.compare(pos, kOpen.size(), kOpen) != 0) return false;
  std::size_t i = pos + kOpen.size();
  if (i < s.size() && (s[i] == '"' || s[i] == '\'')) {
    char q = s[i];
    std::size_t close = s.find(q, i + 1);
    // The closing quote must be the same kind and directly followed by '>', so a tag with further
    // attributes is not a link.
    if (close == std::string_view::npos || close + 1 >= s.size() || s[close + 1] != '>') return false;
    value = std::string(s.substr(i + 1, close - i - 1));
    after = close + 2;
  } else {
    std::size_t close = s.find('>', i);
    if (close == std::string_view::npos) return false;
    value = std::string(s.substr(i, close - i));
    if (value.find_first_of(" <\"'") != std::string::npos) return false;
    after = close + 1;
  }
  // An empty target is no link, so such a tag stays visible as typed.
  return !value.empty();
}

// "Go <a href=shop>here</a>!" gives "Go here!" with one link to shop covering characters 3 to 7.
// Tags that do not parse are copied as they stand.
Parsed Parse(std::string_view raw) {
  constexpr std::string_view kClose = "</a>";
  Parsed p;
  std::size_t i = 0;
  while (i < raw.size()) {
    std::string value;
    std::size_t after = 0;
    if (raw[i] == '<' && OpenTag(raw, i, value, after)) {
      std::size_t close = raw.find(kClose, after);
      // Without a closing tag the '<' falls through to the plain copy. The first closing tag ends
      // the link, so an opening tag nested inside stays visible.
      if (close != std::string_view::npos) {
        TextPic::HrefInfo link;
        link.href = std::move(value);
        link.start = engine::Utf8Length(p.shown);  // characters as the text generator reads them
        p.shown.append(raw.substr(after, close - after));
        link.end = engine::Utf8Length(p.shown);
        p.links.push_back(std::move(link));
        i = close + kClose.size();
        continue;
      }
    }
    // Copying byte by byte keeps UTF-8 intact, since '<' never occurs inside a multi-byte
    // sequence.
    p.shown.push_back(raw[i]);
    ++i;
  }
  return p;
}

}  // namespace

void TextPic::setText(std::string_view value) {
  // Compared with the raw markup, because text_ holds the stripped form.
  if (value == raw_) return;
  raw_ = std::string(value);
  Parsed p = Parse(raw_);
  hrefs_ = std::move(p.links);
  if (p.shown == text_)
    return;
  Text::setText(p.shown);
}

// Measures the stripped text, so tags add no width; the division turns pixels into layout units.
float TextPic::preferredWidth() const {
  engine::TextGenerationSettings s = GetGenerationSettings(engine::Vector2());
  return cachedTextGeneratorForLayout().GetPreferredWidth(text_, s) / pixelsPerUnit();
}

float TextPic::preferredHeight() const {
  // Height depends on where lines wrap, so the current width is needed; without a rect transform
  // it counts as 0.
  float w = rectTransform() ? rectTransform()->rect().width : 0.0f;
  engine::TextGenerationSettings s = GetGenerationSettings(engine::Vector2(w, 0));
  return cachedTextGeneratorForLayout().GetPreferredHeight(text_, s) / pixelsPerUnit();
}

void TextPic::OnPopulateMesh(engine::VertexHelper& vh) {
  vh.Clear();
  // Cleared before the font check, so a text that lost its font keeps no clickable boxes.
  for (HrefInfo& h : hrefs_) h.boxes.clear();
  if (!font()) return;
  // Raised only after the early return above, which would otherwise leave it set; the last line
  // lowers it.
  disableFontTextureRebuiltCallback_ = true;
  engine::TextGenerator& gen = AddGlyphQuads(vh, text_);
  const auto& verts = gen.verts();
  const float unitsPerPixel = 1.0f / pixelsPerUnit();
  // Link boxes: the union of the link's character quads on each line.
  const auto& lines = gen.lines();
  auto lineOf = [&lines](int c) {
    int line = 0;
    for (int l = 0; l < static_cast<int>(lines.size()); ++l)
      if (lines[static_cast<std::size_t>(l)].startCharIdx <= c) line = l;
    return line;
  };
  // Four vertices per character. The generator may yield fewer quads than the link has characters,
  // so the loop below stops at this count.
  const int chars = static_cast<int>(verts.size() / 4);
  for (HrefInfo& h : hrefs_) {
    int currentLine = -1;
    for (int c = h.start; c < h.end && c < chars; ++c) {
      const auto* v = &verts[static_cast<std::size_t>(c) * 4];
      float xMin = std::min({v[0].position.x, v[1].position.x, v[2].position.x, v[3].position.x}) * unitsPerPixel;
      float xMax = std::max({v[0].position.x, v[1].position.x, v[2].position.x, v[3].position.x}) * unitsPerPixel;
      float yMin = std::min({v[0].position.y, v[1].position.y, v[2].position.y, v[3].position.y}) * unitsPerPixel;
      float yMax = std::max({v[0].position.y, v[1].position.y, v[2].position.y, v[3].position.y}) * unitsPerPixel;
      if (xMax <= xMin || yMax <= yMin) continue;  // markup, breaks: no area
      int line = lineOf(c);
      // A link that wraps gets one box per line, so the empty space beside its lines is not
      // clickable.
      if (line != currentLine || h.boxes.empty()) {
        h.boxes.push_back(engine::Rect::MinMaxRect(xMin, yMin, xMax, yMax));
        currentLine = line;
        continue;
      }
      engine::Rect& b = h.boxes.back();
      b = engine::Rect::MinMaxRect(std::min(b.xMin(), xMin), std::min(b.yMin(), yMin), std::max(b.xMax(), xMax),
                                   std::max(b.yMax(), yMax));
    }
  }
  disableFontTextureRebuiltCallback_ = false;
}

void TextPic::OnPointerClick(engine::PointerEventData& eventData) {
  engine::Vector2 local;
  engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform(), eventData.position,
                                                                    eventData.pressEventCamera(), local);
  for (const HrefInfo& h : hrefs_)
    for (const engine::Rect& b : h.boxes)
      if (local.x >= b.xMin() && local.x <= b.xMax() && local.y >= b.yMin() && local.y <= b.yMax()) {
        std::string href = h.href;  // a listener may change the text
        onHrefClick_.Invoke(href);
        // Leaving at once matters: the listener may have replaced hrefs_, which these loops are
        // iterating.
        return;
      }
}

}  // namespace kits
