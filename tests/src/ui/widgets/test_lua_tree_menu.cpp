// The tree menu built from nodes: which nodes get items, their levels, positions and the
// accordion's open states, backgrounds, leaf clicks and the guards of the layout.
#include <gtest/gtest.h>

#include "tests/src/ui/widgets/tree_menu_fixture.h"

namespace shell::testing {
namespace {

class TreeMenuTest : public TreeMenuFixture {
 protected:
  void SetUp() override {
    TreeMenuFixture::SetUp();
    menu->nodes = {Node("A", -1, 1),    Node("A1", 1, 11),    Node("A1a", 11, 111), Node("A1a-x", 111, 1111),
                   Node("A2", 1, 12),   Node("B", -1, 2),     Node("B1", 2, 21),    Node("orphan", 99, 5),
                   Node("early", 3, 31), Node("C", -1, 3),    Node("twin", -1, 1)};
    menu->BuildItems();
    Frame();  // the items start: their buttons are wired
  }
};

TEST_F(TreeMenuTest, NodesBecomeItemsWithLevelsAndParents) {
  struct Row {
    int id;
    int level;
    int parent;
    int children;
  } rows[] = {{1, 0, -1, 2}, {11, 1, 1, 1}, {111, 2, 11, 1}, {1111, 3, 111, 0}, {12, 1, 1, 0}, {2, 0, -1, 1},
              {21, 1, 2, 0}, {3, 0, -1, 0}};
  // "orphan" (no parent) and "early" (listed before its parent) get no item; "twin" does.
  ASSERT_EQ(menu->items.size(), 9u);
  for (const Row& r : rows) {
    LuaTreeMenuItem* item = ItemById(r.id);
    ASSERT_NE(item, nullptr) << r.id;
    EXPECT_EQ(item->level, r.level) << r.id;
    EXPECT_EQ(item->parentItem ? item->parentItem->id() : -1, r.parent) << r.id;
    EXPECT_EQ(item->ChildCount(), r.children) << r.id;
    EXPECT_EQ(item->gameObject()->name(), "TreeItem");
    EXPECT_EQ(item->Label()->text(), item->node->text);
    EXPECT_EQ(static_cast<engine::RectTransform*>(item->transform())->sizeDelta(), engine::Vector2(230, 35));
  }
  EXPECT_EQ(menu->FindItemById(1), menu->items[0].get());  // the first of two equal ids
  EXPECT_EQ(menu->FindItemById(5), nullptr);
  EXPECT_EQ(menu->GetRootItems().size(), 4u);
  EXPECT_EQ(menu->GetLeafItems().size(), 5u);  // A1a-x, A2, B1, C, twin
  EXPECT_EQ(menu->GetRootId(1111), 1);
  EXPECT_EQ(menu->GetRootId(3), 3);
  EXPECT_THROW(menu->GetRootId(5), std::out_of_range);
  // Right after the build every item is active and at the container's origin.
  EXPECT_EQ(Shown(), "A@0,0 A1@0,0 A1a@0,0 A1a-x@0,0 A2@0,0 B@0,0 B1@0,0 C@0,0 twin@0,0");
  // A new build replaces the items.
  menu->BuildItems();
  Frame();
  EXPECT_EQ(menu->items.size(), 9u);
  EXPECT_EQ(content->childCount(), 9);
}

TEST_F(TreeMenuTest, AccordionOpensAndClosesBranches) {
  menu->CollapseAll();
  EXPECT_EQ(Shown(), "A@0,0 B@0,-37 C@0,-74 twin@0,-111");
  EXPECT_EQ(content->sizeDelta(), engine::Vector2(230, 148));
  struct Step {
    int id;
    const char* shown;
    float contentWidth;
  } steps[] = {
      // Opening a top-level branch closes every other item.
      {1, "A@0,0 A1@25,-37 A2@25,-74 B@0,-111 C@0,-148 twin@0,-185", 255},
      // A deeper branch closes only its siblings.
      {11, "A@0,0 A1@25,-37 A1a@50,-74 A2@25,-111 B@0,-148 C@0,-185 twin@0,-222", 280},
      {111, "A@0,0 A1@25,-37 A1a@50,-74 A1a-x@75,-111 A2@25,-148 B@0,-185 C@0,-222 twin@0,-259", 305},
      // Closing A1 hides its open sub-branch; opening it again shows it as it was.
      {11, "A@0,0 A1@25,-37 A2@25,-74 B@0,-111 C@0,-148 twin@0,-185", 255},
      {11, "A@0,0 A1@25,-37 A1a@50,-74 A1a-x@75,-111 A2@25,-148 B@0,-185 C@0,-222 twin@0,-259", 305},
      // B closes everything else, A's sub-branches included.
      {2, "A@0,0 B@0,-37 B1@25,-74 C@0,-111 twin@0,-148", 255},
  };
  for (const Step& s : steps) {
    ItemById(s.id)->Toggle();
    EXPECT_EQ(Shown(), s.shown) << s.id;
    EXPECT_FLOAT_EQ(content->sizeDelta().x, s.contentWidth) << s.id;
  }
  EXPECT_FALSE(ItemById(11)->expanded);
  EXPECT_FALSE(ItemById(111)->expanded);
  EXPECT_TRUE(ItemById(2)->expanded);
  EXPECT_NEAR(ItemById(2)->Arrow()->localEulerAngles().z, 0, 1e-4);
  EXPECT_NEAR(ItemById(1)->Arrow()->localEulerAngles().z, 90, 1e-4);
  // Siblings collapse without moving anything until the next layout.
  ItemById(1)->Expand(true);
  const std::string before = Shown();
  menu->CollapseSiblingsExcept(12, 1);
  EXPECT_EQ(Shown(), before);
}

TEST_F(TreeMenuTest, LeavesCallTheirFunctionAndBackgroundsFollowTheChoice) {
  menu->CollapseAll();
  std::vector<int> clicks;
  // The click functions are Lua functions; here the slot is left empty and the branch checked
  // through the backgrounds (the Lua test covers the calls).
  ItemById(1)->Select();  // a branch: opens and is highlighted among the top level
  EXPECT_TRUE(ItemById(1)->expanded);
  auto* highlight = ItemById(1)->Background()->sprite();
  ASSERT_NE(highlight, nullptr);
  EXPECT_EQ(highlight->texture(), menu->highlightTexture.get());
  EXPECT_EQ(ItemById(2)->Background()->sprite()->texture(), menu->normalTexture.get());
  ItemById(12)->Select();  // a leaf under A: the other top-level branches reset
  EXPECT_EQ(ItemById(2)->Background()->sprite()->texture(), menu->normalTexture.get());
  EXPECT_EQ(ItemById(12)->Background()->sprite()->texture(), menu->highlightTexture.get());
  ItemById(1)->Select();  // closes: a branch's background goes back to normal
  EXPECT_FALSE(ItemById(1)->expanded);
  EXPECT_EQ(ItemById(1)->Background()->sprite()->texture(), menu->normalTexture.get());
  for (int i = 0; i < 20; ++i) menu->SetBackground(ItemById(3)->gameObject(), i % 2 == 0);
  EXPECT_EQ(menu->spriteCount(), 2);  // one sprite per texture, reused
  EXPECT_TRUE(errors.empty());
  (void)clicks;
}

TEST_F(TreeMenuTest, ALayoutThatFailsDoesNotStopLaterLayouts) {
  menu->CollapseAll();
  scroll->setContent(nullptr);
  EXPECT_THROW(menu->Layout(), std::runtime_error);
  EXPECT_FALSE(menu->busy);
  scroll->setContent(content);
  ItemById(2)->Expand(true);
  EXPECT_EQ(Shown(), "A@0,0 B@0,-37 B1@25,-74 C@0,-111 twin@0,-148");
  // Children are counted, fetched and removed with the guards.
  LuaTreeMenuItem* a = ItemById(1);
  EXPECT_EQ(a->GetChild(5), nullptr);
  a->RemoveChildAt(7);
  a->RemoveChild(ItemById(21));  // not a child of A
  EXPECT_EQ(a->ChildCount(), 2);
  a->RemoveChild(ItemById(11));
  EXPECT_EQ(a->ChildCount(), 1);
  EXPECT_EQ(a->GetChild(0), ItemById(12));
}

}  // namespace
}  // namespace shell::testing
