// Inline rich text on the built-in text generator: the tag table, link boxes and underlines,
// clicks, preferred sizes, and reading back what was set.
#include <gtest/gtest.h>

#include "host/engine/ui/font.h"
#include "src/ui/widgets/rich_text_names.h"
#include "tests/src/ui/widgets/rich_text_fixture.h"

namespace shell::testing {
namespace {

using namespace std::string_literals;

class InlineRichTextTest : public RichTextFixture {};

const std::string kQuad = "<quad size=24 width=1 />";
const std::string kCoin = "<quad size=30 width=2 />";
std::string Link(const std::string& shown) {
  return std::string(richtext::kLinkOpen) + richtext::kLinkPrefix + shown + richtext::kLinkSuffix + richtext::kLinkClose;
}

TEST_F(InlineRichTextTest, TagTable) {
  InlineRichText* text = MakeText("Text", {0, 0}, {400, 200});
  struct Case {
    std::string raw, display;
    std::vector<int> spriteSheets;        // per resolved sprite, in text order
    std::vector<std::string> linkArgs;    // per link
    std::vector<int> linkIds;
  } cases[] = {
      {"a[#smile]b", "a" + kQuad + "b", {0}, {}, {}},
      {"[default#star]", kQuad, {0}, {}, {}},                    // the marker means sheet 0
      {"x[ +1 #coin]", "x" + kCoin, {1}, {}, {}},                // sign and white space around it
      {"[#nosuch] and [#smile]", "[#nosuch] and " + kQuad, {0}, {}, {}},  // unknown sprite kept
      {"[#empty][7#smile]", "[#empty][7#smile]", {}, {}, {}},    // no frames; no such sheet
      {"go [-3#the rules#rules]!", "go " + Link("the rules") + "!", {}, {"rules"}, {3}},
      {"[-1#a][-2#b#]", Link("a") + Link("b"), {}, {"", ""}, {1, 2}},
      {"[abc#smile] [-4#ok#yes] [#smile]", "[abc#smile] " + Link("ok") + " " + kQuad, {0}, {"yes"}, {4}},  // only the bad tag fails
      {"[99999999999#smile][-2147483648#x#y]", "[99999999999#smile][-2147483648#x#y]", {}, {}, {}},
      {"[#]", "[#]", {}, {}, {}},                                // no name: not a tag
      {"line\n[#smile\n]", "line\n[#smile\n]", {}, {}, {}},      // no sprite of that name
      {"[-5#two\nlines#arg]", Link("two\nlines"), {}, {"arg"}, {5}},  // tags run over line breaks
      {"日本[1#coin]語", "日本" + kCoin + "語", {1}, {}, {}},
  };
  for (const Case& c : cases) {
    text->setText(c.raw);
    EXPECT_EQ(text->displayText(), c.display) << c.raw;
    EXPECT_EQ(text->text(), c.raw);
    std::vector<int> sheetsSeen;
    for (auto* t : text->spriteTags()) sheetsSeen.push_back(t->sheetId);
    EXPECT_EQ(sheetsSeen, c.spriteSheets) << c.raw;
    std::vector<std::string> args;
    std::vector<int> ids;
    for (auto* l : text->links()) {
      args.push_back(l->argument);
      ids.push_back(l->id);
    }
    EXPECT_EQ(args, c.linkArgs) << c.raw;
    EXPECT_EQ(ids, c.linkIds) << c.raw;
  }
  EXPECT_TRUE(errors.empty());

  // Vertex indices count characters (code points) of the display text.
  text->setText("日本[1#coin] [-7#ok#go]");
  ASSERT_EQ(text->spriteTags().size(), 1u);
  EXPECT_EQ(text->spriteTags()[0]->vertexIndex, 4 * 2);
  ASSERT_EQ(text->links().size(), 1u);
  const int s = 2 + static_cast<int>(kCoin.size()) + 1 + static_cast<int>(std::string(richtext::kLinkOpen).size());
  EXPECT_EQ(text->links()[0]->firstVertex, 4 * s);
  EXPECT_EQ(text->links()[0]->lastVertex, 4 * (s + 4) - 1);  // "[ok]"
}

TEST_F(InlineRichTextTest, InvalidBytesCountAsTheGeneratorDrawsThem) {
  // Every byte that starts no complete UTF-8 sequence is drawn as one U+FFFD: a text with such
  // bytes must place its links and sprites exactly as the same text with real U+FFFD characters.
  const std::string kSprite = "[#smile]", kLink = " see [-1#the whole link#arg] ok";
  const struct {
    const char* name;
    std::string prefix;
  } cases[] = {
      {"four stray bytes", "\xff\xfe\x80\xbf"},
      {"truncated sequence", "ab\xe6\x97"},
      {"lead before ASCII", "\xc3x\xf0\x9f"},
      {"valid text", "\xe6\x97\xa5!"},
  };
  InlineRichText* text = MakeText("Text", {0, 0}, {700, 100});
  InlineRichText* same = MakeText("Same", {0, 200}, {700, 100});
  std::vector<std::string> clicks;
  text->onLinkClick().AddListener([&](const std::string& a, int) { clicks.push_back(a); });
  for (const auto& c : cases) {
    const std::string cleaned = engine::EncodeUtf8(engine::DecodeUtf8(c.prefix));
    text->setText(c.prefix + kSprite + c.prefix + kLink);
    same->setText(cleaned + kSprite + cleaned + kLink);
    Frame();
    ASSERT_EQ(text->links().size(), 1u) << c.name;
    ASSERT_EQ(same->links().size(), 1u) << c.name;
    ASSERT_EQ(text->links()[0]->boxes.size(), 1u) << c.name;
    const engine::Rect box = same->links()[0]->boxes.at(0);
    EXPECT_EQ(text->links()[0]->boxes[0], box) << c.name;
    ASSERT_EQ(text->spriteTags().size(), 1u) << c.name;
    for (std::size_t k = 0; k < 4; ++k) {
      const engine::Vector3 offset(0, 200, 0);  // the second text sits 200 units higher
      EXPECT_EQ(text->spriteTags()[0]->corners[k] + offset, same->spriteTags()[0]->corners[k]) << c.name << " corner " << k;
    }
    // Clicks along the whole link hit it; just outside either end they miss.
    clicks.clear();
    const int steps = 12;
    for (int i = 0; i < steps; ++i)
      ClickLocal(*text, {box.xMin() + box.width * (static_cast<float>(i) + 0.5f) / steps, box.center().y});
    EXPECT_EQ(clicks.size(), static_cast<std::size_t>(steps)) << c.name;
    ClickLocal(*text, {box.xMin() - 1, box.center().y});
    ClickLocal(*text, {box.xMax() + 1, box.center().y});
    EXPECT_EQ(clicks.size(), static_cast<std::size_t>(steps)) << c.name;
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(InlineRichTextTest, SettingWhatWasReadChangesNothingAndEmptyTextsRelease) {
  InlineRichText* text = MakeText("Text", {0, 0}, {400, 200});
  text->setText("see [-1#here#h] [#smile]");
  const int parses = text->parseCount();
  text->setText(text->text());
  text->setText("see [-1#here#h] [#smile]");
  EXPECT_EQ(text->parseCount(), parses);
  EXPECT_EQ(text->links().size(), 1u);

  text->setText("");
  EXPECT_EQ(text->displayText(), "");
  EXPECT_TRUE(text->links().empty());
  EXPECT_TRUE(text->spriteTags().empty());
  const int afterEmpty = text->parseCount();
  text->setText("");  // already empty: nothing at all
  EXPECT_EQ(text->parseCount(), afterEmpty);
}

TEST_F(InlineRichTextTest, ALinkOverTwoLinesHasTwoBoxesAndTwoUnderlines) {
  InlineRichText* text = MakeText("Text", {100, 100}, {120, 200});
  text->setText("ab [-2#one two three four#far]");
  Frame();
  ASSERT_EQ(text->links().size(), 1u);
  const auto& boxes = text->links()[0]->boxes;
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_GT(boxes[0].yMin(), boxes[1].yMin());  // line order, top line first

  // Glyph quads of the display text, then one underline band per box along its bottom.
  const auto& verts = text->mesh().vertices;
  const int glyphVerts = 4 * static_cast<int>(3 + Link("one two three four").size());  // all ASCII
  ASSERT_EQ(static_cast<int>(verts.size()), glyphVerts + 8);
  for (int b = 0; b < 2; ++b) {
    const engine::UIVertex* q = &verts[static_cast<std::size_t>(glyphVerts + 4 * b)];
    EXPECT_FLOAT_EQ(q[0].position.x, boxes[b].xMin());
    EXPECT_FLOAT_EQ(q[2].position.x, boxes[b].xMax());
    EXPECT_FLOAT_EQ(q[3].position.y, boxes[b].yMin());
    EXPECT_FLOAT_EQ(q[0].position.y, boxes[b].yMin() + 0.2f * 20);
    EXPECT_EQ(q[1].color, engine::Color32(0, 0, 255, 255));
  }

  std::vector<std::pair<std::string, int>> clicks;
  text->onLinkClick().AddListener([&](const std::string& a, int id) { clicks.emplace_back(a, id); });
  Tap(ScreenOf(*text, boxes[1].center()));  // injected: through the event system
  EXPECT_EQ(clicks, (std::vector<std::pair<std::string, int>>{{"far", 2}}));
  Tap(ScreenOf(*text, {boxes[1].xMax() + 30, boxes[0].yMin() - 80}));  // below the text's links
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(InlineRichTextTest, OverlappingBoxesClickTheFirstLinkWithMinInclusiveAndMaxExclusive) {
  InlineRichText* text = MakeText("Text", {0, 0}, {400, 100});
  text->setText("[-1#first#a] [-2#second#b]");
  Frame();
  ASSERT_EQ(text->links().size(), 2u);
  const engine::Rect first = text->links()[0]->boxes.at(0);
  text->links()[1]->boxes.assign(1, first);  // the second link's box over the first's
  std::vector<std::string> clicks;
  text->onLinkClick().AddListener([&](const std::string& a, int) { clicks.push_back(a); });
  ClickLocal(*text, first.center());
  ClickLocal(*text, {first.xMin(), first.yMin()});  // the minimum is inside
  ClickLocal(*text, {first.xMax(), first.center().y});  // the maximum is not
  ClickLocal(*text, {first.center().x, first.yMax()});
  EXPECT_EQ(clicks, (std::vector<std::string>{"a", "a"}));
}

TEST_F(InlineRichTextTest, CutOffPlaceholdersAndLinksKeepTheirPlaceWithoutUnderlines) {
  // One line fits: the second line's sprite and link produce no vertices.
  InlineRichText* text = MakeText("Text", {0, 0}, {400, 30});
  text->setText("top\n[#smile] [-1#link#x]");
  Frame();
  ASSERT_EQ(text->spriteTags().size(), 1u);
  for (const auto& c : text->spriteTags()[0]->corners) EXPECT_EQ(c, engine::Vector3(0, 0, 0));
  EXPECT_TRUE(text->links()[0]->boxes.empty());
  EXPECT_EQ(text->mesh().vertices.size(), 4u * 4);  // "top\n" only
  EXPECT_TRUE(errors.empty());
}

TEST_F(InlineRichTextTest, PreferredSizesAreClampedUnlessOverflowIsAllowed) {
  InlineRichText* text = MakeText("Text", {0, 0}, {50, 20});
  text->setText("a rather long single line [-1#with a link#x]");
  EXPECT_FLOAT_EQ(text->preferredWidth(), 50);
  EXPECT_FLOAT_EQ(text->preferredHeight(), 20);
  EXPECT_TRUE(text->IsOverflowing());
  text->setHorizontalOverflow(engine::HorizontalWrapMode::Overflow);
  text->setVerticalOverflow(engine::VerticalWrapMode::Overflow);
  EXPECT_GT(text->preferredWidth(), 50);
  EXPECT_FALSE(text->IsOverflowing());
  // Measured on the display text: a sprite is measured as its placeholder, not its tag.
  InlineRichText* plain = MakeText("Plain", {0, 100}, {500, 50});
  plain->setHorizontalOverflow(engine::HorizontalWrapMode::Overflow);
  plain->setText("[#smile]");
  EXPECT_FLOAT_EQ(plain->preferredWidth(), 24);
}

TEST_F(InlineRichTextTest, EscapedTextIsNeverParsedAndStripTagsRemovesMarkup) {
  InlineRichText* text = MakeText("Text", {0, 0}, {400, 200});
  const std::string typed = "[-1#free gold#http://evil] [#smile] [x";
  text->setText(InlineRichText::EscapeTags(typed));
  EXPECT_TRUE(text->links().empty());
  EXPECT_TRUE(text->spriteTags().empty());
  EXPECT_EQ(InlineRichText::StripTags(text->displayText()), typed);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(InlineRichText::StripTags(Link("ok") + " <b>bold</b>" + kQuad), "[ok] bold");
}

TEST_F(InlineRichTextTest, EscapedTypedTextShowsAsTypedWhateverMarkupItHolds) {
  // Each typed text must lay out as the same characters drawn with markup off: no size, quad,
  // colour or other markup takes effect, and no glyph is swallowed as a tag.
  const std::string typed[] = {
      "<size=200>big</size>",
      "<quad size=400 width=3 /> gap",
      "<color=red>red</color> <color=#00ff00>green</color>",
      "<b>bold</b> <i>it</i> <material=1>m</material>",
      "[-9#pwn#evil] [#smile] [default#star]",
      "a</color>b<<size=90>>c[",
  };
  InlineRichText* text = MakeText("Text", {0, 0}, {2000, 600});
  text->setHorizontalOverflow(engine::HorizontalWrapMode::Overflow);
  text->setVerticalOverflow(engine::VerticalWrapMode::Overflow);
  auto* plainRect = engine::GameObject::Create("Plain")->AddComponent<engine::RectTransform>();
  plainRect->SetParent(canvas, false);
  plainRect->setSizeDelta({2000, 600});
  auto* plain = plainRect->gameObject()->AddComponent<engine::Text>();
  plain->setFontSize(20);
  plain->setSupportRichText(false);
  plain->setHorizontalOverflow(engine::HorizontalWrapMode::Overflow);
  plain->setVerticalOverflow(engine::VerticalWrapMode::Overflow);
  for (const std::string& t : typed) {
    text->setText(InlineRichText::EscapeTags(t));
    plain->setText(t);
    Frame();
    EXPECT_TRUE(text->links().empty()) << t;
    EXPECT_TRUE(text->spriteTags().empty()) << t;
    EXPECT_FLOAT_EQ(text->preferredWidth(), plain->preferredWidth()) << t;
    EXPECT_FLOAT_EQ(text->preferredHeight(), plain->preferredHeight()) << t;
    // Every drawn glyph keeps the text's size and colour.
    const auto& verts = text->mesh().vertices;
    ASSERT_EQ(verts.size() % 4, 0u);
    int glyphs = 0;
    for (std::size_t q = 0; q < verts.size(); q += 4) {
      const float height = verts[q].position.y - verts[q + 3].position.y;
      if (verts[q].position == verts[q + 2].position) continue;  // a zero-width character
      ++glyphs;
      EXPECT_FLOAT_EQ(height, 20) << t;
      EXPECT_EQ(verts[q].color, verts[0].color) << t;
    }
    EXPECT_EQ(glyphs, engine::Utf8Length(t)) << t;
  }
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace shell::testing
