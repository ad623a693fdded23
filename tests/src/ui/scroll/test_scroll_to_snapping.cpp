// Scroll-to and snapping of the recycled scroll rect: targets (the worked example, the end
// padding of the axis, clamped indices, the copies of a looping list with ties to the later
// copy), immediate and animated moves with their callbacks, a wrap in the middle of a tween, a
// new scroll-to replacing a running one, a scroll-to asked before the layout, and the snap of a
// fling at a threshold of 30 (cancelled by a drag or by another scroll-to).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "host/engine/ui/event_system.h"
#include "host/engine/ui/scroll_rect.h"
#include "src/ui/scroll/recycled_scroll_rect.h"
#include "tests/src/ui/scroll/scroll_rect_fixture.h"

namespace shell::testing {
namespace {

using Edge = RecycledScrollRect::CellEdge;
using Rule = RecycledScrollRect::LoopTargetRule;

class ScrollToTest : public ScrollRectTest {
 protected:
  // A list with its callbacks logged.
  void Build(ListOptions o, std::vector<float> sizes) {
    MakeList(o);
    source.sizes = std::move(sizes);
    list->SetDataSource(&source);
    Step();
    list->tweeningChanged.AddListener([this](RecycledScrollRect*, bool t) { events.push_back(t ? "tween on" : "tween off"); });
    list->snapped.AddListener([this](RecycledScrollRect*, int cellIndex, int dataIndex, RecycledCell* cell) {
      events.push_back("snapped " + std::to_string(cellIndex) + "/" + std::to_string(dataIndex) + " " +
                       (cell ? cell->gameObject()->name() : std::string("none")));
    });
  }
  // The worked example: five cells of 100, spacing 10, padding top 20 and bottom 30, viewport 250.
  void BuildExample(RecycledScrollRect::ScrollDirection d = RecycledScrollRect::ScrollDirection::Vertical) {
    ListOptions o;
    o.direction = d;
    o.spacing = 10;
    o.padding = d == RecycledScrollRect::ScrollDirection::Vertical ? engine::RectOffset(0, 0, 20, 30)
                                                                    : engine::RectOffset(20, 30, 7, 3);
    o.size = d == RecycledScrollRect::ScrollDirection::Vertical ? engine::Vector2(300, 250) : engine::Vector2(250, 300);
    Build(o, {100, 100, 100, 100, 100});
  }
  RecycledScrollRect::Completion Note(const std::string& what) {
    return [this, what] { events.push_back(what); };
  }
  // An immediate scroll-to of a looping list from a scroll position, by a rule.
  struct LoopTarget {
    float from;
    int index;
    Rule rule;
    float expected;
  };
  // Each target in turn, the list put back at `rest` and a frame run after each.
  void ExpectLoopTargets(const std::vector<LoopTarget>& targets, float rest) {
    for (const LoopTarget& t : targets) {
      SCOPED_TRACE(std::to_string(t.from) + " index " + std::to_string(t.index) + " rule " +
                   std::to_string(static_cast<int>(t.rule)));
      list->SetScrollPosition(t.from);
      ASSERT_FLOAT_EQ(list->ScrollPosition(), t.from);
      list->ScrollToIndex(t.index, 0, 0, false, EaseCurve::Immediate, 0, {}, t.rule);
      EXPECT_FLOAT_EQ(list->ScrollPosition(), t.expected);
      list->SetScrollPosition(rest);
      Step();
    }
  }
  std::vector<std::string> events;
};

TEST_F(ScrollToTest, TargetsOfTheWorkedExample) {
  BuildExample();
  struct {
    int index;
    float viewportOffset, cellOffset;
    bool spacing;
    float expected;
  } rows[] = {
      {3, 0, 0, true, 340},      // the start of cell 3 (350) less one spacing
      {3, 0, 0, false, 340},     // the start of cell 3 (350) lies past the list's end (340)
      {3, 1, 0, true, 120},      // + bottom padding 30, - viewport 250, - spacing
      {3, 0.5f, 0.5f, false, 350 + 50 - 125},
      {2, 0, 0.5f, true, 240 + 60 - 10},  // an inner cell's size counts the spacing twice
      {4, 1, 1, true, 340},      // the last cell's end with its padding at the viewport's end
      {99, 0, 0, false, 340},    // clamped to the last cell (460), then to the list's end
      {-3, 0, 0, false, 0},      // clamped to the first cell
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.index);
    list->ScrollToIndex(r.index, r.viewportOffset, r.cellOffset, r.spacing);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), r.expected);  // at once, in the same frame
    Step();
  }
}

TEST_F(ScrollToTest, AHorizontalListUsesItsOwnEndPadding) {
  BuildExample(RecycledScrollRect::ScrollDirection::Horizontal);
  // Padding right 30 (bottom 3 would give 327): the end of the list at the viewport's end.
  list->ScrollToIndex(4, 1, 1, false);
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 340);
  EXPECT_FLOAT_EQ(list->ScrollSize(), 340);
}

TEST_F(ScrollToTest, ImmediateMovesAndTargetsAlreadyReached) {
  BuildExample();
  list->ScrollToIndex(0, 0, 0, false, EaseCurve::Linear, 1, Note("done at once"));
  EXPECT_EQ(events, (std::vector<std::string>{"done at once"}));  // no tweening callbacks
  events.clear();
  list->ScrollToIndex(2, 0, 0, false, EaseCurve::Immediate, 1, Note("done"));
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 240);
  EXPECT_EQ(events, (std::vector<std::string>{"done", "tween off"}));  // off without a preceding on
  events.clear();
  list->ScrollToIndex(3, 0, 0, false, EaseCurve::EaseInQuad, 0, Note("done"));
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 340);  // the list's end, before the start of cell 3
  EXPECT_EQ(events, (std::vector<std::string>{"done", "tween off"}));
  EXPECT_FALSE(list->IsTweening());
  events.clear();
  list->ScrollToIndex(1, 0, 0, false, static_cast<EaseCurve>(40), 1, Note("done"));
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 130);  // an unknown curve moves at once
  EXPECT_EQ(logs.size(), 1u);
}

TEST_F(ScrollToTest, AnAnimatedMoveFollowsItsCurveFrameByFrame) {
  BuildExample();
  const float duration = 0.5f, target = 340;
  list->ScrollToIndex(3, 0, 0, true, EaseCurve::EaseOutQuad, duration, Note("done"));
  EXPECT_TRUE(list->IsTweening());
  EXPECT_FLOAT_EQ(scroll->velocity().y, 0);
  int frames = 0;
  while (list->IsTweening() && frames < 100) {
    Step();
    ++frames;
    if (list->IsTweening()) {
      EXPECT_NEAR(list->ScrollPosition(), RecycledScrollRect::EaseOutQuad(0, target, frames * kDt / duration), 0.02)
          << frames;
    }
  }
  EXPECT_GE(frames, 30);  // 30 steps of 1/60 s, give or take the rounding of their sum
  EXPECT_LE(frames, 31);
  EXPECT_FLOAT_EQ(list->ScrollPosition(), target);
  EXPECT_EQ(events, (std::vector<std::string>{"tween on", "done", "tween off"}));
  EXPECT_EQ(list->FirstShownIndex(), list->GetCellIndexAt(target));
}

// The list's end (340 here) is as far as the content can go: a scroll-to there from the end is
// done at once, and an eased scroll toward a cell past it spends its whole duration getting there.
TEST_F(ScrollToTest, TargetsPastTheListsEndStopAtTheEnd) {
  BuildExample();
  const float end = list->ScrollSize();
  ASSERT_FLOAT_EQ(end, 340);
  list->ScrollToIndex(4, 0, 0, false, EaseCurve::EaseOutExpo, 1, Note("first"));
  std::vector<float> contentY;
  for (int i = 0; i < 70; ++i) {
    Step();
    contentY.push_back(list->Content()->anchoredPosition().y);
  }
  ASSERT_EQ(events, (std::vector<std::string>{"tween on", "first", "tween off"}));
  EXPECT_NEAR(list->ScrollPosition(), end, 0.01);
  EXPECT_NEAR(contentY.back(), end, 0.01);
  // At half its duration the move is still under way, short of the end.
  EXPECT_LT(contentY[29], end - 0.1f);
  EXPECT_GT(contentY[30], contentY[29]);
  // From the end, to the last cell again: nothing to do.
  events.clear();
  list->ScrollToIndex(4, 0, 0, false, EaseCurve::Linear, 1, Note("again"));
  EXPECT_EQ(events, (std::vector<std::string>{"again"}));
  EXPECT_FALSE(list->IsTweening());
}

TEST_F(ScrollToTest, ANewScrollToStopsTheRunningOneWithoutItsCompletion) {
  BuildExample();
  list->ScrollToIndex(4, 0, 0, false, EaseCurve::Linear, 1, Note("first done"));
  Step(10);
  list->ScrollToIndex(1, 0, 0, false, EaseCurve::Linear, 0.2f, Note("second done"));
  Step(30);
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 130);
  EXPECT_EQ(events, (std::vector<std::string>{"tween on", "tween off", "tween on", "second done", "tween off"}));
  // The first one never comes back.
  Step(60);
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 130);
  EXPECT_EQ(events.size(), 5u);
}

TEST_F(ScrollToTest, ACompletionMayStartTheNextScrollTo) {
  BuildExample();
  list->ScrollToIndex(1, 0, 0, false, EaseCurve::Linear, 0.1f, [this] {
    events.push_back("first done");
    list->ScrollToIndex(2, 0, 0, false, EaseCurve::Linear, 0.1f, Note("second done"));
  });
  Step(20);
  EXPECT_NEAR(list->ScrollPosition(), 240, 0.01);
  EXPECT_EQ(events, (std::vector<std::string>{"tween on", "first done", "tween off", "tween on", "second done",
                                              "tween off"}));
}

TEST_F(ScrollToTest, AScrollToAskedBeforeTheLayoutIsCarriedOutAfterTheRefill) {
  MakeList(ListOptions{.spacing = 10, .padding = engine::RectOffset(0, 0, 20, 30)});
  source.sizes = {100, 100, 100, 100, 100};
  list->SetDataSource(&source);
  list->ScrollToIndex(3, 0, 0, true, EaseCurve::Immediate, 0, Note("done"));
  EXPECT_TRUE(events.empty());
  EXPECT_FLOAT_EQ(list->GetCellPosition(3, Edge::Start), 0);  // defined, though nothing is laid out
  Step();
  EXPECT_EQ(events, (std::vector<std::string>{"done"}));
  EXPECT_NEAR(list->ScrollPosition(), 340, 0.01);
  EXPECT_EQ(list->FirstShownIndex(), 2);
}

// Six cells of 100 in a looping list with a viewport of 250: copies at 0, 600 and 1200, the
// middle one from 600; triggers at 350 and 1200.
class LoopScrollToTest : public ScrollToTest {
 protected:
  void SetUp() override {
    ScrollToTest::SetUp();
    ListOptions o;
    o.loop = true;
    Build(o, std::vector<float>(6, 100));
  }
};

TEST_F(LoopScrollToTest, TheCopyIsChosenByTheRuleWithTiesToTheLaterCopy) {
  ASSERT_FLOAT_EQ(list->LoopLowTrigger(), 350);
  ASSERT_FLOAT_EQ(list->LoopHighTrigger(), 1200);
  ExpectLoopTargets(
      {
          {400, 1, Rule::Nearest, 700},    // 300 from the first and the second copy: the second
          {1000, 1, Rule::Nearest, 1300},  // 300 from the second and the third: the third
          {650, 1, Rule::Nearest, 700},
          {400, 1, Rule::Backward, 100},
          {400, 1, Rule::Forward, 1300},
          {400, 1, static_cast<Rule>(7), 0},
      },
      700);
}

TEST_F(LoopScrollToTest, ATweenPastTheHighTriggerContinuesInTheMiddleCopy) {
  ASSERT_NEAR(list->ScrollPosition(), 600, 0.01);
  std::vector<float> positions;
  list->scrolled.AddListener([&](RecycledScrollRect*, engine::Vector2, float p) { positions.push_back(p); });
  list->ScrollToIndex(3, 0, 0, false, EaseCurve::Linear, 1, Note("done"), Rule::Forward);  // 600 -> 1500
  Step(70);
  ASSERT_EQ(events, (std::vector<std::string>{"tween on", "done", "tween off"}));
  ASSERT_GE(positions.size(), 60u);
  bool wrapped = false;
  for (size_t i = 0; i + 1 < positions.size(); ++i) {
    float along = 600 + 900 * ((i + 1) * kDt);  // where the curve is
    if (along > 1200.5f) {
      wrapped = true;
      EXPECT_NEAR(positions[i], 600 + (along - 1200), 0.05) << i;  // the matching place of the middle copy
    }
    EXPECT_LE(positions[i], 1200.01f);
  }
  EXPECT_TRUE(wrapped);
  // The last step set the target (1500) itself; the report that followed wrapped it by one copy.
  EXPECT_NEAR(positions.back(), 1500, 0.05);
  EXPECT_NEAR(list->ScrollPosition(), 900, 0.01);
  EXPECT_EQ(list->FirstShownDataIndex(), list->GetCellIndexAt(1500) % 6);
}

// Three cells of 50 in a looping list with a viewport of 250: the layout repeats them twice more
// in each copy, so a copy is nine cells (450 long): copies at 0, 450 and 900, the middle one from
// 450; triggers at 200 and 900.
class ShortLoopScrollToTest : public ScrollToTest {
 protected:
  void SetUp() override {
    ScrollToTest::SetUp();
    ListOptions o;
    o.loop = true;
    Build(o, std::vector<float>(3, 50));
  }
};

TEST_F(ShortLoopScrollToTest, TargetsAreInTheLaidOutCopiesAndTheNearestNeverSpins) {
  ASSERT_EQ(list->LoopCopyCellCount(), 9);
  ASSERT_FLOAT_EQ(list->LoopStartPosition(), 450);
  ASSERT_FLOAT_EQ(list->LoopHighTrigger(), 900);
  ExpectLoopTargets(
      {
          // The cell at the scroll position is already in place: the list does not move.
          {450, 0, Rule::Nearest, 450},
          {500, 1, Rule::Nearest, 500},
          {600, 0, Rule::Nearest, 600},
          {650, 1, Rule::Nearest, 650},
          {710, 2, Rule::Nearest, 700},
          {500, 2, Rule::Backward, 100},
          {500, 2, Rule::Forward, 1000},
          {450, 0, Rule::Forward, 900},
      },
      500);
  if (HasFatalFailure()) return;
  // A snap from inside the middle copy lands on the cell under the watch point, no further away.
  list->snapPickOffset = 0;
  list->snapViewportOffset = 0;
  list->snapCurve = EaseCurve::Immediate;
  list->SetScrollPosition(510);
  const int watched = list->GetCellIndexAt(510);
  list->Snap();
  EXPECT_FLOAT_EQ(list->ScrollPosition(), list->GetCellPosition(watched, Edge::Start));
}

// A long list (40 cells of 100, viewport 250) that snaps the cell under the viewport's middle
// to the middle, once a fling slows to 30 units per second.
class SnapTest : public ScrollToTest {
 protected:
  void SetUp() override {
    ScrollToTest::SetUp();
    Build(ListOptions{}, std::vector<float>(40, 100));
    list->snapEnabled = true;
    list->snapVelocityThreshold = 30;
    list->snapPickOffset = 0.5f;
    list->snapViewportOffset = 0.5f;
    list->snapCellOffset = 0.5f;
    list->snapCurve = EaseCurve::EaseOutQuad;
    list->snapDuration = 0.25f;
  }
  // Flings and steps until the snap starts; the position then.
  float FlingUntilSnapping(float velocity) {
    scroll->setVelocity({0, velocity});
    for (int i = 0; i < 600 && !list->IsSnapping(); ++i) {
      lastSpeed = std::fabs(scroll->velocity().y);
      Step();
    }
    return list->ScrollPosition();
  }
  float lastSpeed = 0;
};

TEST_F(SnapTest, AFlingSlowingToTheThresholdSnapsOnce) {
  const float at = FlingUntilSnapping(900);
  ASSERT_TRUE(list->IsSnapping());
  EXPECT_GT(lastSpeed, 30);  // the frame before the snap was still faster than the threshold
  EXPECT_FALSE(scroll->inertia());
  EXPECT_FLOAT_EQ(scroll->velocity().y, 0);
  const int cell = list->GetCellIndexAt(at + 125);
  EXPECT_EQ(list->SnapCellIndex(), cell);
  EXPECT_EQ(list->SnapDataIndex(), cell);
  Step(30);
  EXPECT_FALSE(list->IsSnapping());
  EXPECT_TRUE(scroll->inertia());
  EXPECT_NEAR(list->ScrollPosition(), list->GetCellPosition(cell, Edge::Start) + 50 - 125, 0.01);
  EXPECT_EQ(events, (std::vector<std::string>{"tween on", "snapped " + std::to_string(cell) + "/" +
                                                                std::to_string(cell) + " Cell " + std::to_string(cell),
                                              "tween off"}));
  Step(60);  // at rest: no further snap
  EXPECT_EQ(events.size(), 3u);
}

TEST_F(SnapTest, ADragCancelsTheSnapAndRestoresTheInertia) {
  FlingUntilSnapping(900);
  ASSERT_TRUE(list->IsSnapping());
  engine::PointerEventData d(eventSystem);
  d.button = engine::PointerEventData::InputButton::Left;
  d.position = d.pressPosition = {250, 200};
  scroll->OnInitializePotentialDrag(d);
  scroll->OnBeginDrag(d);
  Step();
  EXPECT_FALSE(list->IsSnapping());
  EXPECT_FALSE(list->IsTweening());
  EXPECT_TRUE(scroll->inertia());
  EXPECT_EQ(events, (std::vector<std::string>{"tween on", "tween off"}));  // never snapped
  // A slow drag does not snap while the finger is down.
  for (int i = 0; i < 20; ++i) {
    d.position.y += 0.3f;
    scroll->OnDrag(d);
    Step();
  }
  EXPECT_FALSE(list->IsSnapping());
  scroll->OnEndDrag(d);
}

TEST_F(SnapTest, AnotherScrollToOrSnapGivesBackTheInertia) {
  FlingUntilSnapping(900);
  ASSERT_TRUE(list->IsSnapping());
  list->Snap();  // again, while snapping
  EXPECT_TRUE(list->IsSnapping());
  list->ScrollToIndex(0, 0, 0, false, EaseCurve::Linear, 0.1f, Note("moved"));
  EXPECT_FALSE(list->IsSnapping());
  EXPECT_TRUE(scroll->inertia());
  Step(20);
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 0);
  EXPECT_EQ(events.back(), "tween off");
  EXPECT_EQ(std::count(events.begin(), events.end(), "moved"), 1);
}

TEST_F(SnapTest, SnapWithoutCellsDoesNothing) {
  source.sizes.clear();
  list->Refill(0);
  Step();
  list->Snap();
  EXPECT_FALSE(list->IsSnapping());
  EXPECT_TRUE(scroll->inertia());
}

}  // namespace
}  // namespace shell::testing
