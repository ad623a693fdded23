// Grid snapping over the stand-in scroll rect: for each start corner the nearest cell and the
// glide that brings its snap point onto the viewport's (checked frame by frame against a
// critically damped spring computed here), and with scripted drags: a fast release, an overshoot
// beyond the limits, forced and unforced retargets, CompleteSnap and a dropped forced target.

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "host/engine/ui/selectable.h"
#include "src/ui/scroll/scroll_item_event_listener.h"
#include "tests/src/ui/scroll/grid_fixture.h"

namespace shell::testing {
namespace {

using engine::Vector2;

// The spring the glide follows: critically damped, no speed limit (current, target, velocity
// state, smoothing time, frame time).
float Spring(float current, float target, float& velocity, float smoothTime, float dt) {
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  if ((target - current > 0) == (out > target)) {
    out = target;
    velocity = (out - target) / dt;
  }
  return out;
}

class GridSnapTest : public GridTest {
 protected:
  // A grid of 5 columns and 20 rows of 100 x 100 cells (content 500 x 2000 in the 300 x 400
  // viewport), snapping with the default pivots (bottom-left corners meet), filled and at rest.
  void MakeSnapGrid(GridArrangement arrangement) {
    MakeView(arrangement);
    view->SetSnapEnabled(true);
    GridViewParams p;
    p.FixedCount = 5;
    GridViewItemConfig config = GridViewItemConfig::CreateDefault();
    view->InitGrid(100, Callback(), &p, &config);
    view->SnapFinishedHandler = [this](RecycledGridView*, RecycledGridItem* item) {
      finished.push_back(GridCellIndex(item->Row, item->Column));
    };
    view->NearestChangedHandler = [this](RecycledGridView* v) { nearest.push_back(v->NearestCell()); };
    Step(3);
    finished.clear();
    nearest.clear();
  }
  Vector2 Pos() const { return content->anchoredPosition(); }
  float Overshoot() const {
    const Vector2 p = Pos(), c = view->ClampPosition(p);
    return std::max(std::fabs(p.x - c.x), std::fabs(p.y - c.y));
  }
  void ExpectNear(Vector2 a, Vector2 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
  }
  // Frames until the glide finishes (at most `limit`).
  int StepUntilFinished(int limit = 300) {
    for (int i = 1; i <= limit; ++i) {
      Step();
      if (view->SnapInfo.Status == GridSnapStatus::Finished) return i;
    }
    return -1;
  }

  std::vector<GridCellIndex> finished;
  std::vector<GridCellIndex> nearest;
};

TEST_F(GridSnapTest, EachStartCornerGlidesTheNearestCellOntoTheViewportPoint) {
  struct Case {
    GridArrangement arrangement;
    Vector2 start;     // content position the glide starts from
    GridCellIndex cell;  // the nearest cell there
    Vector2 end;       // content position that puts its bottom-left corner on the viewport's
  };
  const Case cases[] = {
      {GridArrangement::TopLeftToBottomRight, {-130, 130}, {4, 1}, {-100, 100}},
      {GridArrangement::BottomLeftToTopRight, {-130, -130}, {1, 1}, {-100, -100}},
      {GridArrangement::TopRightToBottomLeft, {130, 130}, {4, 3}, {100, 100}},
      {GridArrangement::BottomRightToTopLeft, {130, -130}, {1, 3}, {100, -100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.arrangement));
    MakeSnapGrid(c.arrangement);
    // At the start the cells are aligned already: nothing moves.
    ExpectNear(Pos(), {0, 0});
    content->setAnchoredPosition(c.start);
    Step();
    EXPECT_EQ(view->NearestCell(), c.cell);
    ASSERT_EQ(nearest.size(), 1u);
    EXPECT_EQ(view->SnapInfo.Status, GridSnapStatus::Moving);
    EXPECT_EQ(view->SnapInfo.TargetCell, c.cell);
    EXPECT_FALSE(view->SnapInfo.IsForced);
    EXPECT_NEAR(view->SnapInfo.TargetDistance, 30 * std::sqrt(2.0f), 1e-3f);
    EXPECT_FLOAT_EQ(view->SnapFinishThreshold, 0.01f) << "InitGrid takes the config's threshold";
    // Frame by frame along the spring, the first step in the frame that starts the glide.
    const Vector2 dir = (c.end - c.start).normalized();
    const float distance = (c.end - c.start).magnitude();
    float velocity = 0, moved = 0;
    moved = Spring(moved, distance, velocity, 0.3f, kGridDt);
    ExpectNear(Pos(), c.start + dir * moved);
    int frames = 1;
    while (view->SnapInfo.Status == GridSnapStatus::Moving && frames < 300) {
      Step();
      ++frames;
      moved = Spring(moved, distance, velocity, 0.3f, kGridDt);
      if (view->SnapInfo.Status == GridSnapStatus::Moving) ExpectNear(Pos(), c.start + dir * moved);
    }
    EXPECT_EQ(view->SnapInfo.Status, GridSnapStatus::Finished);
    EXPECT_LT(std::fabs(distance - moved), 0.01f) << "finished once within the threshold";
    EXPECT_GT(frames, 30) << "a glide of 0.3 s takes a while";
    ExpectNear(Pos(), c.end);
    EXPECT_EQ(finished, std::vector<GridCellIndex>{c.cell});
    // At rest nothing more happens.
    Step(5);
    EXPECT_EQ(finished.size(), 1u);
    ExpectNear(Pos(), c.end);
    ExpectEveryGridObjectOnce(*view);
    engine::Object::DestroyImmediate(view->gameObject());
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(GridSnapTest, AFastReleaseGlidesOnlyOnceTheScrollRectIsSlowEnough) {
  MakeSnapGrid(GridArrangement::TopLeftToBottomRight);
  // A quick upward flick: the content scrolls on by inertia.
  Drag({250, 200}, {0, 90}, 3);
  ASSERT_GT(std::fabs(scroll->velocity().y), view->SnapVelocityThreshold);
  bool sawFast = false;
  float previousSpeed = std::fabs(scroll->velocity().y);
  GridSnapStatus previous = view->SnapInfo.Status;
  for (int i = 0; i < 400 && view->SnapInfo.Status != GridSnapStatus::Finished; ++i) {
    Step();
    const GridSnapStatus now = view->SnapInfo.Status;
    if (previousSpeed > view->SnapVelocityThreshold) {
      sawFast = true;
      EXPECT_EQ(now, GridSnapStatus::None) << "a glide while the content is fast, frame " << i;
    }
    if (previous != GridSnapStatus::Moving && now == GridSnapStatus::Moving) {
      EXPECT_LE(previousSpeed, view->SnapVelocityThreshold);
    }
    previous = now;
    previousSpeed = std::fabs(scroll->velocity().y);
  }
  EXPECT_TRUE(sawFast);
  ASSERT_EQ(view->SnapInfo.Status, GridSnapStatus::Finished);
  // The glide stopped the scroll rect and left a cell corner on the viewport's corner.
  EXPECT_EQ(scroll->velocity(), Vector2(0, 0));
  EXPECT_NEAR(std::remainder(Pos().y, 100.0f), 0, 1e-3f);
  EXPECT_GT(Pos().y, 100);
  EXPECT_EQ(finished.size(), 1u);
  EXPECT_EQ(finished.back(), view->NearestCell());
  ExpectEveryGridObjectOnce(*view);
}

TEST_F(GridSnapTest, ContentPulledBeyondItsLimitGlidesOnlyWithinThreeUnits) {
  MakeSnapGrid(GridArrangement::TopLeftToBottomRight);
  // Pulled 120 below its start (beyond the top limit) and let go slowly.
  Drag({250, 400}, {0, -120}, 12, false);
  Step(20);  // hold still: the drag speed dies down
  EXPECT_GT(Overshoot(), 3);
  EXPECT_EQ(view->SnapInfo.Status, GridSnapStatus::None) << "no glide during the drag";
  engine::InputInjection::TouchEnd(0, {250, 280});
  float previousOvershoot = Overshoot();
  float previousSpeed = std::fabs(scroll->velocity().y);
  bool sawBeyond = false;
  GridSnapStatus previous = view->SnapInfo.Status;
  for (int i = 0; i < 400 && view->SnapInfo.Status != GridSnapStatus::Finished; ++i) {
    Step();
    const GridSnapStatus now = view->SnapInfo.Status;
    if (previousOvershoot > 3) {
      sawBeyond = true;
      EXPECT_NE(now, GridSnapStatus::Moving) << "a glide while beyond the limit, frame " << i;
    }
    if (previous != GridSnapStatus::Moving && now == GridSnapStatus::Moving) {
      EXPECT_LE(previousOvershoot, 3);
      EXPECT_LE(previousSpeed, view->SnapVelocityThreshold);
    }
    previous = now;
    previousOvershoot = Overshoot();
    previousSpeed = std::fabs(scroll->velocity().y);
  }
  EXPECT_TRUE(sawBeyond);
  EXPECT_EQ(view->SnapInfo.Status, GridSnapStatus::Finished);
  Step(30);
  ExpectNear(Pos(), {0, 0}, 1e-2f);
  EXPECT_EQ(view->NearestCell(), GridCellIndex(3, 0));
}

TEST_F(GridSnapTest, AForcedGlideKeepsItsTargetAndReportsTheCellItWentTo) {
  MakeSnapGrid(GridArrangement::TopLeftToBottomRight);
  // Forced to cell (4, 2) and finished early: the cell reported is the target, not the cell
  // nearest at that moment.
  view->SnapToCell(4, 2);
  EXPECT_EQ(view->SnapInfo.Status, GridSnapStatus::TargetSet);
  EXPECT_TRUE(view->SnapInfo.IsForced);
  Step(3);
  ASSERT_EQ(view->SnapInfo.Status, GridSnapStatus::Moving);
  EXPECT_NE(view->NearestCell(), GridCellIndex(4, 2));
  view->CompleteSnap();
  ExpectNear(Pos(), {-200, 100});
  EXPECT_EQ(finished, std::vector<GridCellIndex>{GridCellIndex(4, 2)});
  // The nearest cell changes under a forced glide; its target does not. (A forced target must be
  // shown in the frame the glide starts: the frame after the jump shows row 5.)
  Step();
  finished.clear();
  view->SnapToCell(5, 1);
  std::vector<GridCellIndex> seen;
  for (int i = 0; i < 300 && view->SnapInfo.Status != GridSnapStatus::Finished; ++i) {
    Step();
    EXPECT_EQ(view->SnapInfo.TargetCell, GridCellIndex(5, 1));
    if (seen.empty() || seen.back() != view->NearestCell()) seen.push_back(view->NearestCell());
  }
  EXPECT_GT(seen.size(), 1u) << "the nearest cell moved during the glide";
  ASSERT_EQ(view->SnapInfo.Status, GridSnapStatus::Finished);
  ExpectNear(Pos(), {-100, 200});
  EXPECT_EQ(finished, std::vector<GridCellIndex>{GridCellIndex(5, 1)});
  // A forced target that is not shown is dropped: row 0 (from -2), column 5 does not exist.
  finished.clear();
  view->SnapToCell(-2, 5);
  EXPECT_EQ(view->SnapInfo.TargetCell, GridCellIndex(0, 5));
  Step();
  EXPECT_EQ(view->SnapInfo.Status, GridSnapStatus::None);
  ExpectNear(Pos(), {-100, 200});
  EXPECT_TRUE(finished.empty());
}

TEST_F(GridSnapTest, AnUnforcedGlideTurnsToTheNewNearestCell) {
  MakeSnapGrid(GridArrangement::TopLeftToBottomRight);
  content->setAnchoredPosition({-130, 130});
  Step(3);
  ASSERT_EQ(view->SnapInfo.Status, GridSnapStatus::Moving);
  EXPECT_EQ(view->SnapInfo.TargetCell, GridCellIndex(4, 1));
  // Pushed elsewhere mid-glide: the glide follows the new nearest cell.
  content->setAnchoredPosition({-180, 330});
  ASSERT_GT(StepUntilFinished(), 0);
  EXPECT_EQ(view->SnapInfo.TargetCell, GridCellIndex(6, 2));
  ExpectNear(Pos(), {-200, 300});
  EXPECT_EQ(finished, std::vector<GridCellIndex>{GridCellIndex(6, 2)});
}

TEST_F(GridSnapTest, CompleteSnapEndsAGlideAtOnceAndDragsCancelIt) {
  MakeSnapGrid(GridArrangement::BottomRightToTopLeft);
  content->setAnchoredPosition({130, -130});
  Step();
  ASSERT_EQ(view->SnapInfo.Status, GridSnapStatus::Moving);
  view->CompleteSnap();
  EXPECT_EQ(view->SnapInfo.Status, GridSnapStatus::Finished);
  ExpectNear(Pos(), {100, -100});
  EXPECT_EQ(finished, std::vector<GridCellIndex>{GridCellIndex(1, 3)});
  // A touch that starts a drag cancels a glide at once and none starts while it lasts.
  content->setAnchoredPosition({160, -160});
  Step();
  ASSERT_EQ(view->SnapInfo.Status, GridSnapStatus::Moving);
  Drag({250, 300}, {0, -30}, 6, false);
  EXPECT_TRUE(view->IsDragging());
  EXPECT_EQ(view->SnapInfo.Status, GridSnapStatus::None);
  engine::InputInjection::TouchEnd(0, {250, 270});
  ASSERT_GT(StepUntilFinished(), 0);
  EXPECT_FALSE(view->IsDragging());
  EXPECT_EQ(finished.size(), 2u);
}

TEST_F(GridSnapTest, ContentThatCannotMoveKeepsItsNearestCellQuietly) {
  MakeView();
  view->SetSnapEnabled(true);
  int events = 0;
  view->NearestChangedHandler = [&](RecycledGridView*) { ++events; };
  Init(3);  // one row of three: 300 x 100 in 300 x 400
  Step(5);
  content->setAnchoredPosition({0, 10});
  Step(5);
  EXPECT_EQ(view->NearestCell(), GridCellIndex(0, 0));
  EXPECT_EQ(events, 0);
  EXPECT_EQ(view->SnapInfo.Status, GridSnapStatus::None);
}

TEST_F(GridSnapTest, SnappingSwitchedOnAfterInitGridListensToTheScrollBars) {
  MakeView();
  auto* bar = Rect("Bar", view->transform())->gameObject()->AddComponent<engine::Scrollbar>();
  scroll->setVerticalScrollbar(bar);
  Init(60);
  EXPECT_EQ(view->VerticalBarListener(), nullptr);
  view->SetSnapEnabled(true);
  ASSERT_NE(view->VerticalBarListener(), nullptr);
  Step(3);
  content->setAnchoredPosition({0, 130});
  engine::PointerEventData down(nullptr);
  view->VerticalBarListener()->HandlePointerDown(down);
  Step(5);
  EXPECT_EQ(view->SnapInfo.Status, GridSnapStatus::None) << "no glide while the bar is held";
  view->VerticalBarListener()->HandlePointerUp(down);
  ASSERT_GT(StepUntilFinished(), 0);
  ExpectNear(Pos(), {0, 100});
}

}  // namespace
}  // namespace shell::testing
