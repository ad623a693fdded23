// The grid view's building blocks: the chain of items of one group, the pool's two-phase recycle
// (the item recycled this pass is handed out first, still active; an item is never pooled twice),
// its shared serial counter, and the cell index's equality.

#include <string>
#include <vector>

#include "src/ui/scroll/names.h"
#include "tests/src/ui/scroll/grid_fixture.h"

namespace shell::testing {
namespace {

class GridItemsTest : public GridTest {
 protected:
  RecycledGridItem* Item(int column) {
    auto* item = engine::GameObject::Create("Item" + std::to_string(column))->AddComponent<RecycledGridItem>();
    item->Row = 0;
    item->Column = column;
    return item;
  }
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
  g.AddFirst(b);
  g.AddLast(c);
  g.AddFirst(a);
  EXPECT_EQ(g.Count(), 3);
  EXPECT_EQ(Chain(g), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(BackChain(g), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(g.FindByColumn(2), b);
  EXPECT_EQ(g.FindByColumn(7), nullptr);
  EXPECT_EQ(g.FindByRow(0), a);
  // Replace in the middle and at both ends; Count and the old item's links stay.
  RecycledGridItem* b2 = Item(2);
  g.Replace(b, b2);
  EXPECT_EQ(Chain(g), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(g.FindByColumn(2), b2);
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
  EXPECT_EQ(g.First()->Prev.get(), nullptr);
  EXPECT_EQ(g.RemoveLast(), c2);
  EXPECT_EQ(g.Last()->Next.get(), nullptr);
  EXPECT_EQ(g.Count(), 1);
  // Replacing the only item makes it first and last.
  RecycledGridItem* only = Item(9);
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
  for (RecycledGridItem* i : {a, b, c}) {
    EXPECT_EQ(i->Prev.get(), nullptr);
    EXPECT_EQ(i->Next.get(), nullptr);
  }
}

TEST_F(GridItemsTest, PoolsRecycleInTwoPhasesAndNeverPoolAnItemTwice) {
  MakeView();
  engine::RectTransform* parent = Rect("Parent", canvasRect);
  engine::GameObject* prefab = Template("Tile");
  prefab->AddComponent<RecycledGridItem>();
  RecycledGridItemPool pool;
  EXPECT_EQ(pool.PrewarmCount(), 1);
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
  other.Init(Template("Other"), 0, parent);
  RecycledGridItem* made = other.GetItem();
  EXPECT_TRUE(made->gameObject()->activeSelf());
  EXPECT_EQ(made->SerialId, 3);
  EXPECT_EQ(other.CreatedCount(), 1);
  // Twice into the pool: the second is refused and the item stays in one place.
  pool.RecycleItem(first);
  pool.RecycleItem(first);
  EXPECT_EQ(pool.RecycledThisPass().size(), 1u);
  EXPECT_FALSE(errors.empty());
  EXPECT_EQ(errors.back().rfind(scroll_names::kGridItemRecycledTwice, 0), 0u);
  pool.FlushRecycled();
  EXPECT_FALSE(first->gameObject()->activeSelf());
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
  view->InitGrid(30, [&](RecycledGridView* v, int index, int, int) -> RecycledGridItem* {
    // A faulty callback: from index 3 on it answers the object it gave for index 2.
    if (index >= 3 && reused) return reused;
    RecycledGridItem* item = v->NewItemFromPool("Cell");
    if (index == 2) reused = item;
    return item;
  });
  Step();
  EXPECT_EQ(ShownIndexes(*view), (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(errors.empty());
  EXPECT_EQ(errors.front(), scroll_names::kGridItemHandedOutTwice);
  ExpectEveryGridObjectOnce(*view);
}

TEST_F(GridItemsTest, CellIndexesCompareByValue) {
  EXPECT_EQ(GridCellIndex(2, 3), GridCellIndex(2, 3));
  EXPECT_NE(GridCellIndex(2, 3), GridCellIndex(3, 2));
  EXPECT_TRUE(GridCellIndex(1, 1).Equals(GridCellIndex(1, 1)));
  EXPECT_FALSE(GridCellIndex(1, 1).Equals(GridCellIndex(1, 0)));
}

}  // namespace
}  // namespace shell::testing
