// The flow layout with the built-in font model (size 20: 'a' 11 units, 'm' 18, CJK 20): how runs
// are cut into rows, the anchors of the relayout, trimming, rebuilds and the text prefab's load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/engine/ui/selectable.h"
#include "host/engine/ui/text.h"
#include "src/ui/widgets/flow_layout_builder.h"
#include "tests/src/ui/widgets/widgets_fixture.h"

namespace shell::testing {
namespace {

class FlowLayoutTest : public WidgetsFixture {
 protected:
  void SetUp() override {
    WidgetsFixture::SetUp();
    prefab = engine::GameObject::CreateTemplate("FlowText");
    prefab->AddComponent<engine::RectTransform>();
    prefab->AddComponent<engine::Text>();
    FlowLayoutBuilder::SetTextPrefab(prefab);
  }
  void TearDown() override {
    FlowLayoutBuilder::SetTextPrefab(nullptr);
    WidgetsFixture::TearDown();
  }
  FlowLayoutBuilder* Builder(float width) {
    FlowLayoutBuilder* b = FlowLayoutBuilder::Create(width);
    b->transform()->SetParent(canvas, false);
    return b;
  }
  static std::string TextOf(const engine::RectTransform* rt) {
    auto* t = rt->gameObject()->GetComponent<engine::Text>();
    return t ? std::string(t->text()) : std::string("<rect>");
  }
  // "text@width" for every placed item (its width without the relayout's gap), rows joined by " | ".
  static std::string Rows(const FlowLayoutBuilder& b) {
    std::string out;
    for (std::size_t r = 0; r < b.rows.size(); ++r) {
      if (r) out += " | ";
      bool first = true;
      for (const auto& item : b.rows[r]) {
        if (!first) out += " ";
        first = false;
        out += TextOf(item.get()) + "@" + std::to_string(static_cast<int>(item->rect().width - FlowLayoutBuilder::kItemGap + 0.5f));
      }
    }
    return out;
  }
  engine::RectTransform* Block(float w, float h) { return Rect("Block", {w, h}); }

  engine::GameObject* prefab = nullptr;
};

TEST_F(FlowLayoutTest, InvalidBytesAreCutAndMeasuredAsTheTextGeneratorDrawsThem) {
  // Every byte that starts no complete sequence is one replacement glyph, as the text draws it:
  // a segment is as wide as its own text, and a row cut falls between two such glyphs.
  const std::string texts[] = {"a\xE4\xB8" "a", "\x80\x80" "aa", "a\xF0\x9F\x98", "\xC3" "a\xC3\xA9", "aa\xFF"};
  for (const auto& t : texts) {
    FlowLayoutBuilder* b = Builder(1000);
    b->AddText(t, 20);
    b->Rebuild(false);
    ASSERT_EQ(b->rows.size(), 1u) << t;
    ASSERT_EQ(b->rows[0].size(), 1u) << t;
    engine::RectTransform* seg = b->rows[0][0].get();
    auto* text = seg->gameObject()->GetComponent<engine::Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text->text()), t);
    EXPECT_NEAR(seg->rect().width - FlowLayoutBuilder::kItemGap, text->preferredWidth(), 0.5f) << t;
  }
  // Cut at the limit: a truncated three-byte sequence is two glyphs, each its own character.
  FlowLayoutBuilder* b = Builder(1000);
  b->AddText("\xE4\xB8", 20);
  b->Rebuild(false);
  auto* whole = b->rows[0][0]->gameObject()->GetComponent<engine::Text>();
  const float glyph = whole->preferredWidth() / 2;
  FlowLayoutBuilder* narrow = Builder(glyph + 1);
  narrow->AddText("\xE4\xB8", 20);
  narrow->Rebuild(false);
  EXPECT_EQ(Rows(*narrow), "\xE4@" + std::to_string(static_cast<int>(glyph + 0.5f)) + " | \xB8@" +
                               std::to_string(static_cast<int>(glyph + 0.5f)));
}

TEST_F(FlowLayoutTest, RunsAreCutAtTheWidthLimitByCodePoints) {
  struct Case {
    const char* name;
    float before;  // width of a block placed ahead of the run (0: none)
    std::string text;
    int fontSize;
    std::string rows;
  } cases[] = {
      {"fits", 0, "aaaa", 20, "aaaa@44"},
      {"cut after the last that fits", 0, "aaaaaa", 20, "aaaa@44 | aa@22"},
      {"three rows", 0, "aaaaaaaaaa", 20, "aaaa@44 | aaaa@44 | aa@22"},
      {"rest of a row", 20, "aaaa", 20, "<rect>@20 aa@22 | aa@22"},
      {"no room for the first character", 45, "aaa", 20, "<rect>@45 | a@11 | aa@22"},
      {"one character wider than the row", 0, "m", 60, " | m@54"},
      {"wide characters count whole", 0, "中文字", 20, "中文@40 | 字@20"},
      {"mixed bytes", 0, "aé中aa", 20, "aé中@43 | aa@22"},
  };
  for (const Case& c : cases) {
    FlowLayoutBuilder* b = Builder(50);
    if (c.before > 0) b->AddRect(Block(c.before, 10));
    b->AddText(c.text, c.fontSize);
    b->Rebuild(false);
    std::string rows = Rows(*b);
    // A leading empty row (the first item alone passed the limit) shows as nothing before " | ".
    EXPECT_EQ(rows, c.rows) << c.name;
    for (const FlowItem& item : b->items) EXPECT_EQ(item.kind, FlowItem::kRect) << c.name;
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(FlowLayoutTest, RelayoutAnchorsItemsAsFractionsOfTheContainer) {
  FlowLayoutBuilder* b = Builder(100);
  b->AddRect(Block(40, 20));
  b->AddText("aaaa", 20);  // 44 wide, 28 high
  b->AddRect(Block(30, 10));
  b->Rebuild(false);
  ASSERT_EQ(b->rows.size(), 2u);  // 40 + 44 fit in 100; the 30 block does not
  EXPECT_FLOAT_EQ(b->totalHeight, 38);
  EXPECT_FLOAT_EQ(b->Container->sizeDelta().y, 38);
  auto* first = b->rows[0][0].get();
  auto* text = b->rows[0][1].get();
  auto* last = b->rows[1][0].get();
  // Row 1: centre 14 from the top of 38; row 2: centre 33.
  EXPECT_NEAR(first->anchorMin().x, 0, 1e-6);
  EXPECT_NEAR(first->anchorMax().x, 0.43, 1e-6);
  EXPECT_NEAR(first->anchorMin().y, (38 - 14 - 10) / 38.0, 1e-6);
  EXPECT_NEAR(first->anchorMax().y, (38 - 14 + 10) / 38.0, 1e-6);
  EXPECT_NEAR(text->anchorMin().x, 0.43, 1e-6);
  EXPECT_NEAR(text->anchorMax().x, 0.90, 1e-6);
  EXPECT_NEAR(text->anchorMin().y, 10 / 38.0, 1e-6);
  EXPECT_NEAR(text->anchorMax().y, 1, 1e-6);
  EXPECT_NEAR(last->anchorMax().x, 0.33, 1e-6);
  EXPECT_NEAR(last->anchorMin().y, 0, 1e-6);
  EXPECT_NEAR(last->anchorMax().y, 10 / 38.0, 1e-6);
  EXPECT_EQ(first->offsetMin(), engine::Vector2(0, 0));
  EXPECT_EQ(first->pivot(), engine::Vector2(0, 0.5f));
  EXPECT_FLOAT_EQ(b->GetMaxWidth(), 84);

  // A second rebuild re-places the segments whole against the same limit, even after a resize.
  b->Container->setSizeDelta({60, 38});
  b->Rebuild(false);
  b->Container->setSizeDelta({100, 38});  // the fractions follow the container: back to 100
  EXPECT_EQ(Rows(*b), "<rect>@40 aaaa@44 | <rect>@30");
  EXPECT_EQ(b->items.size(), 3u);

  // Aligned right with a single row: from the right edge leftwards. With two rows: no effect.
  FlowLayoutBuilder* one = Builder(100);
  one->AddRect(Block(20, 10));
  one->AddRect(Block(30, 10));
  one->Rebuild(true);
  EXPECT_NEAR(one->rows[0][1]->anchorMax().x, 1, 1e-6);
  EXPECT_NEAR(one->rows[0][1]->anchorMin().x, 0.67, 1e-6);
  EXPECT_NEAR(one->rows[0][0]->anchorMax().x, 0.67, 1e-6);
  EXPECT_NEAR(one->rows[0][0]->anchorMin().x, 0.44, 1e-6);
  b->Rebuild(true);
  EXPECT_NEAR(b->rows[0][0]->anchorMin().x, 0, 1e-6);
}

TEST_F(FlowLayoutTest, TrimsTheOldestItemsAndKeepsTheWidestRow) {
  FlowLayoutBuilder* b = Builder(200);
  std::vector<engine::Ref<engine::RectTransform>> blocks;
  for (float w : {60.0f, 70.0f, 50.0f, 30.0f, 20.0f}) {
    blocks.emplace_back(Block(w, 10));
    b->AddRect(blocks.back().get());
  }
  b->Rebuild(false);
  EXPECT_FLOAT_EQ(b->widestRow, 180);  // 60 + 70 + 50; the 30 wraps
  b->maxItemCount = 3;
  b->Rebuild(false);
  ASSERT_EQ(b->items.size(), 3u);
  EXPECT_EQ(b->items[0].object.get(), blocks[2].get());
  EXPECT_EQ(b->rows.size(), 1u);
  Frame();
  EXPECT_FALSE(blocks[0]);  // trimmed objects are destroyed, not left at the root
  EXPECT_FALSE(blocks[1]);
  EXPECT_TRUE(blocks[2]);
  EXPECT_FLOAT_EQ(b->widestRow, 180);  // kept from the earlier rebuild
  b->widestRow = 0;
  b->Rebuild(false);
  EXPECT_FLOAT_EQ(b->widestRow, 100);
}

TEST_F(FlowLayoutTest, UnderlinesClicksAndDegenerateSizes) {
  FlowLayoutBuilder* b = Builder(300);
  b->AddText("aaaa", engine::Color(1, 0, 0, 1), 20, true, nullptr);
  b->Rebuild(false);
  auto* seg = b->rows[0][0].get();
  EXPECT_EQ(seg->gameObject()->GetComponent<engine::Text>()->color(), engine::Color(1, 0, 0, 1));
  ASSERT_EQ(seg->childCount(), 1);
  auto* line = static_cast<engine::RectTransform*>(seg->GetChild(0));
  EXPECT_EQ(std::string(line->gameObject()->GetComponent<engine::Text>()->text()), "____");  // 44 / 11
  EXPECT_EQ(line->anchorMax(), engine::Vector2(1, 1));
  EXPECT_EQ(seg->gameObject()->GetComponent<engine::Button>(), nullptr);

  // Nothing but zero-size items: no NaN anywhere.
  FlowLayoutBuilder* flat = Builder(0);
  flat->AddRect(Block(10, 10));
  flat->Rebuild(false);
  ASSERT_EQ(flat->rows.size(), 2u);  // an empty row first: the block alone passes the limit of 0
  EXPECT_EQ(flat->rows[1][0]->offsetMax().x, 13);
  for (const auto& row : flat->rows)
    for (const auto& r : row) {
      EXPECT_FALSE(std::isnan(r->anchorMin().x) || std::isnan(r->anchorMin().y));
      EXPECT_FALSE(std::isnan(r->anchorMax().x) || std::isnan(r->anchorMax().y));
    }
  // A builder without wrapping keeps one row and still gives finite anchors.
  auto* go = Rect("NoWrap", {0, 40});
  go->gameObject()->SetActive(false);
  auto* nw = go->gameObject()->AddComponent<FlowLayoutBuilder>();
  nw->wrap = false;
  go->gameObject()->SetActive(true);
  nw->AddRect(Block(30, 10));
  nw->AddRect(Block(30, 10));
  nw->Rebuild(false);
  ASSERT_EQ(nw->rows.size(), 1u);
  EXPECT_NEAR(nw->rows[0][1]->anchorMax().x, 1, 1e-6);
  EXPECT_FLOAT_EQ(nw->Container->sizeDelta().x, 66);
}

TEST_F(FlowLayoutTest, ARebuildBeforeTheTextPrefabWaitsForIt) {
  FlowLayoutBuilder::SetTextPrefab(nullptr);
  FlowLayoutBuilder* b = Builder(100);
  auto* block = Block(20, 10);
  b->AddRect(block);
  b->AddText("aaa", 20);
  b->Rebuild(false);  // logs and changes nothing
  EXPECT_TRUE(errors.empty());
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("waiting for the text prefab"), std::string::npos);
  EXPECT_TRUE(b->rows.empty());
  EXPECT_EQ(b->items.size(), 2u);
  FlowLayoutBuilder::SetTextPrefab(prefab);  // the load completes: the rebuild runs
  EXPECT_EQ(Rows(*b), "<rect>@20 aaa@33");
  // Empty runs are dropped.
  b->AddText("", 20);
  b->Rebuild(false);
  EXPECT_EQ(b->items.size(), 2u);
}

TEST_F(FlowLayoutTest, AddRightAfterCreateAndObjectsWithoutARectTransform) {
  FlowLayoutBuilder* b = FlowLayoutBuilder::Create(120);
  EXPECT_FLOAT_EQ(b->widthLimit, 120);
  EXPECT_TRUE(b->wrap);
  b->AddRect(engine::GameObject::Create("Plain"));  // logged, not added
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("Plain"), std::string::npos);
  b->AddText("aa", 20);
  EXPECT_EQ(b->items.size(), 1u);
  EXPECT_EQ(b->note, "flow");
}

}  // namespace
}  // namespace shell::testing
