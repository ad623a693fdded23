/*
 * Collects UI objects and runs of text and arranges them in rows inside a container rect. The add
 * calls only append to a list; Rebuild walks it, cuts text runs into text objects, places
 * everything with a moving cursor, and has Relayout turn the rows into anchors. After a rebuild
 * the list holds only objects, so the next one moves existing segments and does not cut them
 * again. Prefab and font are shared by all builders, and a rebuild that needs them too early is
 * queued.
 */
#include "src/ui/widgets/flow_layout_builder.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "host/engine/core/log.h"
#include "host/engine/core/utf8.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/ui/selectable.h"
#include "host/engine/ui/text.h"
#include "src/assets/bundle_store.h"
#include "src/framework/names.h"
#include "src/scripting/lua_services.h"
#include "src/ui/widgets/widget_names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(FlowLayoutBuilder, "FlowLayoutBuilder", engine::MonoBehaviour) {
  t.Field("wrap", &FlowLayoutBuilder::wrap)
      .Field("maxItemCount", &FlowLayoutBuilder::maxItemCount)
      .Field("note", &FlowLayoutBuilder::note)
      .Field("widestRow", &FlowLayoutBuilder::widestRow);
}

namespace {

struct Shared {
  engine::Ref<engine::GameObject> prefab;
  engine::Ref<engine::Font> font;
  std::vector<std::pair<engine::Ref<FlowLayoutBuilder>, bool>> waiting;
};
Shared& SharedState() {
  static Shared s;
  return s;
}

// Byte offsets of the characters of a UTF-8 text, plus the end offset; the characters beside.
// Characters are read as the text generator reads them: every byte that starts no complete
// sequence is one character, shown as U+FFFD.
void Decode(const std::string& s, std::vector<std::size_t>& offsets, std::vector<char32_t>* points) {
  offsets.clear();
  std::size_t i = 0;
  while (i < s.size()) {
    offsets.push_back(i);
    const std::size_t at = i;
    const char32_t cp = engine::utf8::Next(s, i);
    // A valid one-byte sequence is below 0x80, so a step of one byte with a higher value marks a
    // broken byte: a lone 0xFF becomes U+FFFD.
    if (points) points->push_back(i - at == 1 && cp >= 0x80 ? char32_t(0xFFFD) : cp);
  }
  offsets.push_back(s.size());
}

bool HasTextRun(const std::vector<FlowItem>& items) {
  return std::any_of(items.begin(), items.end(), [](const FlowItem& i) { return i.kind == FlowItem::kText; });
}

}  // namespace

// The size is taken once, when the item is made. Rebuild applies it again each time, so resizing
// the object later does not change the layout.
FlowItem::FlowItem(engine::RectTransform* rect) : kind(kRect), object(rect) {
  if (rect) {
    const engine::Rect r = rect->rect();
    size = {r.width, r.height};
  }
}

FlowItem::FlowItem(std::string t) : kind(kText), text(std::move(t)) {}

FlowLayoutBuilder::FlowLayoutBuilder() : note(widgets::kFlowDefaultNote) {}

FlowLayoutBuilder* FlowLayoutBuilder::Create(float width) {
  engine::GameObject* go = engine::GameObject::Create(widgets::kFlowBuilderName);
  auto* rect = go->AddComponent<engine::RectTransform>();
  // The width must be in place before the builder is added, because Awake reads the row limit from
  // the rect.
  rect->setSizeDelta({width, 0});
  auto* builder = go->AddComponent<FlowLayoutBuilder>();
  builder->wrap = true;
  return builder;
}

void FlowLayoutBuilder::LoadTextPrefab() {
  BundleStore* store = LuaServices::Get<BundleStore>(names::kBundleStoreKey);
  if (!store) return;
  store->RequestPrefab(widgets::kTextPrefabPath, [](const std::vector<engine::Object*>& assets) {
    if (assets.empty() || !assets.front()) return;
    if (auto* go = dynamic_cast<engine::GameObject*>(assets.front())) SetTextPrefab(go);
  });
}

void FlowLayoutBuilder::SetTextPrefab(engine::GameObject* prefab) {
  Shared& s = SharedState();
  s.prefab = prefab;
  engine::Text* text = prefab ? prefab->GetComponentInChildren<engine::Text>(true) : nullptr;
  // A Text without a font falls back to the default one; a prefab without a Text leaves the font
  // null, which Rebuild treats as not yet loaded.
  s.font = text ? (text->font() ? text->font() : engine::Font::GetDefault()) : nullptr;
  if (!prefab) return;
  // The queue is emptied before the rebuilds run: one that still finds no font queues itself
  // again, which would otherwise change the vector under this loop.
  auto waiting = std::move(s.waiting);
  s.waiting.clear();
  for (auto& [builder, alignRight] : waiting)
    if (FlowLayoutBuilder* b = builder.get()) b->Rebuild(alignRight);
}

engine::GameObject* FlowLayoutBuilder::TextPrefab() { return SharedState().prefab.get(); }
engine::Font* FlowLayoutBuilder::TextFont() { return SharedState().font.get(); }

void FlowLayoutBuilder::Awake() {
  Container = dynamic_cast<engine::RectTransform*>(transform());
  if (Container) {
    if (wrap)
      widthLimit = Container->rect().width;
    else
      totalHeight = Container->rect().height;
  }
  items.clear();
}

void FlowLayoutBuilder::AddRect(engine::GameObject* object) {
  auto* rect = object ? dynamic_cast<engine::RectTransform*>(object->transform()) : nullptr;
  if (!rect) {
    engine::Debug::Log(std::string(widgets::kNoRectTransform) + (object ? object->name() : "null"));
    return;
  }
  AddRect(rect);
}

void FlowLayoutBuilder::AddRect(engine::RectTransform* rect) {
  if (!rect) {
    engine::Debug::Log(std::string(widgets::kNoRectTransform) + "null");
    return;
  }
  items.emplace_back(rect);
}

void FlowLayoutBuilder::AddText(const std::string& text, int fontSize) {
  AddText(text, engine::Color::white(), fontSize, false, nullptr);
}

void FlowLayoutBuilder::AddText(const std::string& text, engine::Color color, int fontSize, bool underline,
                                LuaSlotPtr clickFunction) {
  FlowItem item(text);
  item.color = color;
  item.fontSize = fontSize;
  item.underline = underline;
  item.clickFunction = std::move(clickFunction);
  items.push_back(std::move(item));
}

void FlowLayoutBuilder::AddItem(engine::RectTransform* rect) {
  if (!rect) return;
  const engine::Rect r = rect->rect();
  // Width and height are read first, since the new parent and anchors below can change what rect()
  // returns.
  const float w = r.width, h = r.height;
  // An item that exactly fills the row stays in it: at limit 300 and cursor 250 a width of 50 fits
  // and 51 starts a new row. An item wider than the limit is still placed, from x 0.
  if (wrap && cursor.x + w > widthLimit) NewRow();
  rect->SetParent(Container.get(), true);
  rect->setLocalScale({1, 1, 1});
  rect->setPivot({0, 1});
  rect->setAnchorMin({0, 1});
  rect->setAnchorMax({0, 1});
  rect->setLocalPosition(cursor);
  rect->setSizeDelta({w, h});
  cursor.x += w;
  if (cursor.x > widestRow) widestRow = cursor.x;
  if (h > currentRowHeight) currentRowHeight = h;
  currentRow.emplace_back(rect);
}

// Closes the current row and moves the cursor to the next. The cursor's y falls while totalHeight
// grows: rows of 20 and 30 leave them at -50 and 50. rows and rowHeights are pushed together, so
// one index serves both.
void FlowLayoutBuilder::NewRow() {
  cursor.x = 0;
  cursor.y -= currentRowHeight;
  totalHeight += currentRowHeight;
  rowHeights.push_back(currentRowHeight);
  rows.push_back(currentRow);
  currentRowHeight = 0;
  currentRow.clear();
}

void FlowLayoutBuilder::Rebuild(bool alignRight) {
  if (HasTextRun(items) && !TextFont()) {
    // Nothing is touched: the rebuild runs when the prefab arrives.
    engine::Debug::Log(std::string(widgets::kWaitingForTextPrefab) + gameObject()->name());
    auto& waiting = SharedState().waiting;
    for (auto& [builder, flag] : waiting)
      if (builder.get() == this) {
        flag = alignRight;
        return;
      }
    waiting.emplace_back(this, alignRight);
    return;
  }
  currentRowHeight = 0;
  rowHeights.clear();
  cursor = {0, 0, 0};
  totalHeight = 0;
  rows.clear();
  currentRow.clear();
  std::vector<FlowItem> next;
  if (maxItemCount >= 1 && static_cast<int>(items.size()) > maxItemCount) {
    // The oldest items go first: with a maximum of 3 and 5 items the surplus is 2, so items 0 and
    // 1 are removed. A text run not yet cut counts as one item and has no object to destroy.
    const std::size_t surplus = items.size() - static_cast<std::size_t>(maxItemCount);
    for (std::size_t i = 0; i < surplus; ++i)
      if (engine::RectTransform* rect = items[i].object.get()) engine::Object::Destroy(rect->gameObject());
    items.erase(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(surplus));
  }
  for (FlowItem& item : items) {
    if (item.kind == FlowItem::kRect) {
      engine::RectTransform* rect = item.object.get();
      if (!rect) continue;  // destroyed by someone else: nothing left to place
      // An earlier Relayout leaves the item stretched between anchors and one gap wider. Point
      // anchors and the remembered size undo that before AddItem measures it; otherwise each
      // rebuild would add another 3 units.
      rect->setAnchorMin({0, 1});
      rect->setAnchorMax({0, 1});
      rect->setSizeDelta(item.size);
      AddItem(rect);
      next.push_back(std::move(item));
    } else if (item.kind == FlowItem::kText) {
      CutText(item, next);
    }
  }
  // The last row is still open here, and Relayout sees only rows that NewRow has stored.
  if (currentRowHeight > 0) NewRow();
  items = std::move(next);
  Relayout(alignRight);
}

// Adds up advances until a character passes the row limit, then emits the characters before it and
// goes on from that one. With limit 100, cursor 70 and advances of 12, two characters reach 94 and
// the third would reach 106, so a segment 24 wide is placed and the third opens the next row.
void FlowLayoutBuilder::CutText(const FlowItem& item, std::vector<FlowItem>& out) {
  engine::Font* font = TextFont();
  if (item.text.empty() || !font) return;
  std::vector<std::size_t> offsets;
  std::vector<char32_t> points;
  Decode(item.text, offsets, &points);
  // The glyphs are requested at this size before their metrics are read; a glyph the font still
  // cannot give is measured with Metrics.
  font->RequestCharactersInTexture(item.text, item.fontSize);
  const int n = static_cast<int>(points.size());
  int s = 0;
  int width = 0;
  auto emit = [&](int start, int length, int w, float height) {
    if (engine::RectTransform* seg = BuildTextSegment(item, start, length, static_cast<float>(w), height)) {
      AddItem(seg);
      out.emplace_back(seg);
    }
  };
  for (int i = 0; i < n; ++i) {
    engine::CharacterInfo info;
    if (!font->GetCharacterInfo(points[i], info, item.fontSize)) info = engine::Font::Metrics(points[i], item.fontSize);
    const float height = static_cast<float>(info.size) + kSegmentExtraHeight;
    width += info.advance;
    if (wrap && cursor.x + static_cast<float>(width) > widthLimit) {
      if (i > s) {
        emit(s, i - s, width - info.advance, height);
        NewRow();
      }
      width = info.advance;
      s = i;
    }
    if (i == n - 1) emit(s, i - s + 1, width, height);
  }
}

engine::RectTransform* FlowLayoutBuilder::BuildTextSegment(const FlowItem& item, int start, int length, float width,
                                                           float height) {
  if (length < 1) return nullptr;
  engine::GameObject* prefab = TextPrefab();
  if (!prefab) return nullptr;
  std::vector<std::size_t> offsets;
  Decode(item.text, offsets, nullptr);
  const int count = static_cast<int>(offsets.size()) - 1;
  start = std::clamp(start, 0, count);
  // start and length count characters, so they go through the offsets: with offsets 0, 1, 3, 4,
  // start 1 and length 1 copy the two bytes from 1 to 3.
  const int end = std::clamp(start + length, start, count);
  const std::string part = item.text.substr(offsets[start], offsets[end] - offsets[start]);

  engine::GameObject* segment = engine::GameObject::Instantiate(prefab);
  auto* text = segment->GetComponentInChildren<engine::Text>(true);
  auto* rect = dynamic_cast<engine::RectTransform*>(segment->transform());
  if (!text || !rect) {
    engine::Object::Destroy(segment);
    return nullptr;
  }
  text->setFontSize(item.fontSize);
  text->setColor(item.color);
  text->setText(part);
  const float preferred = text->preferredWidth();
  rect->setSizeDelta({width, height});
  if (item.underline) {
    engine::GameObject* line = engine::GameObject::Instantiate(prefab);
    auto* lineText = line->GetComponentInChildren<engine::Text>(true);
    auto* lineRect = dynamic_cast<engine::RectTransform*>(line->transform());
    if (lineText && lineRect) {
      lineText->setAlignment(engine::TextAnchor::MiddleCenter);
      lineText->setFontSize(item.fontSize);
      lineText->setColor(item.color);
      lineText->setText(widgets::kUnderlineSample);
      const float unit = lineText->preferredWidth();
      // A sample without width gives no underline rather than a division by zero.
      const int repeats = unit > 0 ? static_cast<int>(preferred / unit) : 0;
      std::string underline;
      for (int i = 0; i < repeats; ++i) underline += widgets::kUnderlineChar;
      lineText->setText(underline);
      lineRect->SetParent(rect, true);
      lineRect->setLocalScale({1, 1, 1});
      // Anchors from corner to corner with no size delta make the line follow the segment when
      // Relayout stretches it.
      lineRect->setAnchorMin({0, 0});
      lineRect->setAnchorMax({1, 1});
      lineRect->setSizeDelta({0, 0});
    } else {
      engine::Object::Destroy(line);
    }
  }
  if (item.clickFunction) {
    auto* button = segment->AddComponent<engine::Button>();
    // The listener holds its own pointer to the function, because the item is discarded at the end
    // of Rebuild.
    LuaSlotPtr fn = item.clickFunction;
    button->onClick().AddListener([fn] { fn->Call(); });
  }
  return rect;
}

void FlowLayoutBuilder::Relayout(bool alignRight) {
  engine::RectTransform* container = Container.get();
  if (!container) return;
  // Without wrapping the width limit is never measured: the widest row laid out stands in.
  float L = widthLimit;
  if (!wrap) {
    L = 0;
    for (const auto& row : rows) {
      float x = 0;
      for (const auto& r : row)
        if (r) x += r->rect().width + kItemGap;
      L = std::max(L, x);
    }
  }
  const engine::Vector2 sd = container->sizeDelta();
  // Wrapping keeps the width and sets the height; without it, the other way round. Items just
  // placed by AddItem have point anchors, so this does not alter the sizes read below.
  container->setSizeDelta(wrap ? engine::Vector2(sd.x, totalHeight) : engine::Vector2(L, sd.y));
  const float H = totalHeight;
  float top = 0;
  for (std::size_t ri = 0; ri < rows.size(); ++ri) {
    const float rh = ri < rowHeights.size() ? rowHeights[ri] : 0;
    const float c = top + rh / 2;
    top += rh;
    std::vector<engine::RectTransform*> row;
    for (const auto& r : rows[ri])
      if (engine::RectTransform* rect = r.get()) row.push_back(rect);
    std::vector<float> widths, heights;
    for (engine::RectTransform* rect : row) {
      const engine::Rect rr = rect->rect();
      widths.push_back(rr.width);
      heights.push_back(rr.height);
    }
    // Left edges of the items in units from the container's left edge.
    std::vector<float> left(row.size());
    // Only a single row is aligned right. It is filled from its last item: with L 300 and widths
    // 40 and 50, the left edges are 247 for the last and 204 for the first.
    if (alignRight && rows.size() == 1) {
      float x = L;
      for (std::size_t k = row.size(); k-- > 0;) {
        x -= widths[k] + kItemGap;
        left[k] = x;
      }
    } else {
      float x = 0;
      for (std::size_t k = 0; k < row.size(); ++k) {
        left[k] = x;
        x += widths[k] + kItemGap;
      }
    }
    for (std::size_t k = 0; k < row.size(); ++k) {
      engine::RectTransform* rect = row[k];
      const float w = widths[k] + kItemGap, h = heights[k];
      rect->setPivot({0, 0.5f});
      engine::Vector2 amin, amax, omin, omax;
      // An axis of length 0 cannot carry fractions: the item is placed there in units from the
      // container's top-left corner instead.
      if (L > 0) {
        amin.x = left[k] / L;
        amax.x = (left[k] + w) / L;
      } else {
        omin.x = left[k];
        omax.x = left[k] + w;
      }
      if (H > 0) {
        // Anchors count upwards from the bottom while c counts down from the top, hence H - c.
        // With rows of 20 and 30, the second has c 35, and an item 30 high spans 0 to 0.6.
        amin.y = (H - c - h / 2) / H;
        amax.y = (H - c + h / 2) / H;
      } else {
        amin.y = amax.y = 1;
        omin.y = -(c + h / 2);
        omax.y = -(c - h / 2);
      }
      rect->setAnchorMin(amin);
      rect->setAnchorMax(amax);
      rect->setOffsetMin(omin);
      rect->setOffsetMax(omax);
    }
  }
}

}  // namespace shell
