// Sprite sheets and batching: one merged mesh per sheet rebuilt at most once a frame, texts
// joining and leaving sheets, disabling without a new parse, destroyed texts forgotten, the
// recyclers warm, and the lookup built after texts parsed.
#include <gtest/gtest.h>

#include "src/ui/widgets/rich_text_names.h"
#include "src/ui/widgets/rich_text_transform.h"
#include "src/ui/widgets/stack_pool.h"
#include "tests/src/ui/widgets/rich_text_fixture.h"

namespace shell::testing {
namespace {

// Follows sprite tags from setText through the manager's per-sheet records to the quads of each
// sheet's merged mesh. Setting a text parses it and records it with the sheets it uses, and a
// later frame merges the changed sheets, so the tests step frames before reading quads. Merge,
// parse and creation counters show that work is not repeated. The last test needs no rich text
// scene and checks the stack pool and the point conversions directly.
class RichTextSpritesTest : public RichTextFixture {
 protected:
  int Quads(int sheet) const {
    RichTextMeshInfo* info = graphics[static_cast<std::size_t>(sheet)]->meshInfo();
    // A sheet without mesh info counts as empty, so a test can ask at any time.
    return info ? info->quadCount() : 0;
  }
};

TEST_F(RichTextSpritesTest, TwoTextsOnTwoSheetsRebuildEachSheetOncePerFrame) {
  InlineRichText* a = MakeText("A", {0, 0}, {400, 100});
  InlineRichText* b = MakeText("B", {0, 200}, {400, 100});
  a->setText("[#smile] and [1#coin]");
  b->setText("[#star][#star] [1#coin]");
  Frame(2);
  EXPECT_EQ(manager->TextCount(0), 2);
  EXPECT_EQ(manager->TextCount(1), 2);  // one record per text in each sheet
  EXPECT_EQ(manager->mergeCount(0), 1);
  EXPECT_EQ(manager->mergeCount(1), 1);
  // Tags without a number go to sheet 0 and those with 1 to sheet 1. That gives one smile and two
  // stars here, and one coin from each text on the other sheet.
  EXPECT_EQ(Quads(0), 3);
  EXPECT_EQ(Quads(1), 2);

  // The merged quads sit over the placeholders (in the graphic's space, which is the manager's).
  const RichTextSpriteTag* smile = a->spriteTags()[0];
  // Text A's smile is the first quad of the merged mesh, so its corners are positions 0 to 3.
  const auto& positions = *graphics[0]->meshInfo()->positions;
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(positions[static_cast<std::size_t>(k)],
              RichTextTransform::WorldToLocal(*graphics[0]->transform(), smile->corners[static_cast<std::size_t>(k)]));
  // Three quads of four vertices each.
  EXPECT_EQ(graphics[0]->mesh().vertices.size(), 12u);
  EXPECT_EQ(graphics[0]->mesh().vertices[0].uv0, engine::Vector2(0, 1));

  // Both texts change in one frame: still one merge per sheet.
  a->setText("[1#coin]");
  b->setText("[1#coin] [#smile]");
  Frame(2);
  EXPECT_EQ(manager->mergeCount(0), 2);
  EXPECT_EQ(manager->mergeCount(1), 2);
  EXPECT_EQ(manager->TextCount(0), 1);  // A left sheet 0
  // Only B's smile is left on sheet 0, while sheet 1 holds one coin from each text.
  EXPECT_EQ(Quads(0), 1);
  EXPECT_EQ(Quads(1), 2);
  Frame(3);  // nothing changed: no merge
  EXPECT_EQ(manager->mergeCount(0), 2);

  // A tint of the graphic tints all of its sprites.
  graphics[1]->setColor(engine::Color(1, 0, 0, 1));
  Frame();
  EXPECT_EQ(graphics[1]->mesh().vertices[0].color, engine::Color32(255, 0, 0, 255));
}

TEST_F(RichTextSpritesTest, DisablingHidesWithoutAParseAndDestroyingForgets) {
  InlineRichText* a = MakeText("A", {0, 0}, {400, 100});
  InlineRichText* b = MakeText("B", {0, 200}, {400, 100});
  a->setText("[#smile]");
  b->setText("[#star]");
  Frame(2);
  ASSERT_EQ(Quads(0), 2);
  // The count is taken before the text is switched off and on, so an equal count later proves that
  // the sprites came back from the tags already parsed.
  const int parses = a->parseCount();
  a->setEnabled(false);
  Frame(2);
  EXPECT_EQ(Quads(0), 1);
  EXPECT_EQ(manager->TextCount(0), 2);  // kept, not drawn
  a->setEnabled(true);
  Frame(2);
  EXPECT_EQ(Quads(0), 2);
  EXPECT_EQ(a->parseCount(), parses);

  engine::Object::DestroyImmediate(b->gameObject());
  // The record is gone before any frame runs. The quads are read after stepping, because the mesh
  // is rebuilt during a frame.
  EXPECT_EQ(manager->TextCount(0), 1);
  Frame(2);
  EXPECT_EQ(Quads(0), 1);
  engine::Object::DestroyImmediate(a->gameObject());
  Frame(2);
  EXPECT_EQ(manager->TextCount(0), 0);
  EXPECT_EQ(Quads(0), 0);  // every text left: the sheet draws nothing
  EXPECT_TRUE(graphics[0]->mesh().vertices.empty());
}

TEST_F(RichTextSpritesTest, VerticalOffsetAndTextsWithoutAManager) {
  manager->verticalOffset = 5;
  InlineRichText* a = MakeText("A", {0, 0}, {400, 100});
  a->setText("[#smile]");
  Frame(2);
  const auto& positions = *graphics[0]->meshInfo()->positions;
  const auto local = RichTextTransform::WorldToLocal(*graphics[0]->transform(), a->spriteTags()[0]->corners[0]);
  // The offset is added in the graphic's space to the merged vertex, while the tag's own corner
  // stays where the text put it.
  EXPECT_FLOAT_EQ(positions[0].y, local.y + 5);

  InlineRichText* loose = MakeText("Loose", {0, 300}, {400, 100}, canvas);  // no manager above it
  loose->setText("[#smile] [-1#still a link#x]");
  // Without a manager the sprite tag stays in the text as typed, but the link tag is still parsed.
  EXPECT_EQ(loose->displayText().find("[#smile]"), 0u);
  EXPECT_EQ(loose->links().size(), 1u);
}

TEST_F(RichTextSpritesTest, TextsParsedBeforeTheLookupParseAgainWhenItIsBuilt) {
  auto* holder = engine::GameObject::Create("Late");
  // Keeping the holder inactive delays the manager's waking until the text under it has been
  // parsed.
  holder->SetActive(false);
  auto* rt = holder->AddComponent<engine::RectTransform>();
  rt->SetParent(canvas, false);
  auto* late = holder->AddComponent<RichTextSpriteManager>();
  InlineRichText* text = MakeText("Early", {0, 0}, {400, 100}, rt);
  text->setText("[#smile]");
  EXPECT_EQ(text->displayText(), "[#smile]");  // nothing to look sprites up in yet
  // The graphic has to be in the list before activation, which builds the lookup. The tag count is
  // checked with no frame in between, so the new parse must happen within SetActive.
  late->graphics.push_back(graphics[0]);
  holder->SetActive(true);
  EXPECT_EQ(text->spriteManager(), late);
  EXPECT_EQ(text->spriteTags().size(), 1u);
  Frame(2);
  EXPECT_EQ(late->TextCount(0), 1);
}

TEST_F(RichTextSpritesTest, AWarmPoolAllocatesNothing) {
  InlineRichText* a = MakeText("A", {0, 0}, {300, 100});
  InlineRichText* b = MakeText("B", {0, 200}, {300, 100});
  auto created = [] {
    // One count per pool, so a failed comparison shows which pool grew.
    return std::vector<int>{ObjectRecycler<RichTextSpriteTag>::Pool().createdCount(),
                            ObjectRecycler<RichTextLink>::Pool().createdCount(),
                            ObjectRecycler<engine::TextGenerator>::Pool().createdCount(),
                            ObjectRecycler<RichTextMeshInfo>::Pool().createdCount(),
                            ListRecycler<engine::Vector3>::Pool().createdCount(),
                            ListRecycler<engine::Vector2>::Pool().createdCount(),
                            ListRecycler<RichTextSpriteTag*>::Pool().createdCount()};
  };
  // The texts alternate between two forms, so each cycle is a real change. For i = 3 the link
  // reads "link 1" and the second text ends in one space.
  auto cycle = [&](int i) {
    a->setText("[#smile] [-1#link " + std::to_string(i % 2) + "#x] [1#coin]");
    b->setText("[1#coin] [#star] [-2#more#y]" + std::string(i % 2, ' '));
    Frame();
  };
  // Four cycles fill the pools to what these texts need; the twenty that follow must run on
  // recycled objects alone.
  for (int i = 0; i < 4; ++i) cycle(i);
  const auto warm = created();
  for (int i = 0; i < 20; ++i) cycle(i);
  EXPECT_EQ(created(), warm);
}

TEST(StackPoolTest, MakesOnDemandHandsOutLastInFirstOutAndRefusesDoubleRelease) {
  engine::Engine::Reset();
  std::vector<std::string> errors;
  // The callback writes to a local vector, so it has to be removed before this test returns.
  int id = engine::Logger::Instance().AddMainThreadCallback([&](std::string_view m, std::string_view, engine::LogType t) {
    if (t == engine::LogType::Error) errors.emplace_back(m);
  });
  int gets = 0, releases = 0;
  // The release callback empties the vector, which is how the 7 pushed below is gone when the same
  // object is handed out again.
  StackPool<std::vector<int>> pool([&](auto&) { ++gets; }, [&](auto& v) { ++releases; v.clear(); });
  auto* first = pool.Get();
  EXPECT_EQ(pool.createdCount(), 1);
  first->push_back(7);
  auto* second = pool.Get();
  // Releasing first and then second leaves second on top, so it is the next one out.
  pool.Release(first);
  pool.Release(second);
  EXPECT_EQ(pool.Get(), second);
  EXPECT_EQ(pool.Get(), first);
  EXPECT_TRUE(first->empty());
  EXPECT_EQ(pool.createdCount(), 2);
  pool.Release(first);
  pool.Release(second);
  pool.Release(first);  // in the pool, under the top
  pool.Release(second);  // on top
  std::vector<int> foreign;
  pool.Release(&foreign);
  EXPECT_EQ(errors, (std::vector<std::string>{richtext::kDoubleReleaseText, richtext::kDoubleReleaseText,
                                              richtext::kForeignReleaseText}));
  // The three refused releases neither add to the pool nor run the callback: four gets and four
  // accepted releases remain.
  EXPECT_EQ(pool.countInactive(), 2);
  EXPECT_EQ(gets, 4);
  EXPECT_EQ(releases, 4);
  pool.Get();
  pool.Get();
  // Two gets empty the pool, so this third one has to make a new object.
  pool.Get();
  EXPECT_EQ(pool.createdCount(), 3);
  engine::Logger::Instance().RemoveMainThreadCallback(id);

  // Point conversions undo each other on an unmoved transform.
  auto* go = engine::GameObject::Create("T");
  go->transform()->setPosition({10, -3, 2});
  // The move and the uneven scale make a step left out of just one of the two conversions show up
  // in the result.
  go->transform()->setLocalScale({2, 0.5f, 1});
  const engine::Vector3 p(3.5f, 7, -1);
  const engine::Vector3 back =
      RichTextTransform::WorldToLocal(*go->transform(), RichTextTransform::LocalToWorld(*go->transform(), p));
  EXPECT_NEAR(back.x, p.x, 1e-5);
  EXPECT_NEAR(back.y, p.y, 1e-5);
  EXPECT_NEAR(back.z, p.z, 1e-5);
  engine::Engine::Reset();
}

}  // namespace
}  // namespace shell::testing
