// The grid view's building blocks: the chain of items of one group, the pool's two-phase recycle
// (the item recycled this pass is handed out first, still active; an item is never pooled twice),
// its shared serial counter, and the cell index's equality.

#include <string>
#include <vector>

#include "host/engine/assets/scene_loader.h"
#include "src/ui/scroll/names.h"
#include "tests/src/ui/scroll/grid_fixture.h"

namespace shell::testing {
namespace {

// Exercises the recycled grid from its smallest parts up to a whole view. Groups are tested on
// bare items linked by hand, pools on a template and a parent rect, and the last tests run a real
// view through InitGrid and a frame step, then check which indexes it shows. Items are told apart
// by their column number, which lets a chain be compared as a plain list of integers. The steps
// inside a test build on each other: links, pool contents and serial numbers left by one step are
// what the next one expects.
class GridItemsTest : public GridTest {
 protected:
  // Each call makes a new object, so two items with the same column are still different pointers;
  // the Replace checks rely on that. The row is 0 throughout.
  RecycledGridItem* Item(int column) {
    auto* item = engine::GameObject::Create("Item" + std::to_string(column))->AddComponent<RecycledGridItem>();
    item->Row = 0;
    item->Column = column;
    return item;
  }
  // Walks the Next links from the first item, while BackChain walks Prev from the last. Comparing
  // both catches an operation that mends only one direction.
  static std::vector<int> Chain(const RecycledGridItemGroup& g) {
    std::vector<int> out;
    for (RecycledGridItem* i = g.First(); i; i = i->Next.get()) out.push_back(i->Column);
    return out;
  }
  static std::vector<int> BackChain(const RecycledGridItemGroup& g) {
    std::vector<int> out;
    for (RecycledGridItem* i = g.Last(); i; i = i->Prev.get()) out.push_back(i->Column);
    return out;
  }
};

TEST_F(GridItemsTest, AGroupKeepsItsChainLinkedBothWays) {
  RecycledGridItemGroup g;
  EXPECT_EQ(g.GroupIndex(), -1);
  EXPECT_EQ(g.RemoveFirst(), nullptr);
  EXPECT_EQ(g.RemoveLast(), nullptr);
  EXPECT_EQ(g.Count(), 0);
  RecycledGridItem* a = Item(1);
  RecycledGridItem* b = Item(2);
  RecycledGridItem* c = Item(3);
  // Builds the chain from the middle outwards: 2, then 2 3, then 1 2 3, so both ends are extended
  // on a group that already has items.
  g.AddFirst(b);
  g.AddLast(c);
  g.AddFirst(a);
  EXPECT_EQ(g.Count(), 3);
  EXPECT_EQ(Chain(g), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(BackChain(g), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(g.FindByColumn(2), b);
  EXPECT_EQ(g.FindByColumn(7), nullptr);
  // All three items are in row 0, so the search answers the first match in chain order.
  EXPECT_EQ(g.FindByRow(0), a);
  // Replace in the middle and at both ends; Count and the old item's links stay.
  RecycledGridItem* b2 = Item(2);
  g.Replace(b, b2);
  EXPECT_EQ(Chain(g), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(g.FindByColumn(2), b2);
  // The replaced item still points into the chain although it is no longer part of it, so its
  // links say nothing about membership.
  EXPECT_EQ(b->Next.get(), c);
  EXPECT_EQ(g.Count(), 3);
  RecycledGridItem* a2 = Item(1);
  RecycledGridItem* c2 = Item(3);
  g.Replace(a, a2);
  g.Replace(c, c2);
  EXPECT_EQ(g.First(), a2);
  EXPECT_EQ(g.Last(), c2);
  EXPECT_EQ(BackChain(g), (std::vector<int>{3, 2, 1}));
  // Removing from both ends.
  EXPECT_EQ(g.RemoveFirst(), a2);
  // The new end item must drop its link to the removed one, or a walk would run on into an item
  // that has left the group.
  EXPECT_EQ(g.First()->Prev.get(), nullptr);
  EXPECT_EQ(g.RemoveLast(), c2);
  EXPECT_EQ(g.Last()->Next.get(), nullptr);
  EXPECT_EQ(g.Count(), 1);
  // Replacing the only item makes it first and last.
  RecycledGridItem* only = Item(9);
  // Only b2 is left at this point, so this one call has to move both ends of the group.
  g.Replace(b2, only);
  EXPECT_EQ(g.First(), only);
  EXPECT_EQ(g.Last(), only);
  EXPECT_EQ(g.RemoveLast(), only);
  EXPECT_EQ(g.First(), nullptr);
  EXPECT_EQ(g.Count(), 0);
  // Clear unlinks a chain of three.
  g.AddLast(a);
  g.AddLast(b);
  g.AddLast(c);
  g.Clear();
  EXPECT_EQ(g.Count(), 0);
  EXPECT_EQ(g.First(), nullptr);
  // The group can no longer reach these items, so each is checked through the pointer kept here.
  for (RecycledGridItem* i : {a, b, c}) {
    EXPECT_EQ(i->Prev.get(), nullptr);
    EXPECT_EQ(i->Next.get(), nullptr);
  }
}

// Taking the first item leaves the group as removing it does; only the taken item's link to the
// next one differs (handed to the group instead of kept). A destroyed second item ends the chain.
TEST_F(GridItemsTest, TakingTheFirstItemLeavesTheGroupAsRemovingIt) {
  // The two flags give four combinations: which call removes the first item, and whether the
  // second is destroyed beforehand.
  struct Case {
    const char* name;
    bool take;
    bool destroySecond;
  };
  for (const Case& k : {Case{"remove", false, false}, Case{"take", true, false}, Case{"remove, second destroyed", false, true},
                        Case{"take, second destroyed", true, true}}) {
    SCOPED_TRACE(k.name);
    RecycledGridItemGroup g;
    RecycledGridItem* a = Item(1);
    RecycledGridItem* b = Item(2);
    RecycledGridItem* c = Item(3);
    for (RecycledGridItem* i : {a, b, c}) g.AddLast(i);
    // Destroyed at once, so that a's link to it already reads as null when the first item leaves.
    if (k.destroySecond) engine::Object::DestroyImmediate(b->gameObject());
    EXPECT_EQ(k.take ? g.TakeFirst().get() : g.RemoveFirst(), a);
    // The count goes from 3 to 2 even when b is destroyed: a dead item still counts until it is
    // removed.
    EXPECT_EQ(g.Count(), 2);
    EXPECT_EQ(a->Prev.get(), nullptr);
    // The link survives only for a plain removal with b alive; in the other three cases it is
    // null.
    EXPECT_EQ(a->Next.get(), k.take || k.destroySecond ? nullptr : b);
    if (k.destroySecond) {
      // The first item is found through the dead link and becomes null, while the last is still c
      // and the count still 2. A null First therefore does not prove that a group is empty.
      EXPECT_EQ(g.First(), nullptr);
      EXPECT_EQ(g.Last(), c);
      continue;
    }
    EXPECT_EQ(Chain(g), (std::vector<int>{2, 3}));
    EXPECT_EQ(BackChain(g), (std::vector<int>{3, 2}));
    EXPECT_EQ(k.take ? g.TakeFirst().get() : g.RemoveFirst(), b);
    EXPECT_EQ(k.take ? g.TakeFirst().get() : g.RemoveFirst(), c);
    EXPECT_EQ(g.First(), nullptr);
    EXPECT_EQ(g.Last(), nullptr);
    EXPECT_EQ(g.Count(), 0);
    EXPECT_EQ(k.take ? g.TakeFirst().get() : g.RemoveFirst(), nullptr);
  }
}

TEST_F(GridItemsTest, PoolsRecycleInTwoPhasesAndNeverPoolAnItemTwice) {
  MakeView();
  engine::RectTransform* parent = Rect("Parent", canvasRect);
  engine::GameObject* prefab = Template("Tile");
  prefab->AddComponent<RecycledGridItem>();
  RecycledGridItemPool pool;
  EXPECT_EQ(pool.PrewarmCount(), 1);
  // Prewarming creates the three items up front under the parent, inactive, and also switches the
  // template itself off.
  pool.Init(prefab, 3, parent);
  EXPECT_FALSE(prefab->activeSelf());
  ASSERT_EQ(pool.Pooled().size(), 3u);
  EXPECT_EQ(parent->childCount(), 3);
  for (const auto& ref : pool.Pooled()) {
    EXPECT_FALSE(ref->gameObject()->activeSelf());
    EXPECT_EQ(ref->PrefabName, "Tile");
  }
  RecycledGridItem* pooled = pool.Pooled().back().get();
  RecycledGridItem* first = pool.GetItem();
  EXPECT_EQ(first, pooled) << "last in, first out";
  EXPECT_TRUE(first->gameObject()->activeSelf());
  // Serial numbers are given when an item is handed out, not when it is created: the three
  // prewarmed items have used none.
  EXPECT_EQ(first->SerialId, 1);
  // Recycled this pass: still active, handed out before the pooled ones.
  first->Next = pool.Pooled().front().get();
  pool.RecycleItem(first);
  EXPECT_EQ(first->Next.get(), nullptr);
  EXPECT_TRUE(first->gameObject()->activeSelf());
  EXPECT_EQ(pool.GetItem(), first);
  EXPECT_TRUE(first->gameObject()->activeSelf());
  // The counter is shared by every grid pool.
  RecycledGridItemPool other;
  // With nothing prewarmed, the pool has to create the item when it is asked for one.
  other.Init(Template("Other"), 0, parent);
  RecycledGridItem* made = other.GetItem();
  EXPECT_TRUE(made->gameObject()->activeSelf());
  // The first pool handed out the same item twice, taking numbers 1 and 2, so this one gets 3.
  EXPECT_EQ(made->SerialId, 3);
  EXPECT_EQ(other.CreatedCount(), 1);
  // Twice into the pool: the second is refused and the item stays in one place.
  pool.RecycleItem(first);
  pool.RecycleItem(first);
  EXPECT_EQ(pool.RecycledThisPass().size(), 1u);
  EXPECT_FALSE(errors.empty());
  // A search that may match only at position 0 is a starts-with test, so the message may carry
  // details after the fixed text.
  EXPECT_EQ(errors.back().rfind(scroll_names::kGridItemRecycledTwice, 0), 0u);
  // The second phase: items recycled during the pass are switched off and moved to the pool, which
  // held two and now holds three.
  pool.FlushRecycled();
  EXPECT_FALSE(first->gameObject()->activeSelf());
  // The item is now pooled rather than waiting, and recycling it is refused in that state as well:
  // the pool stays at three and the waiting list stays empty.
  pool.RecycleItem(first);
  EXPECT_EQ(pool.Pooled().size(), 3u);
  EXPECT_TRUE(pool.RecycledThisPass().empty());
  // DestroyAllItems leaves nothing pooled.
  pool.DestroyAllItems();
  EXPECT_TRUE(pool.Pooled().empty());
}

TEST_F(GridItemsTest, AnItemHandedOutTwiceByTheCallbackIsShownOnce) {
  MakeView();
  RecycledGridItem* reused = nullptr;
  // The callback captures the local pointer by reference, so the view may only ask for items while
  // this test is running.
  view->InitGrid(30, [&](RecycledGridView* v, int index, int, int) -> RecycledGridItem* {
    // A faulty callback: from index 3 on it answers the object it gave for index 2.
    if (index >= 3 && reused) return reused;
    RecycledGridItem* item = v->NewItemFromPool("Cell");
    if (index == 2) reused = item;
    return item;
  });
  Step();
  // The repeated object keeps its place at index 2, and the indexes that were answered with it
  // stay without an item.
  EXPECT_EQ(ShownIndexes(*view), (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(errors.empty());
  EXPECT_EQ(errors.front(), scroll_names::kGridItemHandedOutTwice);
  ExpectEveryGridObjectOnce(*view);
}

TEST_F(GridItemsTest, CellIndexesCompareByValue) {
  EXPECT_EQ(GridCellIndex(2, 3), GridCellIndex(2, 3));
  // Row and column are not interchangeable, even though both cells hold the same two numbers.
  EXPECT_NE(GridCellIndex(2, 3), GridCellIndex(3, 2));
  EXPECT_TRUE(GridCellIndex(1, 1).Equals(GridCellIndex(1, 1)));
  EXPECT_FALSE(GridCellIndex(1, 1).Equals(GridCellIndex(1, 0)));
}

TEST_F(GridItemsTest, AViewLoadedFromAPrefabKeepsItsConfiguration) {
  // Nearly every number differs from its neighbours, so two swapped fields would be noticed. The
  // ScrollRect and the prefab entry name their targets by id, and those objects come later in the
  // text, so references can only be resolved once the children are known.
  const char* text = R"({
    "name": "Shop", "components": [{"type": "RectTransform", "sizeDelta": [300, 400]}],
    "children": [
      {"name": "Grid", "components": [
        {"type": "RectTransform", "sizeDelta": [300, 400]},
        {"type": "ScrollRect", "content": "content", "viewport": "viewport"},
        {"type": "RecycledGridView", "arrangement": 3, "fixedKind": 1, "fixedCount": 2,
         "padding": {"left": 1, "right": 2, "top": 3, "bottom": 4}, "itemSpacing": [5, 6], "itemSize": [70, 80],
         "recycleDistance": [10, 20], "snapEnabled": true, "snapSmoothTime": 0.5, "snapFinishThreshold": 0.2,
         "snapVelocityThreshold": 99, "viewportSnapPivot": [0.5, 0.5], "itemSnapPivot": [1, 1],
         "prefabEntries": [{"prefab": "cell", "prewarmCount": 2}]}
      ], "children": [
        {"name": "Viewport", "components": [{"type": "RectTransform", "id": "viewport", "anchorMin": [0, 0],
          "anchorMax": [1, 1], "sizeDelta": [0, 0]}], "children": [
          {"name": "Content", "components": [{"type": "RectTransform", "id": "content"}]}
        ]},
        {"id": "cell", "name": "Cell", "active": false, "components": [{"type": "RectTransform", "sizeDelta": [70, 80]}]}
      ]}
    ]})";
  engine::GameObject* prefab = engine::SceneLoader::LoadPrefabText(text, "Shop.prefab");
  ASSERT_NE(prefab, nullptr);
  // The view sits on a child of the loaded root, which is why it is looked up among the children
  // below.
  engine::GameObject* copy = engine::GameObject::Instantiate(prefab, canvasRect);
  auto* v = copy->GetComponentInChildren<RecycledGridView>();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->Arrangement, GridArrangement::BottomRightToTopLeft);
  EXPECT_EQ(v->FixedKind, GridFixedKind::FixedRowCount);
  EXPECT_EQ(v->FixedCount, 2);
  EXPECT_EQ(v->Padding, engine::RectOffset(1, 2, 3, 4));
  EXPECT_EQ(v->ItemSpacing, engine::Vector2(5, 6));
  EXPECT_EQ(v->ItemSize, engine::Vector2(70, 80));
  EXPECT_EQ(v->RecycleDistance, engine::Vector2(10, 20));
  EXPECT_TRUE(v->SnapEnabled());
  EXPECT_FLOAT_EQ(v->SnapSmoothTime, 0.5f);
  EXPECT_FLOAT_EQ(v->SnapFinishThreshold, 0.2f);
  EXPECT_FLOAT_EQ(v->SnapVelocityThreshold, 99);
  EXPECT_EQ(v->ViewportSnapPivot, engine::Vector2(0.5f, 0.5f));
  EXPECT_EQ(v->ItemSnapPivot, engine::Vector2(1, 1));
  ASSERT_EQ(v->PrefabEntries.size(), 1u);
  EXPECT_EQ(v->PrefabEntries[0]->Prefab->transform()->parent(), v->transform());  // the copy's own cell
  EXPECT_EQ(v->PrefabEntries[0]->PrewarmCount, 2);
  // MakeView is not used in this test, so the fixture's view pointer is set by hand.
  view = v;
  v->InitGrid(9, Callback());
  ASSERT_TRUE(v->IsInitialized());
  Step();
  // Nine items in two rows make five columns. The fifth starts 2 + 4 * (70 + 5) = 302 from the
  // right edge, just beyond the 300 wide viewport, so showing all nine means the view also fills a
  // little past the edge.
  EXPECT_EQ(ShownIndexes(*v).size(), 9u);
  // The grid grows from the bottom right corner, so the right padding of 2 moves the first item
  // left and the bottom padding of 4 moves it up.
  EXPECT_EQ(v->GetShownItemByIndex(0)->RectTransform()->anchoredPosition(), engine::Vector2(-2, 4));
  ExpectEveryGridObjectOnce(*v);
  // A wrong value is a load error naming the field.
  EXPECT_THROW(engine::SceneLoader::LoadPrefabText(
                   R"({"name": "Bad", "components": [{"type": "RecycledGridView", "arrangement": 4}]})", "Bad.prefab"),
               engine::SceneLoadError);
}

}  // namespace
}  // namespace shell::testing
