#include <gtest/gtest.h>

#include <cmath>

#include "host/engine/ui/font.h"
#include "host/engine/ui/text_generator.h"
#include "host/engine/ui/unity_event.h"
#include "host/engine/ui/vertex_helper.h"

namespace engine {
namespace {

TEST(FontModel, AdvancesPerCharacterClass) {
  struct Case {
    char32_t c;
    int size;
    int advance;
  } cases[] = {{'a', 20, 11}, {'i', 20, 6}, {'m', 20, 18}, {'A', 20, 14}, {' ', 20, 6},
               {U'中', 20, 20}, {U'é', 20, 12}, {'\n', 20, 0}, {'a', 14, 8}, {'i', 2, 1}};
  for (auto& c : cases) EXPECT_EQ(Font::Advance(c.c, c.size), c.advance) << static_cast<int>(c.c);
  EXPECT_EQ(Font::LineHeight(20), 23);
  EXPECT_EQ(Font::LineHeight(14), 16);
}

TEST(FontModel, RequestThenGetCharacterInfo) {
  Font font("Test");
  CharacterInfo info;
  EXPECT_FALSE(font.GetCharacterInfo('a', info, 20));
  int rebuilt = 0;
  font.AddTextureRebuiltListener([&](Font*) { ++rebuilt; });
  font.RequestCharactersInTexture("ab", 20);
  font.RequestCharactersInTexture("ab", 20);  // nothing new
  EXPECT_EQ(rebuilt, 1);
  ASSERT_TRUE(font.GetCharacterInfo('a', info, 20));
  EXPECT_EQ(info.advance, 11);
  EXPECT_EQ(info.size, 20);
  EXPECT_EQ(info.glyphHeight, 20);
  EXPECT_FALSE(font.GetCharacterInfo('a', info, 21));
}

TextGenerationSettings Settings(float w, float h, int size = 20) {
  TextGenerationSettings s;
  s.fontSize = size;
  s.generationExtents = {w, h};
  s.pivot = {0, 1};
  s.textAnchor = TextAnchor::UpperLeft;
  return s;
}

TEST(TextGenerator, PreferredSizesAndLineBreaks) {
  // size 20: a=11, space=6, line height 23.
  struct Case {
    const char* text;
    float width;
    float prefWidth;
    std::vector<int> lineStarts;
  } cases[] = {
      {"aaa", 100, 33, {0}},
      {"aaa aaa", 100, 72, {0}},
      {"aaa aaa", 50, 72, {0, 4}},        // breaks after the space
      {"aaaaaaaaaa", 50, 110, {0, 4, 8}},  // a long word is cut between characters
      {"a\nbb", 100, 22, {0, 2}},
      {"中文字", 45, 60, {0, 2}},           // CJK breaks anywhere
      {"aa <b>aa</b>", 30, 50, {0, 3}},  // markup moves with its word and has no width
      // A no-break space advances like a space but keeps its neighbours together.
      {"x aa bb", 55, 67, {0, 5}},
      {"x aa\u00A0bb", 55, 67, {0, 2}},
      {"aaa\u00A0aaa", 50, 72, {0, 5}},  // no break at it: the word is cut between characters
  };
  for (auto& c : cases) {
    TextGenerator gen;
    auto s = Settings(c.width, 1000);
    EXPECT_FLOAT_EQ(gen.GetPreferredWidth(c.text, s), c.prefWidth) << c.text;
    ASSERT_TRUE(gen.Populate(c.text, s));
    std::vector<int> starts;
    for (auto& l : gen.lines()) starts.push_back(l.startCharIdx);
    EXPECT_EQ(starts, c.lineStarts) << c.text;
    EXPECT_FLOAT_EQ(gen.GetPreferredHeight(c.text, s), 23.0f * c.lineStarts.size()) << c.text;
  }
}

TEST(TextGenerator, FourVerticesPerCharacterIncludingMarkup) {
  const std::string text = "<color=#ff0000>ab</color> <b>c</b>\n中<size=30>d</size>";
  TextGenerator gen;
  ASSERT_TRUE(gen.Populate(text, Settings(500, 500)));
  EXPECT_EQ(gen.vertexCount(), 4 * Utf8Length(text));
  // 'a' is character 15: a real quad, red, top-left first.
  const auto& v = gen.verts();
  EXPECT_EQ(v[60].color, Color32(255, 0, 0, 255));
  EXPECT_FLOAT_EQ(v[61].position.x - v[60].position.x, 11);
  EXPECT_FLOAT_EQ(v[60].position.y - v[63].position.y, 20);
  EXPECT_FLOAT_EQ(v[60].position.x, 0);
  // Markup characters are degenerate quads at the pen position.
  EXPECT_EQ(v[0].position, v[2].position);
  // Rich text off: the tags are plain characters with width.
  auto s = Settings(2000, 500);
  s.richText = false;
  EXPECT_GT(gen.GetPreferredWidth("<b>x</b>", s), gen.GetPreferredWidth("x", s));
}

// A text longer than a mesh holds is cut off in every mode: without the cut, zero or negative
// line spacing and the overflow modes laid out every character of it (four vertices each).
TEST(TextGenerator, AMeshHoldsAtMostItsCharacterLimitInEveryMode) {
  std::string text;
  for (int i = 0; text.size() < (1u << 20); ++i) text += (i % 9 == 8) ? "word\n" : "word ";
  struct Case {
    const char* name;
    void (*set)(TextGenerationSettings&);
  };
  const Case cases[] = {
      {"defaults", [](TextGenerationSettings&) {}},
      {"line spacing 0", [](TextGenerationSettings& s) { s.lineSpacing = 0; }},
      {"negative line spacing", [](TextGenerationSettings& s) { s.lineSpacing = -1; }},
      {"vertical overflow", [](TextGenerationSettings& s) { s.verticalOverflow = VerticalWrapMode::Overflow; }},
      {"horizontal overflow", [](TextGenerationSettings& s) { s.horizontalOverflow = HorizontalWrapMode::Overflow; }},
      {"best fit", [](TextGenerationSettings& s) {
         s.resizeTextForBestFit = true;
         s.resizeTextMinSize = 10;
         s.resizeTextMaxSize = 12;
       }},
  };
  for (const Case& c : cases) {
    TextGenerationSettings s = Settings(300, 200);
    c.set(s);
    TextGenerator gen;
    ASSERT_TRUE(gen.Populate(text, s)) << c.name;
    EXPECT_LE(gen.vertexCount(), 65535) << c.name;
    EXPECT_LE(gen.characterCount(), static_cast<int>(TextGenerator::kMaxMeshCharacters)) << c.name;
    EXPECT_TRUE(std::isfinite(gen.GetPreferredHeight(text, s))) << c.name;
  }
  // Many tag starts and no tag end: read once.
  TextGenerator gen;
  const std::string opens(1u << 20, '<');
  EXPECT_GT(gen.GetPreferredWidth(opens, Settings(300, 200)), 0);
}

TEST(TextGenerator, QuadPlaceholderReservesSpace) {
  TextGenerator gen;
  const std::string text = "a<quad size=24 width=1.5 />b";
  ASSERT_TRUE(gen.Populate(text, Settings(500, 500)));
  ASSERT_EQ(gen.vertexCount(), 4 * Utf8Length(text));
  const auto& v = gen.verts();
  // Character 1 ('<') holds the reserved quad: 36 wide, 24 high.
  EXPECT_FLOAT_EQ(v[5].position.x - v[4].position.x, 36);
  EXPECT_FLOAT_EQ(v[4].position.y - v[7].position.y, 24);
  // 'b' follows the quad.
  int b = Utf8Length(text) - 1;
  EXPECT_FLOAT_EQ(v[4 * b].position.x, 11 + 36);
}

TEST(TextGenerator, AlignmentTruncationAndBestFit) {
  TextGenerator gen;
  auto s = Settings(100, 100);
  s.textAnchor = TextAnchor::MiddleCenter;
  s.pivot = {0.5f, 0.5f};
  ASSERT_TRUE(gen.Populate("aa", s));
  EXPECT_FLOAT_EQ(gen.verts()[0].position.x, -11);  // 22 wide, centred
  EXPECT_FLOAT_EQ(gen.verts()[0].position.y, 11.5f + 0 - 0);  // block 23 high, centred: top at 11.5

  s = Settings(50, 30);  // one line fits (23), the second does not
  ASSERT_TRUE(gen.Populate("aaa aaa", s));
  EXPECT_EQ(gen.lineCount(), 1);
  EXPECT_EQ(gen.vertexCount(), 16);  // "aaa " only
  s.verticalOverflow = VerticalWrapMode::Overflow;
  ASSERT_TRUE(gen.Populate("aaa aaa", s));
  EXPECT_EQ(gen.vertexCount(), 28);

  s = Settings(40, 23);
  s.resizeTextForBestFit = true;
  s.resizeTextMinSize = 5;
  s.resizeTextMaxSize = 40;
  ASSERT_TRUE(gen.Populate("aaaaaa", s));
  // The largest size at which six 'a' fit in 40 and one line fits in 23: size 12 (a=7, 42 > 40
  // -> two lines of 14 = 28 > 23); size 11 (a=6, 36, line 13).
  EXPECT_EQ(gen.fontSizeUsedForBestFit(), 11);
}

TEST(UnityEventTest, AddRemoveInvoke) {
  UnityEvent<int, const std::string&> ev;
  std::vector<std::string> calls;
  // Each listener records its letter, then the arguments it was called with.
  auto recorder = [&calls](char who) {
    return [&calls, who](int i, const std::string& s) {
      std::string call(1, who);
      call.append(std::to_string(i)).append(s);
      calls.push_back(std::move(call));
    };
  };
  ListenerId a = ev.AddListener(recorder('a'));
  ev.AddListener(recorder('b'));
  ev.Invoke(1, "x");
  EXPECT_TRUE(ev.RemoveListener(a));
  EXPECT_FALSE(ev.RemoveListener(a));
  ev.Invoke(2, "y");
  ev.RemoveAllListeners();
  ev.Invoke(3, "z");
  EXPECT_EQ(calls, (std::vector<std::string>{"a1x", "b1x", "b2y"}));
  // A listener that removes listeners while running does not disturb the current call.
  UnityEvent<> e0;
  int n = 0;
  e0.AddListener([&] {
    ++n;
    e0.RemoveAllListeners();
  });
  e0.AddListener([&] { ++n; });
  e0.Invoke();
  e0.Invoke();
  EXPECT_EQ(n, 2);
}

TEST(VertexHelperTest, QuadsAndBadIndices) {
  VertexHelper vh;
  UIVertex q[4];
  for (int i = 0; i < 4; ++i) q[i].position = Vector3(static_cast<float>(i), 0, 0);
  vh.AddUIVertexQuad(q);
  EXPECT_EQ(vh.currentVertCount(), 4);
  EXPECT_EQ(vh.currentIndexCount(), 6);
  UIVertex v;
  EXPECT_TRUE(vh.PopulateUIVertex(v, 2));
  EXPECT_FLOAT_EQ(v.position.x, 2);
  EXPECT_FALSE(vh.PopulateUIVertex(v, 4));
  EXPECT_FALSE(vh.SetUIVertex(v, -1));
  EXPECT_FALSE(vh.AddTriangle(0, 1, 9));
  std::vector<UIVertex> stream;
  vh.GetUIVertexStream(stream);
  EXPECT_EQ(stream.size(), 6u);
  vh.Clear();
  EXPECT_EQ(vh.currentVertCount(), 0);
}

}  // namespace
}  // namespace engine
