// NetEventQueue's spare payload arrays: which arrays are kept, how many, and what a producer gets.

#include <gtest/gtest.h>

#include <vector>

#include "src/net/net_event_queue.h"

namespace shell {
namespace {

class NetEventQueueSpares : public testing::Test {
 protected:
  void SetUp() override { Drop(); }
  void TearDown() override { Drop(); }
  static void Drop() {
    std::vector<Bytes> all;
    while (NetEventQueue::TakeSpares(all, 4096) != 0) {}
  }
};

TEST_F(NetEventQueueSpares, OnlyDeliveredSmallArraysAreKeptAndTheyComeBackEmpty) {
  std::vector<NetEvent> events;
  events.push_back({104, Bytes(64, 1), 0});
  events.push_back({104, Bytes(NetEventQueue::kSpareCapacity + 1, 2), 0});  // too large
  events.push_back({104, std::nullopt, 0});
  events.push_back({104, Bytes(), 0});                                       // no array
  events.push_back({104, Bytes(8, 3), 0});                                   // not delivered
  NetEventQueue::Recycle(events, 4);
  EXPECT_FALSE(events[0].payload.has_value());
  ASSERT_TRUE(events[1].payload.has_value());
  EXPECT_EQ(events[1].payload->size(), NetEventQueue::kSpareCapacity + 1);
  ASSERT_TRUE(events[4].payload.has_value());
  EXPECT_EQ(*events[4].payload, Bytes(8, 3));

  std::vector<Bytes> spares;
  EXPECT_EQ(NetEventQueue::TakeSpares(spares, 10), 1u);
  ASSERT_EQ(spares.size(), 1u);
  EXPECT_TRUE(spares[0].empty());
  EXPECT_GE(spares[0].capacity(), 64u);
  EXPECT_EQ(NetEventQueue::TakeSpares(spares, 10), 0u);
}

TEST_F(NetEventQueueSpares, TheSparesAreBounded) {
  std::vector<NetEvent> events;
  for (std::size_t i = 0; i < NetEventQueue::kMaxSpare + 100; ++i) events.push_back({104, Bytes(16, 1), 0});
  NetEventQueue::Recycle(events, events.size());
  NetEventQueue::Recycle(events, events.size());  // the same events again: nothing more to keep
  std::vector<Bytes> spares;
  EXPECT_EQ(NetEventQueue::TakeSpares(spares, 1u << 20), NetEventQueue::kMaxSpare);
  EXPECT_TRUE(events.back().payload.has_value());  // past the bound, kept by its event
}

}  // namespace
}  // namespace shell
