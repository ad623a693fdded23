// ItemPositionIndex against a plain prefix-sum model over random operations (sizes, counts up and
// down, DefaultSize 0 and not), the counts table, the inclusive edges of the search and the
// two-groups-per-call recompute.

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <vector>

#include "src/ui/scroll/item_position_index.h"

namespace shell {
namespace {

// The model: one size per item; a grown item counts 0 inside the group that was the last one, the
// default size in a new group. Integer sizes keep the float sums exact.
struct Model {
  float defaultSize;
  std::vector<float> sizes;
  void SetCount(int count) {
    const int old = static_cast<int>(sizes.size());
    const int lastGroup = old > 0 ? (old - 1) / 100 : -1;
    sizes.resize(static_cast<size_t>(count));
    for (int i = old; i < count; ++i) sizes[static_cast<size_t>(i)] = i / 100 == lastGroup ? 0.0f : defaultSize;
  }
  float Start(int i) const {
    float s = 0;
    for (int k = 0; k < i; ++k) s += sizes[static_cast<size_t>(k)];
    return s;
  }
  float Total() const { return Start(static_cast<int>(sizes.size())); }
  // The end of the last item with a positive size (the searchable range with DefaultSize 0).
  float LastPositiveEnd() const {
    for (int i = static_cast<int>(sizes.size()) - 1; i >= 0; --i)
      if (sizes[static_cast<size_t>(i)] > 0) return Start(i + 1);
    return 0;
  }
};

void ExpectMatches(ItemPositionIndex& index, const Model& m, std::mt19937& rng, const std::string& where) {
  SCOPED_TRACE(where);
  const int count = static_cast<int>(m.sizes.size());
  ASSERT_EQ(index.ItemCount(), count);
  ASSERT_EQ(index.TotalSize, m.Total());
  if (count == 0) return;
  // Queries bring up to date only the groups they read: starts first or searches first, so that
  // each also meets stale groups after the ones it reads.
  auto starts = [&] {
    std::uniform_int_distribution<int> pick(0, count - 1);
    for (int k = 0; k < 6; ++k) {
      int i = pick(rng);
      ASSERT_EQ(index.GetItemStart(i), m.Start(i)) << "start of item " << i;
    }
    ASSERT_EQ(index.GetItemStart(count - 1), m.Start(count - 1));
  };
  auto searches = [&] {
    const float total = m.Total();
    std::uniform_real_distribution<float> at(0, total);
    std::vector<float> probes = {at(rng), 0.0f, total, at(rng), at(rng), at(rng)};
    for (float p : probes) {
      int found = -1;
      float start = -1;
      bool ok = index.FindItemAt(p, found, start);
      if (ok) {
        ASSERT_GE(found, 0);
        ASSERT_LT(found, count) << "an index at or beyond the count for position " << p;
        const float s = m.Start(found);
        ASSERT_EQ(start, s);
        ASSERT_LE(s, p);
        ASSERT_GE(s + m.sizes[static_cast<size_t>(found)], p) << "item " << found << " does not cover " << p;
      } else {
        // Only an index of unmeasured zero sizes may miss, and only past its last measured item.
        ASSERT_EQ(m.defaultSize, 0.0f) << "position " << p << " not found";
        ASSERT_GT(p, m.LastPositiveEnd() - 1e-3f) << "position " << p << " not found";
      }
    }
  };
  if (rng() % 2) {
    starts();
    searches();
  } else {
    searches();
    starts();
  }
}

TEST(ItemPositionIndexTest, MatchesAPrefixSumModelOverRandomOperations) {
  for (float defaultSize : {20.0f, 0.0f, 7.0f}) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
      std::mt19937 rng(seed * 7919u + static_cast<unsigned>(defaultSize));
      ItemPositionIndex index(defaultSize);
      Model m{defaultSize, {}};
      std::uniform_int_distribution<int> op(0, 9), size(0, 60), small(0, 260), big(0, 1200);
      for (int step = 0; step < 300; ++step) {
        const std::string where = "default " + std::to_string(defaultSize) + " seed " + std::to_string(seed) +
                                  " step " + std::to_string(step);
        const int o = op(rng);
        const int count = static_cast<int>(m.sizes.size());
        if (o < 2 || count == 0) {
          // A new count: often inside the last group, sometimes across groups, sometimes 0.
          int c = o == 0 ? big(rng) : (count > 0 ? std::max(0, count + small(rng) - 130) : small(rng));
          if (step % 37 == 0) c = 0;
          index.SetItemCount(c);
          m.SetCount(c);
        } else if (o < 8) {
          std::uniform_int_distribution<int> pick(0, count - 1);
          int i = pick(rng);
          float s = static_cast<float>(size(rng));
          ASSERT_EQ(index.SetItemSize(i, s), m.Total() - m.sizes[static_cast<size_t>(i)] + s) << where;
          m.sizes[static_cast<size_t>(i)] = s;
        } else {
          index.Recompute(o == 8);
        }
        ExpectMatches(index, m, rng, where);
      }
    }
  }
}

TEST(ItemPositionIndexTest, CountsMakeGroupsOfAHundred) {
  struct Case {
    int count;
    size_t groups;
    int lastCount;
  };
  for (const Case& c : std::vector<Case>{{0, 0, 0}, {1, 1, 1}, {99, 1, 99}, {100, 1, 100}, {101, 2, 1},
                                         {250, 3, 50}, {300, 3, 100}, {-5, 0, 0}}) {
    SCOPED_TRACE("count " + std::to_string(c.count));
    ItemPositionIndex index(20);
    index.SetItemCount(c.count);
    ASSERT_EQ(index.Groups.size(), c.groups);
    if (c.groups > 0) {
      EXPECT_EQ(index.Groups.back().Count, c.lastCount);
      for (size_t g = 0; g + 1 < index.Groups.size(); ++g) EXPECT_EQ(index.Groups[g].Count, 100);
      EXPECT_EQ(index.Groups.back().GroupIndex, static_cast<int>(c.groups) - 1);
    }
    EXPECT_EQ(index.TotalSize, 20.0f * static_cast<float>(std::max(0, c.count)));
    if (c.count <= 0) {
      int i = -1;
      float s = -1;
      EXPECT_TRUE(index.FindItemAt(123, i, s));
      EXPECT_EQ(i, 0);
      EXPECT_EQ(s, 0);
    }
  }
}

TEST(ItemPositionIndexTest, GrowingAndShrinkingKeepsTheSizesOfTheItemsThatStay) {
  ItemPositionIndex index(10);
  index.SetItemCount(150);
  index.SetItemSize(110, 30);
  // 150 -> 250: items 150..199 (the former last group) count 0, 200..249 the default.
  index.SetItemCount(250);
  EXPECT_EQ(index.GetItemStart(150), 150 * 10 + 20);
  EXPECT_EQ(index.GetItemStart(200), index.GetItemStart(150));
  EXPECT_EQ(index.GetItemStart(249), index.GetItemStart(200) + 49 * 10);
  EXPECT_EQ(index.TotalSize, 150 * 10 + 20 + 50 * 10);
  // 250 -> 120: the third group goes; the second keeps its first 20 sizes.
  index.SetItemCount(120);
  ASSERT_EQ(index.Groups.size(), 2u);
  EXPECT_EQ(index.Groups[1].Count, 20);
  EXPECT_EQ(index.Groups[1].Total, 20 * 10 + 20);
  EXPECT_EQ(index.TotalSize, 120 * 10 + 20);
  // A shrink and a grow inside one group: the items that left come back with size 0, and their
  // starts are recomputed (not left from before the shrink).
  index.SetItemCount(250);
  index.SetItemCount(220);
  index.SetItemCount(250);
  EXPECT_EQ(index.GetItemStart(230), index.GetItemStart(220));
  EXPECT_EQ(index.GetItemStart(249), index.GetItemStart(220));
  int i = -1;
  float s = 0;
  ASSERT_TRUE(index.FindItemAt(index.TotalSize, i, s));
  EXPECT_LT(i, 250);
}

TEST(ItemPositionIndexTest, SearchEdgesAreInclusiveAndStayInsideTheCount) {
  ItemPositionIndex index(10);
  index.SetItemCount(300);
  struct Probe {
    float position;
    std::vector<int> accepted;  // a boundary resolves to either neighbour
  };
  for (const Probe& p : std::vector<Probe>{{0, {0}}, {5, {0}}, {10, {0, 1}}, {995, {99}}, {1000, {99, 100}},
                                           {2999, {299}}, {3000, {299}}}) {
    int i = -1;
    float s = -1;
    ASSERT_TRUE(index.FindItemAt(p.position, i, s)) << p.position;
    EXPECT_NE(std::find(p.accepted.begin(), p.accepted.end(), i), p.accepted.end()) << p.position << " gave " << i;
    EXPECT_EQ(s, 10.0f * static_cast<float>(i));
  }
  int i = -1;
  float s = -1;
  EXPECT_FALSE(index.FindItemAt(3000.5f, i, s));
  EXPECT_FALSE(index.FindItemAt(-1, i, s));

  // DefaultSize 0: only measured items are searched, and a shrink inside the last group never
  // leaves an index at the count.
  ItemPositionIndex zero(0);
  zero.SetItemCount(50);
  for (int k = 0; k < 50; ++k) zero.SetItemSize(k, 10);
  zero.SetItemCount(20);
  EXPECT_EQ(zero.Groups[0].MaxSizedIndex, 19);
  for (float p : {0.0f, 150.0f, 199.0f, 200.0f}) {
    ASSERT_TRUE(zero.FindItemAt(p, i, s)) << p;
    EXPECT_LT(i, 20) << p;
  }
  EXPECT_FALSE(zero.FindItemAt(201, i, s));
  ItemPositionIndex sparse(0);
  sparse.SetItemCount(500);
  sparse.SetItemSize(3, 40);
  ASSERT_TRUE(sparse.FindItemAt(20, i, s));
  EXPECT_EQ(i, 3);
  EXPECT_FALSE(sparse.FindItemAt(41, i, s));  // beyond the last measured item
  // Setting a size it already has changes nothing but raises the search bounds.
  sparse.SetItemSize(250, 0);
  EXPECT_EQ(sparse.MaxSizedGroup, 0);
  sparse.SetItemSize(251, 0.0f);
  sparse.SetItemSize(260, 5);
  sparse.SetItemSize(260, 5);
  EXPECT_EQ(sparse.MaxSizedGroup, 2);
  EXPECT_EQ(sparse.Groups[2].MaxSizedIndex, 60);
  ASSERT_TRUE(sparse.FindItemAt(42, i, s));
  EXPECT_EQ(i, 260);
}

TEST(ItemPositionIndexTest, RecomputeSpreadsOverCallsAndQueriesFinishWhatTheyRead) {
  ItemPositionIndex index(1);
  index.SetItemCount(500);
  index.Recompute(true);
  for (int g = 0; g < 5; ++g) index.SetItemSize(g * 100 + 50, 3);
  EXPECT_EQ(index.FirstDirtyGroup, 0);
  index.Recompute(false);
  EXPECT_EQ(index.FirstDirtyGroup, 2);
  EXPECT_EQ(index.Groups[1].End, 204);
  index.Recompute(false);
  EXPECT_EQ(index.FirstDirtyGroup, 4);
  EXPECT_EQ(index.GetItemStart(499), 499 + 5 * 2);
  EXPECT_EQ(index.FirstDirtyGroup, 5);
  EXPECT_FALSE(index.Groups[4].IsDirty());
  // A query reads the groups up to its own: the tail after it stays stale until read.
  index.SetItemSize(10, 2);
  EXPECT_EQ(index.GetItemStart(120), 120 + 2 + 1);
  EXPECT_EQ(index.FirstDirtyGroup, 2);
  int found = -1;
  float start = -1;
  ASSERT_TRUE(index.FindItemAt(499 + 5 * 2 + 1.5f, found, start));
  EXPECT_EQ(found, 499);
  EXPECT_EQ(start, 499 + 5 * 2 + 1);
  EXPECT_EQ(index.FirstDirtyGroup, 5);
  EXPECT_THROW(index.GetItemStart(500), std::out_of_range);
  EXPECT_THROW(index.SetItemSize(-1, 2), std::out_of_range);
  EXPECT_THROW(index.Groups[0].SetSize(100, 1), std::out_of_range);
}

}  // namespace
}  // namespace shell

namespace shell {
namespace {

// A million items of sizes single precision cannot hold exactly, every one set: each start and the
// total are the exact sums rounded once (within half a unit at this length), and the search finds
// the item that covers a position near the end.
TEST(ItemPositionIndexTest, AMillionItemsKeepTheirPositionsWithinHalfAUnit) {
  constexpr int kCount = 1000000;
  ItemPositionIndex index(0);
  index.SetItemCount(kCount);
  std::vector<double> starts(kCount + 1, 0.0);
  for (int i = 0; i < kCount; ++i) {
    const float size = 9.1f + 0.37f * static_cast<float>(i % 11);
    index.SetItemSize(i, size);
    starts[static_cast<size_t>(i) + 1] = starts[static_cast<size_t>(i)] + size;
  }
  EXPECT_NEAR(index.TotalSize, starts.back(), 0.5);
  for (int i : {0, 99, 100, 12345, 500000, 999899, 999900, kCount - 1})
    EXPECT_NEAR(index.GetItemStart(i), starts[static_cast<size_t>(i)], 0.5) << "item " << i;
  int found = -1;
  float start = 0;
  const double inLast = (starts[kCount - 1] + starts[kCount]) / 2;
  ASSERT_TRUE(index.FindItemAt(static_cast<float>(inLast), found, start));
  EXPECT_EQ(found, kCount - 1);
  // Changes by difference do not drift either.
  for (int round = 0; round < 3; ++round)
    for (int i = 0; i < kCount; i += 7) {
      const float size = round == 2 ? 9.1f + 0.37f * static_cast<float>(i % 11) : 11.3f;
      index.SetItemSize(i, size);
    }
  EXPECT_NEAR(index.TotalSize, starts.back(), 0.5);
}

}  // namespace
}  // namespace shell
