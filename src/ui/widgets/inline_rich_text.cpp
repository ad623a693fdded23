/*
 * Turns raw text with bracketed tags into display text that the text generator can draw, and keeps
 * records of the sprites and links in it. ParseTags writes quad markup for sprites and link markup
 * for links, and works out which vertices belong to each. When the mesh is built, those indices
 * pick the sprite corners and link boxes out of the glyph vertices; the corners go to the sprite
 * manager sheet by sheet, and the boxes serve underlines and clicks. Records come from shared
 * pools and are given back at the next parse or when the text goes away.
 */
#include "src/ui/widgets/inline_rich_text.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <limits>
#include <optional>

#include "host/engine/core/game_object.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/core/utf8.h"
#include "host/engine/ui/rect_transform.h"
#include "host/engine/ui/text_generator.h"
#include "src/ui/widgets/rich_text_names.h"
#include "src/ui/widgets/rich_text_sprite_manager.h"
#include "src/ui/widgets/rich_text_transform.h"
#include "src/ui/widgets/stack_pool.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(InlineRichText, "InlineRichText", engine::Text) {}

namespace {

// One match of the tag pattern: [g1#g2] or [g1#g2#g3].
struct TagMatch {
  std::size_t start = 0, end = 0;
  std::string_view group1, group2, group3;
};

// Reads one tag that must start at i, such as [0#smile] or [-7#rules#page]. The name may not be
// empty, the third group may. On failure m can be half filled, so it counts only after a true
// result.
bool MatchAt(std::string_view s, std::size_t i, TagMatch& m) {
  using namespace richtext;
  if (s[i] != kTagOpen) return false;
  std::size_t j = i + 1;
  while (j < s.size() && s[j] != kTagOpen && s[j] != kTagClose && s[j] != kTagSeparator) ++j;
  if (j >= s.size() || s[j] != kTagSeparator) return false;
  m.group1 = s.substr(i + 1, j - i - 1);
  std::size_t nameStart = ++j;
  while (j < s.size() && s[j] != kTagSeparator && s[j] != kTagClose) ++j;
  if (j >= s.size() || j == nameStart) return false;
  m.group2 = s.substr(nameStart, j - nameStart);
  m.group3 = {};
  if (s[j] == kTagSeparator) {
    std::size_t argStart = ++j;
    while (j < s.size() && s[j] != kTagClose) ++j;
    if (j >= s.size()) return false;
    m.group3 = s.substr(argStart, j - argStart);
  }
  m.start = i;
  m.end = j + 1;
  return true;
}

// A failed start moves on to the next opening character, not past the text already looked at, so
// [x[0#smile] still yields the inner tag.
bool FindTag(std::string_view s, std::size_t from, TagMatch& m) {
  for (std::size_t i = s.find(richtext::kTagOpen, from); i != std::string_view::npos;
       i = s.find(richtext::kTagOpen, i + 1))
    if (MatchAt(s, i, m)) return true;
  return false;
}

bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Group 1 as a sheet id: empty or the marker is 0, otherwise a decimal integer with an optional
// sign and white space around it; nothing when it is none of these.
std::optional<int> SheetNumber(std::string_view g) {
  if (g.empty() || g == richtext::kDefaultSheetMarker) return 0;
  while (!g.empty() && IsWhite(g.front())) g.remove_prefix(1);
  while (!g.empty() && IsWhite(g.back())) g.remove_suffix(1);
  bool negative = false;
  if (!g.empty() && (g.front() == '+' || g.front() == '-')) {
    negative = g.front() == '-';
    g.remove_prefix(1);
  }
  if (g.empty() || !std::all_of(g.begin(), g.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  std::int64_t v = 0;
  for (char c : g) {
    v = v * 10 + (c - '0');
    // Checked after each digit, so v cannot overflow however long the text is. It lets 2147483648
    // through because -2147483648 is a valid int; the range check below rejects the positive one.
    if (v > static_cast<std::int64_t>(INT_MAX) + 1) return std::nullopt;
  }
  if (negative) v = -v;
  if (v < INT_MIN || v > INT_MAX) return std::nullopt;
  return static_cast<int>(v);
}

std::string Number(float v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace

InlineRichText::InlineRichText() = default;

InlineRichText::~InlineRichText() { ReleaseRecords(); }

// Gives the borrowed records back and empties the lists, so a second call, as from OnDestroy and
// then the destructor, releases nothing twice.
void InlineRichText::ReleaseRecords() {
  for (RichTextSpriteTag* tag : spriteTags_) ObjectRecycler<RichTextSpriteTag>::Release(tag);
  spriteTags_.clear();
  for (RichTextLink* link : links_) ObjectRecycler<RichTextLink>::Release(link);
  links_.clear();
}

void InlineRichText::Append(std::string_view piece) { builder_.append(piece); }

// Notes a byte position in the display text; the vertex number is worked out later. slot points
// into a record, so marks must be resolved before the records are released.
void InlineRichText::Mark(int* slot, int minus) { marks_.push_back({builder_.size(), slot, minus}); }

void InlineRichText::ResolveMarks() {
  // Character i of the display text owns vertices 4i to 4i + 3, characters counted the way the
  // text generator reads them (every invalid byte is one character), over the whole text.
  std::size_t at = 0;
  // Marks are added while builder_ only grows, so one forward pass serves them all. Three
  // characters before a quad give vertex 12; a link that ends before character 10 gets 39 as its
  // last vertex.
  int chars = 0;
  for (const PendingMark& m : marks_) {
    while (at < m.byte) {
      engine::utf8::Next(builder_, at);
      ++chars;
    }
    *m.slot = 4 * chars - m.minus;
  }
  marks_.clear();
}

// Builds the display text and a new set of records from the raw text. The earlier records go back
// to the pool first, so no pointer to them may be held across this call.
std::string InlineRichText::ParseTags(std::string_view raw) {
  ++parseCount_;
  ReleaseRecords();
  if (raw.empty()) return {};
  builder_.clear();
  marks_.clear();
  RichTextSpriteManager* manager = spriteManager_.get();
  // Start of the raw text not yet copied. A tag kept as written does not move it, so the tag is
  // copied along with the text around it.
  std::size_t copied = 0;
  TagMatch m;
  for (std::size_t from = 0; FindTag(raw, from, m); from = m.end) {
    std::optional<int> n = SheetNumber(m.group1);
    if (!n) continue;  // kept as written
    // A negative sheet number means a link: [-7#rules#page] gets id 7, shows the word rules and
    // carries the argument page. INT_MIN has no positive counterpart and is left as text.
    if (*n < 0) {
      if (*n == INT_MIN) continue;
      Append(raw.substr(copied, m.start - copied));
      Append(richtext::kLinkOpen);
      RichTextLink* link = ObjectRecycler<RichTextLink>::Get();
      Mark(&link->firstVertex, 0);  // 4 x the first visible character
      Append(richtext::kLinkPrefix);
      Append(m.group2);
      Append(richtext::kLinkSuffix);
      Mark(&link->lastVertex, 1);  // 4 x the character past the last one, minus 1
      Append(richtext::kLinkClose);
      link->id = -*n;
      link->argument = std::string(m.group3);
      link->boxes.clear();
      links_.push_back(link);
      copied = m.end;
      continue;
    }
    const RichTextSpriteGroup* group = manager ? manager->FindSprite(*n, std::string(m.group2)) : nullptr;
    if (!group) continue;  // kept as written
    Append(raw.substr(copied, m.start - copied));
    RichTextSpriteTag* tag = ObjectRecycler<RichTextSpriteTag>::Get();
    Mark(&tag->vertexIndex, 0);
    Append(richtext::kQuadStart);
    Append(Number(group->size));
    Append(richtext::kQuadWidth);
    Append(Number(group->widthFactor));
    Append(richtext::kQuadEnd);
    tag->sheetId = *n;
    tag->corners = {};
    tag->uv = group->frames.front().uv;
    spriteTags_.push_back(tag);
    copied = m.end;
  }
  Append(raw.substr(copied));
  ResolveMarks();
  return builder_;
}

void InlineRichText::setText(std::string_view value) {
  if (value.empty()) {
    if (text_.empty()) return;
    text_ = ParseTags({});
    SetVerticesDirty();
    raw_.clear();
    return;
  }
  if (value == raw_) return;
  text_ = ParseTags(value);
  SetVerticesDirty();
  SetLayoutDirty();
  raw_ = std::string(value);
}

void InlineRichText::FindManager() {
  if (!spriteManager_ && gameObject())
    spriteManager_ = gameObject()->GetComponentInParent<RichTextSpriteManager>(true);
}

// Sprite tags parsed without a manager were kept as text, so the raw text is parsed again once the
// lookup can answer.
void InlineRichText::OnSpriteLookupReady(RichTextSpriteManager* manager) {
  if (spriteManager_ && spriteManager_.get() != manager) return;  // under another manager
  spriteManager_ = manager;
  text_ = ParseTags(raw_);
  SetVerticesDirty();
  SetLayoutDirty();
}

void InlineRichText::OnEnable() {
  Text::OnEnable();
  // ParseTags writes markup, which would show as plain characters without rich text support.
  setSupportRichText(true);
  setAlignByGeometry(true);
  FindManager();
  UpdateSpriteInfo(true);
}

void InlineRichText::Start() {
  Text::Start();
  FindManager();
  text_ = ParseTags(raw_);
  SetVerticesDirty();
  SetLayoutDirty();
}

void InlineRichText::OnDisable() {
  Text::OnDisable();
  UpdateSpriteInfo(false);
}

void InlineRichText::OnDestroy() {
  // The manager forgets a destroyed text's quads.
  if (RichTextSpriteManager* manager = spriteManager_.get())
    for (int id : sheetIds_) manager->UpdateTextInfo(this, id, nullptr, false);
  sheetIds_.clear();
  ReleaseRecords();
  Text::OnDestroy();
}

void InlineRichText::OnPopulateMesh(engine::VertexHelper& vh) {
  vh.Clear();
  if (!font()) return;
  // The glyphs come first because the two steps below find their vertices by index. The underlines
  // are added after them and so shift no index. The manager is told last, when the corners are
  // known.
  AddGlyphQuads(vh, text_);
  disableFontTextureRebuiltCallback_ = true;
  PlaceSpriteQuads(vh);
  BuildLinkBoxes(vh);
  disableFontTextureRebuiltCallback_ = false;
  UpdateSpriteInfo(true);
}

void InlineRichText::PlaceSpriteQuads(engine::VertexHelper& vh) {
  const engine::Transform& space = *transform();
  for (RichTextSpriteTag* tag : spriteTags_) {
    // All four corners must exist: a tag at vertex 12 needs a mesh of at least 16 vertices.
    const int i = tag->vertexIndex;
    if (vh.currentVertCount() < i + 4) continue;  // cut off: the corners stay as they were
    for (int k = 0; k < 4; ++k) {
      vh.PopulateUIVertex(scratch_, i + k);
      scratch_.uv0 = engine::Vector2(0, 0);
      tag->corners[static_cast<std::size_t>(k)] = RichTextTransform::LocalToWorld(space, scratch_.position);
      vh.SetUIVertex(scratch_, i + k);
    }
  }
}

// Makes the clickable boxes of each link from its glyph vertices, starting a new box when x falls
// left of the current one, then draws an underline along each box. The boxes are in the text's
// local space, where OnPointerClick tests them.
void InlineRichText::BuildLinkBoxes(engine::VertexHelper& vh) {
  if (links_.empty()) return;
  const int count = vh.currentVertCount();
  for (RichTextLink* link : links_) {
    link->boxes.clear();
    // A link that was cut off with the end of the text gets no box and so cannot be clicked.
    if (link->firstVertex >= count) continue;
    vh.PopulateUIVertex(scratch_, link->firstVertex);
    engine::Vector3 lo = scratch_.position, hi = scratch_.position;
    auto store = [&] { link->boxes.push_back(engine::Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y)); };
    for (int j = link->firstVertex + 1; j < link->lastVertex && j < count; ++j) {
      vh.PopulateUIVertex(scratch_, j);
      const engine::Vector3 p = scratch_.position;
      if (p.x < lo.x) {  // the link goes on on a new line
        store();
        lo = hi = p;
      } else {
        lo = engine::Vector3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = engine::Vector3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
      }
    }
    store();
  }
  engine::TextGenerator* gen = ObjectRecycler<engine::TextGenerator>::Get();
  engine::Vector2 extents = rectTransform() ? rectTransform()->rect().size() : engine::Vector2();
  gen->Populate(richtext::kUnderlineText, GetGenerationSettings(extents));
  // The underline glyph's quad textures the bands; without one there is nothing to draw.
  if (gen->vertexCount() >= 4) {
    const auto& glyph = gen->verts();
    const float f = static_cast<float>(fontSize());
    for (const RichTextLink* link : links_)
      for (const engine::Rect& box : link->boxes) {
        const float x = box.x, y = box.y, w = box.width;
        // A band at the bottom edge of the box, one fifth of the font size high: 4 units at size
        // 20. The corners run clockwise from the top left.
        const engine::Vector3 corners[4] = {{x, y + 0.2f * f, 0}, {x + w, y + 0.2f * f, 0}, {x + w, y, 0}, {x, y, 0}};
        for (std::size_t k = 0; k < 4; ++k) {
          tempQuad_[k] = glyph[k];
          tempQuad_[k].position = corners[k];
          tempQuad_[k].color = engine::Color32(0, 0, 255, 255);
        }
        vh.AddUIVertexQuad(tempQuad_.data());
      }
  }
  ObjectRecycler<engine::TextGenerator>::Release(gen);
}

// Hands the tags to the manager, one call per sheet: tags on sheets 0, 2 and 0 give two calls,
// with two tags and one. sheetIds_ remembers the sheets reported last time, so that one no longer
// used gets a null list.
void InlineRichText::UpdateSpriteInfo(bool visible) {
  RichTextSpriteManager* manager = spriteManager_.get();
  if (!manager) return;
  if (spriteTags_.empty()) {
    for (int id : sheetIds_) manager->UpdateTextInfo(this, id, nullptr, visible);
    sheetIds_.clear();
    return;
  }
  auto used = [this](int id) {
    return std::any_of(spriteTags_.begin(), spriteTags_.end(), [id](const RichTextSpriteTag* t) { return t->sheetId == id; });
  };
  for (int id : sheetIds_)
    if (!used(id)) manager->UpdateTextInfo(this, id, nullptr, visible);
  sheetIds_.clear();
  // The list is refilled for each sheet and goes back to the pool below, so its content holds only
  // during the call.
  std::vector<RichTextSpriteTag*>* same = ListRecycler<RichTextSpriteTag*>::Get();
  for (const RichTextSpriteTag* tag : spriteTags_) {
    const int id = tag->sheetId;
    if (std::find(sheetIds_.begin(), sheetIds_.end(), id) != sheetIds_.end()) continue;
    same->clear();
    for (RichTextSpriteTag* t : spriteTags_)
      if (t->sheetId == id) same->push_back(t);
    manager->UpdateTextInfo(this, id, same, visible);
    sheetIds_.push_back(id);
  }
  ListRecycler<RichTextSpriteTag*>::Release(same);
}

void InlineRichText::OnPointerClick(engine::PointerEventData& eventData) {
  engine::Vector2 local;
  engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform(), eventData.position,
                                                                    eventData.pressEventCamera(), local);
  for (const RichTextLink* link : links_)
    for (const engine::Rect& box : link->boxes)
      if (local.x >= box.xMin() && local.x < box.xMax() && local.y >= box.yMin() && local.y < box.yMax()) {
        const std::string argument = link->argument;  // a listener may set a new text
        const int id = link->id;
        linkClick_.Invoke(argument, id);
        // Leaves both loops at once, because a new text set by a listener has released the records
        // they run over.
        return;
      }
}

// The natural width without a limit, held to the rect's sizeDelta unless the text may overflow:
// 260 in a rect of 200 gives 200, or 260 with Overflow.
float InlineRichText::preferredWidth() const {
  const float w = cachedTextGeneratorForLayout().GetPreferredWidth(text_, GetGenerationSettings(engine::Vector2())) /
                  pixelsPerUnit();
  const float limit = rectTransform() ? rectTransform()->sizeDelta().x : 0.0f;
  return (w < limit || horizontalOverflow() == engine::HorizontalWrapMode::Overflow) ? w : limit;
}

// Measured at the current width, since that decides the line breaks; the limit works as in
// preferredWidth.
float InlineRichText::preferredHeight() const {
  const float width = rectTransform() ? rectTransform()->rect().width : 0.0f;
  const float h = cachedTextGeneratorForLayout().GetPreferredHeight(text_, GetGenerationSettings({width, 0})) /
                  pixelsPerUnit();
  const float limit = rectTransform() ? rectTransform()->sizeDelta().y : 0.0f;
  return (h < limit || verticalOverflow() == engine::VerticalWrapMode::Overflow) ? h : limit;
}

// Uses the sizes before they are capped. The comparison is strict, so a text exactly as wide or
// high as the rect counts as overflowing, while an axis set to Overflow always fits.
bool InlineRichText::IsOverflowing() const {
  const engine::Vector2 sd = rectTransform() ? rectTransform()->sizeDelta() : engine::Vector2();
  const float w = cachedTextGeneratorForLayout().GetPreferredWidth(text_, GetGenerationSettings(engine::Vector2())) /
                  pixelsPerUnit();
  const float width = rectTransform() ? rectTransform()->rect().width : 0.0f;
  const float h = cachedTextGeneratorForLayout().GetPreferredHeight(text_, GetGenerationSettings({width, 0})) /
                  pixelsPerUnit();
  const bool fitsX = w < sd.x || horizontalOverflow() == engine::HorizontalWrapMode::Overflow;
  const bool fitsY = h < sd.y || verticalOverflow() == engine::VerticalWrapMode::Overflow;
  return !(fitsX && fitsY);
}

std::string InlineRichText::StripTags(std::string_view text) {
  // The markup pattern <[^<>]*>, then the fixed texts.
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    // An opening angle bracket counts as markup only when its closing bracket comes before the
    // next opening one; otherwise it is kept as text.
    if (text[i] == '<') {
      std::size_t j = i + 1;
      while (j < text.size() && text[j] != '<' && text[j] != '>') ++j;
      if (j < text.size() && text[j] == '>') {
        i = j + 1;
        continue;
      }
    }
    out.push_back(text[i++]);
  }
  for (std::string_view piece : richtext::kStripTexts)
    for (std::size_t at = out.find(piece); at != std::string::npos; at = out.find(piece, at)) out.erase(at, piece.size());
  return out;
}

std::string InlineRichText::EscapeTags(std::string_view text) {
  // Both kinds of markup start at one character: a tag of this text at kTagOpen, the text
  // generator's markup (size, quad, colour, material, bold, italic and their closings) at '<'.
  // A zero-width character after each keeps it from forming markup while it shows as typed.
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    out.push_back(c);
    // Escaped, [0#smile] has the zero-width character in its first group, so SheetNumber finds no
    // number and ParseTags keeps the tag as text.
    if (c == richtext::kTagOpen || c == richtext::kMarkupOpen) out.append(richtext::kTagEscape);
  }
  return out;
}

}  // namespace shell
