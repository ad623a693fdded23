#include "host/engine/math/random.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <vector>

using namespace engine;

TEST(Random, SeedRepeatsSequence) {
  Random::InitState(1234);
  std::vector<float> a;
  for (int i = 0; i < 20; ++i) a.push_back(Random::Range(0.0f, 100.0f));
  Random::InitState(1234);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0.0f, 100.0f), a[i]);
  Random::InitState(1235);
  EXPECT_NE(Random::Range(0.0f, 100.0f), a[0]);
}

TEST(Random, RangesAndEnds) {
  Random::InitState(7);
  std::set<int> ints;
  for (int i = 0; i < 2000; ++i) {
    int v = Random::Range(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);  // max exclusive
    ints.insert(v);
  }
  EXPECT_EQ(ints.size(), 5u);
  EXPECT_EQ(Random::Range(4, 4), 4);
  for (int i = 0; i < 200; ++i) {
    int v = Random::Range(5, 2);  // reversed: (2, 5]
    ASSERT_GT(v, 2);
    ASSERT_LE(v, 5);
  }
  for (int i = 0; i < 100; ++i) {  // the widest span does not overflow
    (void)Random::Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  }
  for (int i = 0; i < 2000; ++i) {
    float f = Random::Range(1.5f, 2.5f);
    ASSERT_GE(f, 1.5f);
    ASSERT_LE(f, 2.5f);
    float v = Random::value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    ASSERT_LE(Random::insideUnitCircle().sqrMagnitude(), 1.0f);
  }
  // Both float ends are reachable. With x = 0 the next output is w ^ (w >> 19).
  Random::setState({0, 1, 2, 0x7FFFF0u});  // next output 0x7FFFFF: all 23 low bits set
  EXPECT_EQ(Random::Range(1.5f, 2.5f), 2.5f);
  Random::setState({0, 1, 2, 0u});  // next output 0
  EXPECT_EQ(Random::Range(1.5f, 2.5f), 1.5f);
}
