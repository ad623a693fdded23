/*
 * Checks the sprite table's lookups by name, index and random pick, and how its shared instance
 * follows tables as they are created and destroyed. A miss gives null or an empty name, not an
 * error.
 */
#include <set>

#include "tests/src/samples/scroll/demo_fixture.h"

namespace shell::testing {
namespace {

using DemoSpriteTableTest = DemoTest;

TEST_F(DemoSpriteTableTest, LooksUpByNameAndIndexAndRejectsOutsiders) {
  DemoSpriteTable* table = MakeTable({"a", "b", "a"});
  ASSERT_EQ(table->SpriteCount(), 3);
  // A later sprite of a duplicate name wins by name; both stay reachable by index.
  EXPECT_EQ(table->GetSprite("a"), table->Sprites[2].get());
  EXPECT_EQ(table->GetSpriteByIndex(0), table->Sprites[0].get());
  EXPECT_EQ(table->GetSprite("b"), table->Sprites[1].get());
  EXPECT_EQ(table->GetSprite("missing"), nullptr);
  // The nearest indices on either side of the valid range 0 to 2.
  for (int bad : {-1, 3}) {
    EXPECT_EQ(table->GetSpriteByIndex(bad), nullptr) << bad;
    EXPECT_EQ(table->GetSpriteNameByIndex(bad), "") << bad;
  }
  EXPECT_EQ(table->GetSpriteNameByIndex(1), "b");
}

TEST_F(DemoSpriteTableTest, RandomNamesCoverTheTableAndAnEmptyTableGivesNone) {
  DemoSpriteTable* table = MakeTable({"x", "y", "z"});
  std::set<std::string> seen;
  // With three equally likely names, the chance that 200 draws miss one is negligible.
  for (int i = 0; i < 200; ++i) seen.insert(table->GetRandomSpriteName());
  EXPECT_EQ(seen, (std::set<std::string>{"x", "y", "z"}));

  DemoSpriteTable* empty = MakeTable({});
  EXPECT_EQ(empty->GetRandomSpriteName(), "");
}

TEST_F(DemoSpriteTableTest, InstanceFollowsTheTableOfTheNewScene) {
  DemoSpriteTable* first = MakeTable({"a"});
  EXPECT_EQ(DemoSpriteTable::Instance(), first);
  engine::Object::Destroy(first->gameObject());
  // Destruction takes effect as the frame runs, so a step is needed before the instance reads as
  // null.
  Step(0.016f);
  EXPECT_EQ(DemoSpriteTable::Instance(), nullptr);
  DemoSpriteTable* second = MakeTable({"b"});
  EXPECT_EQ(DemoSpriteTable::Instance(), second);
  // A table waking while another is cached makes the next access search again.
  DemoSpriteTable* third = MakeTable({"c"});
  // With second gone, third is the only table left for the search to find.
  engine::Object::Destroy(second->gameObject());
  Step(0.016f);
  EXPECT_EQ(DemoSpriteTable::Instance(), third);
}

}  // namespace
}  // namespace shell::testing
