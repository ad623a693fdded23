// Staggered grid items and their pools: hand-out order, serial stamps, the two-stage recycle and
// the edges by arrangement.

#include "host/engine/assets/scene_loader.h"
#include "src/ui/scroll/names.h"
#include "tests/src/ui/scroll/staggered_fixture.h"

namespace shell::testing {
namespace {

// Two pools run side by side so the test can tell what belongs to one pool from what they share.
// Each pool counts its own created objects, while the serial stamps come from one sequence across
// both. A recycled item passes through two lists: RecycledThisPass, where it stays active, and
// Pooled, where FlushRecycled puts it after deactivating it.
TEST_F(StaggeredTest, APoolHandsOutRecycledItemsFirstAndStampsEveryHandOut) {
  engine::RectTransform* parent = Rect("Parent", canvasRect);
  engine::GameObject* a = Cell("A");
  engine::GameObject* b = Cell("B");
  StaggeredItemPool poolA, poolB;
  // Pool A starts empty and pool B with two ready objects, so the first GetItem creates in A but
  // reuses in B: afterwards CreatedCount is 1 for A and still 2 for B.
  poolA.Init(a, 0, parent, 5);
  poolB.Init(b, 2, parent, 0);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_FALSE(b->activeSelf());
  EXPECT_EQ(poolA.CreatedCount(), 0);
  EXPECT_EQ(poolB.Pooled().size(), 2u);

  StaggeredGridItem* first = poolA.GetItem();
  StaggeredGridItem* second = poolB.GetItem();
  EXPECT_EQ(poolA.CreatedCount(), 1);
  EXPECT_EQ(poolB.CreatedCount(), 2);
  EXPECT_EQ(first->SerialId, 1);
  EXPECT_EQ(second->SerialId, 2);
  EXPECT_EQ(first->Padding, 5);
  EXPECT_EQ(first->PrefabName, "A");
  EXPECT_TRUE(first->gameObject()->activeSelf());
  EXPECT_EQ(first->RectTransform()->parent(), parent);

  // Recycled this pass: still active, and the same object comes back first with a new stamp.
  StaggeredGridItem* third = poolA.GetItem();
  poolA.RecycleItem(first);
  poolA.RecycleItem(third);
  EXPECT_TRUE(third->gameObject()->activeSelf());
  // The item recycled last is handed out first: first went back before third, so third returns and
  // first stays waiting in the list.
  EXPECT_EQ(poolA.GetItem(), third);
  // Stamps 1, 2 and 3 went to first, second (from pool B) and third. Reuse takes the next number
  // instead of keeping the old one, so a stamp identifies a hand-out and not an object.
  EXPECT_EQ(third->SerialId, 4);
  EXPECT_TRUE(third->gameObject()->activeSelf());

  // A second hand-back of the same object is refused.
  poolA.RecycleItem(first);
  EXPECT_EQ(errors, std::vector<std::string>{scroll_names::kStaggeredItemRecycledTwice + first->name()});
  // The refused call must leave the list at one entry. With first in it twice, two later GetItem
  // calls could return the same object.
  EXPECT_EQ(poolA.RecycledThisPass().size(), 1u);

  // The flush deactivates into Pooled; pooled items come back active.
  poolA.FlushRecycled();
  EXPECT_FALSE(first->gameObject()->activeSelf());
  EXPECT_EQ(first->place(), ItemPlace::Pooled);
  EXPECT_EQ(poolA.GetItem(), first);
  EXPECT_TRUE(first->gameObject()->activeSelf());
  EXPECT_EQ(poolA.CreatedCount(), 2);

  poolB.RecycleItem(second);
  // At this point pool B holds one object in each list: second was just recycled without a flush,
  // and the other prewarmed object was never handed out. DestroyAllItems has to empty both.
  poolB.DestroyAllItems();
  EXPECT_TRUE(poolB.Pooled().empty());
  EXPECT_TRUE(poolB.RecycledThisPass().empty());
}

// The anchored position marks the item's front edge, and the opposite edge lies one item size
// further along the scroll direction. Edges across the scroll axis read 0.
TEST_F(StaggeredTest, EdgesAndSizeFollowTheOwnersArrangement) {
  struct Case {
    ListArrangement arrangement;
    // anchored position, then TopY, BottomY, LeftX, RightX, ItemSize for a 80 x 30 rect
    engine::Vector2 position;
    float top, bottom, left, right, size;
  };
  // Top to bottom, the front edge at -100 less the height 30 gives a bottom of -130. Right to
  // left, the right edge at -100 less the width 80 gives a left of -180.
  const std::vector<Case> cases = {
      {ListArrangement::TopToBottom, {5, -100}, -100, -130, 0, 0, 30},
      {ListArrangement::BottomToTop, {5, 100}, 130, 100, 0, 0, 30},
      {ListArrangement::LeftToRight, {100, -5}, 0, 0, 100, 180, 80},
      {ListArrangement::RightToLeft, {-100, -5}, 0, 0, -180, -100, 80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.arrangement));
    Restart();
    MakeGrid(c.arrangement);
    // A count of 0 still builds the pools, so NewItemByPrefab works below without any laid-out
    // items.
    grid->Initialize(0, Params(1), Callback());
    StaggeredGridItem* item = grid->NewItemByPrefab("Cell");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->OwnerView.get(), grid);
    EXPECT_EQ(item->RectTransform()->parent(), content);
    item->RectTransform()->setSizeDelta({80, 30});
    item->RectTransform()->setAnchoredPosition(c.position);
    // Padding counts only in SizeWithPadding (37 for the vertical cases, 87 for the horizontal
    // ones); ItemSize and the edges ignore it.
    item->Padding = 7;
    EXPECT_EQ(item->TopY(), c.top);
    EXPECT_EQ(item->BottomY(), c.bottom);
    EXPECT_EQ(item->LeftX(), c.left);
    EXPECT_EQ(item->RightX(), c.right);
    EXPECT_EQ(item->ItemSize(), c.size);
    EXPECT_EQ(item->SizeWithPadding(), c.size + 7);
    EXPECT_EQ(grid->NewItemByPrefab("Missing"), nullptr);
  }
}

// A bad entry is reported in list order and skipped, and the view still initializes with the
// remaining one.
TEST_F(StaggeredTest, PrefabEntriesAreCheckedWhenThePoolsAreBuilt) {
  engine::GameObject* plain = engine::GameObject::CreateTemplate("Plain");
  MakeGrid(ListArrangement::TopToBottom, {Entry(Cell("Cell"), 4, 3), Entry(nullptr), Entry(Cell("Cell")), Entry(plain)});
  grid->Initialize(3, Params(1), Callback());
  EXPECT_EQ(errors, (std::vector<std::string>{
                        scroll_names::kStaggeredEntryWithoutPrefab,
                        scroll_names::kStaggeredDuplicatePrefabA + std::string("Cell") + scroll_names::kStaggeredDuplicatePrefabB,
                        scroll_names::kStaggeredPrefabWithoutRect + std::string("Plain")}));
  ASSERT_EQ(grid->Pools().size(), 1u);
  EXPECT_EQ(grid->Pools()[0]->Pooled().size(), 3u);
  const StaggeredPrefabEntry* entry = grid->FindPrefabEntry("Cell");
  ASSERT_NE(entry, nullptr);
  // The padding 4 belongs to the first "Cell" entry, so the later duplicate has not replaced it.
  EXPECT_EQ(entry->Padding, 4);
  // The prefab takes the content's anchors and pivot on the scroll axis and carries the item.
  engine::GameObject* prefab = grid->PrefabEntries[0].Prefab.get();
  auto* rt = dynamic_cast<engine::RectTransform*>(prefab->transform());
  EXPECT_EQ(rt->anchorMin().y, 1);
  EXPECT_EQ(rt->pivot().y, 1);
  EXPECT_NE(prefab->GetComponent<StaggeredGridItem>(), nullptr);
  Step();
  // The padding goes after each item and not after the last.
  StaggeredGridItem* item1 = grid->GetShownItemByIndex(1);
  ASSERT_NE(item1, nullptr);
  // With one lane and items 100 long, item 1 starts at 100 + 4. Three items and the two gaps
  // between them make the content 3 * 100 + 2 * 4 = 308.
  EXPECT_FLOAT_EQ(Start(item1), 104);
  EXPECT_FLOAT_EQ(grid->GetContentLength(), 308);
  // The three prewarmed objects cover all three items, so showing them creates nothing more.
  EXPECT_EQ(grid->Pools()[0]->CreatedCount(), 3);
}

TEST_F(StaggeredTest, AViewLoadedFromAPrefabKeepsItsEntriesAndArrangement) {
  const char* text = R"({
    "name": "Wall", "components": [{"type": "RectTransform", "sizeDelta": [300, 400]}],
    "children": [
      {"name": "Grid", "components": [
        {"type": "RectTransform", "sizeDelta": [300, 400]},
        {"type": "ScrollRect", "content": "content", "viewport": "viewport"},
        {"type": "StaggeredGridView", "arrangement": 1,
         "prefabEntries": [{"prefab": "cell", "padding": 4, "prewarmCount": 2}]}
      ], "children": [
        {"name": "Viewport", "components": [{"type": "RectTransform", "id": "viewport", "anchorMin": [0, 0],
          "anchorMax": [1, 1], "sizeDelta": [0, 0]}], "children": [
          {"name": "Content", "components": [{"type": "RectTransform", "id": "content"}]}
        ]},
        {"id": "cell", "name": "Cell", "active": false, "components": [{"type": "RectTransform", "sizeDelta": [80, 0],
          "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5]}]}
      ]}
    ]})";
  engine::GameObject* prefab = engine::SceneLoader::LoadPrefabText(text, "Wall.prefab");
  ASSERT_NE(prefab, nullptr);
  engine::GameObject* copy = engine::GameObject::Instantiate(prefab, canvasRect);
  grid = copy->GetComponentInChildren<StaggeredGridView>();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->Arrangement, ListArrangement::BottomToTop);
  ASSERT_EQ(grid->PrefabEntries.size(), 1u);
  ASSERT_NE(grid->PrefabEntries[0].Prefab.get(), nullptr);
  // The entry must point to the cell inside the instantiated copy, not to the one in the loaded
  // prefab, so the reference has to be remapped when the hierarchy is cloned.
  EXPECT_EQ(grid->PrefabEntries[0].Prefab->transform()->parent(), grid->transform());
  EXPECT_FLOAT_EQ(grid->PrefabEntries[0].Padding, 4);
  EXPECT_EQ(grid->PrefabEntries[0].PrewarmCount, 2);
  // Initialize has not run yet, so the view may not hold its scroll rect; the component on the
  // same object is used then.
  content = grid->ScrollRect() ? grid->ScrollRect()->content() : grid->GetComponent<engine::ScrollRect>()->content();
  grid->Initialize(12, Params(2), Callback());
  Step();
  StaggeredGridItem* item2 = grid->GetShownItemByIndex(2);
  ASSERT_NE(item2, nullptr);
  // With two lanes, item 2 follows item 0 in lane 0 and starts at 100 + 4. The value is positive
  // because this arrangement grows upwards.
  EXPECT_FLOAT_EQ(item2->RectTransform()->anchoredPosition().y, 104);
  ExpectEachStaggeredObjectOnce(*grid);
  // An arrangement number outside the enum makes the load throw instead of producing a view with
  // an invalid direction.
  EXPECT_THROW(engine::SceneLoader::LoadPrefabText(
                   R"({"name": "Bad", "components": [{"type": "StaggeredGridView", "arrangement": 7}]})", "Bad.prefab"),
               engine::SceneLoadError);
}

}  // namespace
}  // namespace shell::testing
