// LRU cache, recycle pools, prefab pools and the pool registry.
#include <gtest/gtest.h>

#include <string>

#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "src/assets/lru_cache.h"
#include "src/assets/pool_registry.h"
#include "src/assets/prefab_pool.h"
#include "src/assets/recycle_pool.h"
#include "tests/src/util/log_capture.h"

namespace shell {
namespace {

using Cache = LruCache<int>;

// A cache of capacity 3 starts with its slots filled by the integer keys 0, 1 and 2. They show in
// ToString, but Count and Keys leave them out.
TEST(LruCache, NewCacheListsPlaceholdersAndCountsNothing) {
  Cache cache(3);
  EXPECT_EQ(cache.ToString(), "0,1,2,");
  EXPECT_EQ(cache.Count(), 0);
  EXPECT_TRUE(cache.Keys().empty());
  int v = 7;
  // Even a placeholder's own key is a miss, and a miss overwrites the output: v goes from 7 to 0.
  EXPECT_FALSE(cache.TryGet(LruKey(std::int64_t{0}), v));
  EXPECT_EQ(v, 0);
  EXPECT_THROW(Cache(0), std::invalid_argument);
}

TEST(LruCache, EvictsLeastRecentlyUsedInOrder) {
  Cache cache(2);
  cache.Set("A", 1);
  // The list runs from least to most recently used. The first Set takes the front slot, held by
  // placeholder 0, and puts A at the back.
  EXPECT_EQ(cache.ToString(), "1,A,");
  cache.Set("B", 2);
  EXPECT_EQ(cache.ToString(), "A,B,");
  int v = 0;
  // A hit counts as use and moves the key to the back. "A,B," becomes "B,A,", which makes B the
  // next to be evicted although it was set later.
  ASSERT_TRUE(cache.TryGet("A", v));
  EXPECT_EQ(v, 1);
  EXPECT_EQ(cache.ToString(), "B,A,");
  auto evicted = cache.SetAndEvict("C", 3);
  ASSERT_TRUE(evicted);
  // The key holds one of several types, integer or string among them, so the test asks for the
  // string; std::get throws if the key holds another type.
  EXPECT_EQ(std::get<std::string>(evicted->first), "B");
  EXPECT_EQ(evicted->second, 2);
  EXPECT_EQ(cache.Count(), 2);
  EXPECT_FALSE(cache.TryGet("B", v));
  EXPECT_EQ(cache.ToString(), "A,C,");
  EXPECT_EQ(cache.Keys(), (std::vector<std::string>{"A", "C"}));
  // A present key takes the new value without evicting.
  EXPECT_FALSE(cache.SetAndEvict("A", 10));
  ASSERT_TRUE(cache.TryGet("A", v));
  EXPECT_EQ(v, 10);
}

TEST(LruCache, RemovedKeyIsAbsentAndItsSlotIsReusedNext) {
  Cache cache(3);
  cache.Set("A", 1);
  cache.Set("B", 2);
  cache.Set("C", 3);
  auto removed = cache.Remove("A");
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->second, 1);
  // Removing an unknown key is no error; it answers an empty result.
  EXPECT_FALSE(cache.Remove("missing"));
  int v = 0;
  EXPECT_FALSE(cache.TryGet("A", v));
  EXPECT_EQ(cache.Count(), 2);
  EXPECT_EQ(cache.ToString(), "A,B,C,");  // the removed key keeps its slot, at the front
  cache.Set("D", 4);
  // D takes the front slot that A left behind, so B and C both survive.
  EXPECT_EQ(cache.ToString(), "B,C,D,");
  EXPECT_TRUE(cache.TryGet("B", v));
  // Setting a removed key again makes it present.
  cache.Remove("C");
  cache.Set("C", 5);
  // The TryGet on B had made the order "C,D,B,". C is removed while at the front and then set
  // again, which brings the count back to three.
  EXPECT_TRUE(cache.TryGet("C", v));
  EXPECT_EQ(v, 5);
  EXPECT_EQ(cache.Count(), 3);
  cache.Clear();
  // Clearing restores the placeholder list of a new cache.
  EXPECT_EQ(cache.ToString(), "0,1,2,");
}

// Removing a key from the middle moves its slot to the front: the next new key takes that slot
// and every live entry stays.
TEST(LruCache, RemovingARecentKeyFreesItsSlotForTheNextSet) {
  struct Case {
    const char* removed;
    const char* order;  // the list after the removal
    std::vector<std::string> keysAfterSet;
  } cases[] = {
      {"B", "B,A,C,", {"A", "C", "D"}},
      {"C", "C,A,B,", {"A", "B", "D"}},
  };
  for (const auto& c : cases) {
    Cache cache(3);
    cache.Set("A", 1);
    cache.Set("B", 2);
    cache.Set("C", 3);
    ASSERT_TRUE(cache.Remove(c.removed));
    EXPECT_EQ(cache.ToString(), c.order) << c.removed;
    auto evicted = cache.SetAndEvict("D", 4);
    // The reused slot is still reported as an eviction, under the removed key. A filled result
    // therefore does not prove that a live entry was lost; the count stays at three.
    ASSERT_TRUE(evicted);
    EXPECT_EQ(std::get<std::string>(evicted->first), c.removed);
    EXPECT_EQ(cache.Keys(), c.keysAfterSet) << c.removed;
    EXPECT_EQ(cache.Count(), 3);
    int v = 0;
    // Each lookup also reorders the list, so this loop comes after the checks on order.
    for (const auto& key : c.keysAfterSet) EXPECT_TRUE(cache.TryGet(key, v)) << key;
  }
}

// Presence is told by the return value and not by the stored one, so a cached null can be told
// from a miss. The output starts as "x" to show that it is overwritten.
TEST(LruCache, NullValueIsAHit) {
  LruCache<const char*> cache(2);
  cache.Set("none", nullptr);
  const char* v = "x";
  EXPECT_TRUE(cache.TryGet("none", v));
  EXPECT_EQ(v, nullptr);
}

TEST(RecyclePool, LastInFirstOutAndDoubleReleaseAtTop) {
  int gets = 0, releases = 0;
  RecyclePool<int> pool([&](int&) { ++gets; }, [&](int&) { ++releases; });
  // The total is set by hand here, and the active count is that total less the stacked items: 3 -
  // 2 = 1.
  pool.setCountAll(3);
  pool.Release(1);
  pool.Release(2);
  EXPECT_EQ(pool.CountInactive(), 2);
  EXPECT_EQ(pool.CountActive(), 1);
  {
    test::LogCapture log;
    // The 2 is already on top of the stack, so this logs an error, yet the item is stacked again
    // and the release callback still runs. The count of four below includes it.
    pool.Release(2);
    ASSERT_EQ(log.errors.size(), 1u);
    pool.Release(1);  // not on top: no error
    EXPECT_EQ(log.errors.size(), 1u);
  }
  EXPECT_EQ(pool.CountInactive(), 4);
  // The stack is now 1, 2, 2, 1 from bottom to top and comes back in reverse.
  EXPECT_EQ(pool.Get(), 1);
  EXPECT_EQ(pool.Get(), 2);
  EXPECT_EQ(pool.Get(), 2);
  EXPECT_EQ(pool.Get(), 1);
  EXPECT_EQ(gets, 4);
  EXPECT_EQ(releases, 4);
  // The pool makes no items of its own, so an empty one throws.
  EXPECT_THROW(pool.Get(), std::out_of_range);
}

// Resets the engine on both sides of each test, so objects made by one test can't be found or
// counted by the next.
class PoolTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Engine::Reset(); }
  void TearDown() override { engine::Engine::Reset(); }
};

TEST_F(PoolTest, PrefabPoolHandsOutWhatItMadeThenNone) {
  auto* prefab = engine::GameObject::CreateTemplate("Bullet");
  auto* parent = engine::GameObject::Create("Parent");
  PrefabPool pool("bullets", prefab, 2, 10, parent->transform());
  // Both instances are made in the constructor, under the given parent, before anything is taken.
  EXPECT_EQ(parent->transform()->childCount(), 2);
  auto* a = pool.Take();
  auto* b = pool.Take();
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_TRUE(a->activeSelf());
  test::LogCapture log;
  // The pool does not grow on demand: with both instances out, a further Take answers null.
  EXPECT_EQ(pool.Take(), nullptr);
  pool.Return("bullets", a);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(a->transform()->parent(), parent->transform());
  EXPECT_EQ(pool.Take(), a);
  // A return under another pool's name logs an error and the instance is not taken in, so the
  // count stays at zero.
  pool.Return("other", b);
  EXPECT_EQ(log.errors.size(), 1u);
  EXPECT_EQ(pool.count(), 0);
  // The name matches here, so it is the null instance alone that makes the call throw.
  EXPECT_THROW(pool.Return("bullets", nullptr), std::invalid_argument);
}

TEST_F(PoolTest, RegistryKeepsNamedAndTypedPools) {
  auto* host = engine::GameObject::Create("Host");
  auto* registry = host->AddComponent<PoolRegistry>();
  auto* prefab = engine::GameObject::CreateTemplate("Coin");
  registry->CreatePrefabPool("coins", 1, 5, prefab);
  EXPECT_EQ(registry->PoolRoot()->parent(), host->transform());
  // The root is made once and then shared; a second call gives the same transform.
  EXPECT_EQ(registry->PoolRoot(), registry->PoolRoot());
  test::LogCapture log;
  auto* coin = registry->TakeFrom("coins");
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(registry->TakeFrom("coins"), nullptr);
  EXPECT_EQ(registry->TakeFrom("gems"), nullptr);
  EXPECT_EQ(log.errors.size(), 1u);  // the missing pool; an empty pool only warns
  registry->ReturnTo("coins", coin);
  EXPECT_EQ(registry->TakeFrom("coins"), coin);

  // Taking from a type that has no pool yet is allowed and does not throw.
  EXPECT_EQ(registry->Take<std::string>(), "");
  auto strings = registry->CreateObjectPool<std::string>();
  strings->Release("x");
  // The registry reaches the same pool as the returned handle, so "y" lies on top of "x" and is
  // handed out first.
  registry->Return<std::string>("y");
  EXPECT_EQ(registry->Take<std::string>(), "y");
  EXPECT_EQ(registry->FindObjectPool<std::string>(), strings);
  // Looking up a type without a pool answers null and does not create one.
  EXPECT_EQ(registry->FindObjectPool<int>(), nullptr);
}

// Creating a pool under a taken name (or type) replaces it in the registry; a caller that holds
// the old pool keeps using it, and its instances stay where they were.
TEST_F(PoolTest, ReplacedPoolsStayUsableByTheirHolders) {
  auto* host = engine::GameObject::Create("Host");
  auto* registry = host->AddComponent<PoolRegistry>();
  auto* prefab = engine::GameObject::CreateTemplate("Coin");
  auto first = registry->CreatePrefabPool("coins", 2, 5, prefab);
  auto second = registry->CreatePrefabPool("coins", 1, 5, prefab);
  EXPECT_NE(first, second);
  EXPECT_EQ(registry->FindPrefabPool("coins"), second);
  // Two instances from the first pool and one from the second share the root; replacing the first
  // pool destroyed nothing.
  EXPECT_EQ(registry->PoolRoot()->childCount(), 3);
  engine::GameObject* old = first->Take();
  ASSERT_NE(old, nullptr);
  first->Return("coins", old);
  EXPECT_EQ(first->count(), 2);
  test::LogCapture log;
  EXPECT_NE(registry->TakeFrom("coins"), nullptr);
  EXPECT_EQ(registry->TakeFrom("coins"), nullptr);  // the new pool made one instance

  auto ints = registry->CreateObjectPool<int>();
  ints->Release(1);
  auto replacement = registry->CreateObjectPool<int>();
  ints->Release(2);
  EXPECT_EQ(ints->CountInactive(), 2);
  // The replacement starts empty and the release through the old handle does not reach it.
  EXPECT_EQ(replacement->CountInactive(), 0);
  EXPECT_EQ(ints->Get(), 2);
}

}  // namespace
}  // namespace shell
