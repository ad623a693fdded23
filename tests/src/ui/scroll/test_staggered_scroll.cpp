// A long scroll over a staggered grid of 10,000 items of random lengths, driven by injected
// drags (with inertia) and jumps, checked after every frame: each lane covers the viewport, no
// object is in two places, the assignment follows the shortest lane, and the objects made stay
// bounded by the viewport and the distances, not by the number of items.

#include <algorithm>
#include <cstdint>

#include "tests/src/ui/scroll/staggered_fixture.h"

namespace shell::testing {
namespace {

float RandomLength(int i) {
  std::uint32_t h = static_cast<std::uint32_t>(i) * 2654435761u;
  h ^= h >> 15;
  h *= 2246822519u;
  h ^= h >> 13;
  // Quarters: exact in single precision, so the test's own sums match the view's.
  return 30.0f + 0.25f * static_cast<float>(h % 684u);
}

class StaggeredScrollTest : public StaggeredTest {
 public:
  void Frame(const std::string& where) {
    Step();
    ++frames;
    ExpectLanesCoverViewport(where + ", frame " + std::to_string(frames));
    ExpectEachStaggeredObjectOnce(*grid, where);
    maxCreated = std::max(maxCreated, CreatedObjects());
  }

  // A one-finger drag by `by` screen units over `moves` frames, released, then `coast` frames.
  void DragChecked(float by, int moves, int coast) {
    const engine::Vector2 from(250, 300);
    engine::InputInjection::TouchBegin(0, from);
    Frame("drag begins");
    for (int i = 1; i <= moves; ++i) {
      engine::InputInjection::TouchMove(0, from + engine::Vector2(0, by * static_cast<float>(i) / static_cast<float>(moves)));
      Frame("dragging");
      ASSERT_TRUE(grid->IsDragging());
    }
    engine::InputInjection::TouchEnd(0, from + engine::Vector2(0, by));
    Frame("released");
    ASSERT_FALSE(grid->IsDragging());
    for (int i = 0; i < coast; ++i) Frame("coasting");
  }

  int frames = 0;
  int maxCreated = 0;
};

TEST_F(StaggeredScrollTest, TenThousandItemsOfRandomLengthsUnderDragsAndJumps) {
  constexpr int kCount = 10000;
  constexpr float kDrag = 900;
  lengthOf = RandomLength;
  Init(kCount);
  Frame("start");
  int round = 0;
  float furthest = 0;
  while (grid->AssignedItemCount() < kCount || Scrolled() + grid->ViewLength() < grid->GetContentLength() - 1) {
    ASSERT_LT(round, 2000) << "the scroll does not reach the end";
    ++round;
    if (round % 9 == 0) {
      DragChecked(-kDrag / 2, 8, 10);
    } else if (round % 13 == 0) {
      // A jump back to an earlier item and on to the furthest one assigned.
      grid->ScrollToItem(grid->AssignedItemCount() / 2, 0);
      Frame("jumped back");
      grid->ScrollToItem(grid->AssignedItemCount() - 1, 0);
      Frame("jumped forward");
    } else {
      DragChecked(kDrag, 12, 30);
    }
    furthest = std::max(furthest, Scrolled());
  }
  EXPECT_EQ(grid->AssignedItemCount(), kCount);
  // Back to the start in one jump, then a drag past the end of the list at the top.
  grid->ScrollToItem(0, 0);
  Frame("at the top");
  DragChecked(-300, 6, 60);
  EXPECT_NEAR(Scrolled(), 0, 0.5f);

  // The assignment went to the shortest lane (ties to the lowest) all the way.
  std::vector<float> ends(3, 0);
  for (int i = 0; i < kCount; ++i) {
    const int shortest = static_cast<int>(std::min_element(ends.begin(), ends.end()) - ends.begin());
    ASSERT_EQ(grid->Placements()[static_cast<size_t>(i)].GroupIndex, shortest) << "item " << i;
    ends[static_cast<size_t>(shortest)] += RandomLength(i);
  }
  // Objects: the viewport, the recycle and create distances and one drag without recycling,
  // over the shortest item, per lane.
  const float span = grid->ViewLength() + grid->RecycleDistanceFront + grid->RecycleDistanceBack +
                     grid->CreateDistanceFront + grid->CreateDistanceBack + kDrag;
  const int bound = 3 * (static_cast<int>(span / 30.0f) + 4);
  EXPECT_LE(maxCreated, bound);
  EXPECT_LT(maxCreated, kCount / 20);
  EXPECT_GT(furthest, 100000);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// Deep in 100,000 items over three lanes, the count goes to 0 and back (or changes) with the
// position kept: the next frame shows the viewport with the objects a drag needs, not one object
// for every item between the lanes' ends and the scroll position, and the fill stays in bounds.
TEST_F(StaggeredScrollTest, ACountChangeDeepInTheListMakesNoObjectsForTheItemsOnTheWay) {
  constexpr int kCount = 100000;
  struct Case {
    const char* name;
    ListArrangement arrangement;
    std::vector<int> counts;
  } cases[] = {
      {"to 0 and back", ListArrangement::TopToBottom, {0, kCount}},
      {"to 0 and back, horizontal", ListArrangement::LeftToRight, {0, kCount}},
      {"shrunk below the assigned items and grown", ListArrangement::TopToBottom, {2000, kCount}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    frames = 0;
    lengthOf = RandomLength;
    Init(kCount, 3, c.arrangement);
    Frame("start");
    // 440,000 units down, 400 a frame: some 11,000 items assigned.
    for (int i = 0; i < 1100; ++i) {
      SetScrolled(Scrolled() + 400);
      Frame("scrolling");
    }
    const float deep = Scrolled();
    ASSERT_GT(grid->AssignedItemCount(), 10000);
    const int made = CreatedObjects();
    for (int count : c.counts) grid->SetItemCount(count, false);
    if (c.counts.front() == 0) {
      EXPECT_EQ(Scrolled(), deep);
    }
    Frame("after the count change");
    EXPECT_GT(ShownCount(), 0);
    EXPECT_LE(CreatedObjects(), made + 6) << "objects made for items far from the viewport";
    // Back up and down again: the items assigned without objects take their place.
    for (int i = 0; i < 20; ++i) {
      SetScrolled(Scrolled() - 150);
      Frame("back up");
    }
    for (int i = 0; i < 40; ++i) {
      SetScrolled(Scrolled() + 150);
      Frame("down again");
    }
    EXPECT_LE(CreatedObjects(), made + 12);
    EXPECT_TRUE(errors.empty()) << errors.front();
  }
}

}  // namespace
}  // namespace shell::testing
