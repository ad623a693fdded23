// Snapping of the recycled list view: the state machine from one tick's point of view (a table of
// situations), forced snaps with SnapTo (beyond the count, at constant speed, keeping the target
// when the glide outruns the refill), CompleteSnap, the nearest-item reports and the drag hooks.
//
// The list: 100 rows of 50 in a 400 viewport, TopToBottom, snap pivots (0, 0): an item's bottom
// snaps to the viewport's bottom, so item k is snapped when the content's y is 50 (k + 1) - 400.

#include <cmath>
#include <string>
#include <vector>

#include "host/engine/ui/selectable.h"
#include "src/ui/scroll/scroll_item_event_listener.h"
#include "tests/src/ui/scroll/list_fixture.h"

namespace shell::testing {
namespace {

using engine::Vector2;

class SnapTest : public ListTest {
 public:
  // A snapping list at rest (snapped to item 7 at y = 0).
  void MakeSnappingList(int count = 100, bool withScrollbar = false) {
    MakeView();
    if (withScrollbar) {
      engine::RectTransform* barRect = Rect("Bar", scroll->transform(), {20, 400});
      bar = barRect->gameObject()->AddComponent<engine::Scrollbar>();
      bar->setDirection(engine::Scrollbar::Direction::BottomToTop);
      scroll->setVerticalScrollbar(bar);
    }
    view->SnapEnabled = true;
    ListViewItemConfig config;
    config.DefaultItemSize = 50;
    view->Initialize(count, Callback(), config);
    view->NearestChangedHandler = [this](RecycledListView*, RecycledListItem* item) { nearestReports.push_back(item->ItemIndex); };
    view->SnapFinishedHandler = [this](RecycledListView*, RecycledListItem* item) { finishedReports.push_back(item->ItemIndex); };
    Step(3);
  }
  float Y() const { return content->anchoredPosition().y; }
  void SetY(float y) { content->setAnchoredPosition({content->anchoredPosition().x, y}); }
  ListSnapStatus Status() const { return view->SnapInfo.Status; }
  // Snapped to the last item (y = 4600).
  void AtTheEnd() {
    view->ScrollToItem(99, 0);
    Step(2);
    ASSERT_EQ(Status(), ListSnapStatus::Finished);
    ASSERT_FLOAT_EQ(Y(), 4600);
  }
  // Steps until the snap has finished (or the frame limit).
  int StepUntilFinished(int limit = 600) {
    int frames = 0;
    while (Status() != ListSnapStatus::Finished && frames < limit) {
      Step();
      ++frames;
    }
    return frames;
  }

  engine::Scrollbar* bar = nullptr;
  std::vector<int> nearestReports, finishedReports;
};

TEST_F(SnapTest, OneTickOfTheStateMachine) {
  struct Case {
    std::string name;
    std::function<void(SnapTest&)> prepare;
    ListSnapStatus after;
    int nearest;  // -2: not checked
  };
  using S = ListSnapStatus;
  const std::vector<Case> cases = {
      {"at rest on an item", [](SnapTest&) {}, S::Finished, 7},
      {"between items", [](SnapTest& t) { t.SetY(120); }, S::Moving, 9},
      {"a fling above the threshold", [](SnapTest& t) { t.SetY(120); t.scroll->setVelocity({0, 146}); }, S::None, 9},
      {"a fling at the threshold", [](SnapTest& t) { t.SetY(120); t.scroll->setVelocity({0, 145}); }, S::Moving, 9},
      // A finished snap stays finished while its item stays the nearest; past the 3-unit margin
      // the snap is dropped.
      {"pulled 3 past the top", [](SnapTest& t) { t.SetY(-3); }, S::Finished, 7},
      {"pulled more than 3 past the top", [](SnapTest& t) { t.SetY(-3.5f); }, S::None, 7},
      {"pulled 3 past the end", [](SnapTest& t) { t.AtTheEnd(); t.SetY(4603); }, S::Finished, 99},
      {"pulled more than 3 past the end", [](SnapTest& t) { t.AtTheEnd(); t.SetY(4603.5f); }, S::None, 99},
      {"dragging",
       [](SnapTest& t) {
         t.SetY(120);
         engine::InputInjection::TouchBegin(0, {250, 300});
         t.Step();
         engine::InputInjection::TouchMove(0, {250, 330});
       },
       S::None, -2},
      {"the scroll bar held",
       [](SnapTest& t) {
         t.SetY(120);
         engine::PointerEventData d(engine::EventSystem::current());
         t.view->ScrollbarListener()->HandlePointerDown(d);
       },
       S::None, 9},
      {"snapping switched off", [](SnapTest& t) { t.view->SnapEnabled = false; t.SetY(120); }, S::Finished, 7},
      {"a list shorter than the viewport", [](SnapTest& t) { t.view->SetItemCount(5); }, S::None, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeSnappingList(100, c.name == "the scroll bar held");
    ASSERT_EQ(Status(), ListSnapStatus::Finished);
    ASSERT_EQ(view->NearestItemIndex, 7);
    c.prepare(*this);
    Step();
    EXPECT_EQ(Status(), c.after);
    if (c.nearest != -2) {
      EXPECT_EQ(view->NearestItemIndex, c.nearest);
    }
    if (c.name == "a fling at the threshold") {
      EXPECT_EQ(scroll->velocity().y, 0);
    }
    engine::InputInjection::TouchEnd(0, {250, 330});
    Step();
    engine::Object::DestroyImmediate(view->gameObject());
    engine::Input::ResetAll();
    nearestReports.clear();
    finishedReports.clear();
  }
}

TEST_F(SnapTest, AtRestBetweenItemsTheNearestOneGlidesIntoPlace) {
  MakeSnappingList();
  nearestReports.clear();
  finishedReports.clear();
  SetY(120);
  Step();
  EXPECT_EQ(nearestReports, std::vector<int>{9});
  StepUntilFinished();
  EXPECT_NEAR(Y(), 100, 1e-3);
  EXPECT_EQ(finishedReports, std::vector<int>{9});
  view->UpdateItemSnapDistances();
  EXPECT_NEAR(view->FindVisibleItem(9)->SnapDistance, 0, 1e-3);
  EXPECT_NEAR(view->FindVisibleItem(10)->SnapDistance, 50, 1e-3);  // its bottom is 50 lower
  Step(10);
  EXPECT_EQ(Status(), ListSnapStatus::Finished);
  EXPECT_EQ(finishedReports.size(), 1u);
  // A fling snaps only once it has slowed down to the threshold.
  scroll->setVelocity({0, 2000});
  Step();
  int frames = 0;
  while (std::fabs(scroll->velocity().y) > 145 && frames < 600) {
    EXPECT_NE(Status(), ListSnapStatus::Moving);
    Step();
    ++frames;
  }
  StepUntilFinished();
  EXPECT_NEAR(std::remainder(Y(), 50.0f), 0.0f, 1e-2);
  EXPECT_GT(Y(), 200);
}

TEST_F(SnapTest, SnapToBeyondTheCountGlidesAtMaxSpeedToTheLastItem) {
  MakeSnappingList();
  finishedReports.clear();
  view->SnapTo(150);
  EXPECT_EQ(view->SnapInfo.TargetIndex, 99);
  EXPECT_TRUE(view->SnapInfo.IsForced);
  int constantFrames = 0;
  for (int frame = 0; frame < 400 && Status() != ListSnapStatus::Finished; ++frame) {
    const float before = Y();
    const bool temp = view->SnapInfo.Status == ListSnapStatus::Moving && view->SnapInfo.IsTempTarget;
    Step();
    if (temp && view->SnapInfo.IsTempTarget && Y() < 4500) {
      EXPECT_NEAR(Y() - before, 3400 * kDt, 1e-2) << "frame " << frame;
      ++constantFrames;
    }
  }
  EXPECT_GT(constantFrames, 10);
  EXPECT_EQ(Status(), ListSnapStatus::Finished);
  EXPECT_FLOAT_EQ(Y(), 4600);
  EXPECT_EQ(view->NearestItemIndex, 99);
  EXPECT_EQ(finishedReports, std::vector<int>{99});
}

TEST_F(SnapTest, AForcedSnapKeepsItsTargetWhenTheGlideOutrunsTheRefill) {
  // So fast that every step reaches the shown item nearest the target before the refill has
  // brought a nearer one.
  for (float speed : {1e6f, 900.0f}) {
    SCOPED_TRACE("speed " + std::to_string(speed));
    MakeSnappingList();
    finishedReports.clear();
    view->SnapTo(60, speed);
    const int frames = StepUntilFinished();
    EXPECT_LT(frames, 600);
    EXPECT_EQ(view->NearestItemIndex, 60);
    EXPECT_FLOAT_EQ(Y(), 50 * 61 - 400);
    EXPECT_EQ(finishedReports, std::vector<int>{60});
    ExpectEveryObjectOnce(*view);
    engine::Object::DestroyImmediate(view->gameObject());
  }
  // Backwards too.
  MakeSnappingList();
  view->ScrollToItem(80, 0);
  Step(60);
  finishedReports.clear();
  view->SnapTo(10, 1e6f);
  StepUntilFinished();
  EXPECT_EQ(view->NearestItemIndex, 10);
  EXPECT_FLOAT_EQ(Y(), 150);
  EXPECT_EQ(finishedReports, std::vector<int>{10});
  // A target the list's start keeps from the snap point: the item that is there is reported.
  finishedReports.clear();
  view->SnapTo(3, 1e6f);
  StepUntilFinished();
  EXPECT_FLOAT_EQ(Y(), 0);
  EXPECT_EQ(finishedReports, std::vector<int>{7});
}

TEST_F(SnapTest, CompleteSnapEndsTheMoveInTheSameCall) {
  MakeSnappingList();
  SetY(120);
  Step();
  ASSERT_EQ(Status(), ListSnapStatus::Moving);
  finishedReports.clear();
  view->CompleteSnap();
  EXPECT_EQ(Status(), ListSnapStatus::Finished);
  EXPECT_FLOAT_EQ(Y(), 100);
  EXPECT_EQ(finishedReports, std::vector<int>{9});
  // A forced snap whose target is far away ends there too.
  view->SnapTo(70);
  Step();
  ASSERT_TRUE(view->SnapInfo.IsTempTarget);
  finishedReports.clear();
  view->CompleteSnap();
  EXPECT_EQ(Status(), ListSnapStatus::Finished);
  EXPECT_FLOAT_EQ(Y(), 50 * 71 - 400);
  EXPECT_EQ(view->NearestItemIndex, 70);
  // Reported once, for the target (not first for the item the jump showed at the snap point).
  EXPECT_EQ(finishedReports, std::vector<int>{70});
  Step(5);
  EXPECT_EQ(finishedReports, std::vector<int>{70});
  ExpectEveryObjectOnce(*view);
}

// CompleteSnap of a forced snap whose target is not shown jumps there first; a finish threshold
// wide enough that the jump lands within it of the item it shows at the snap point must not end
// a snap there: the snap finishes once, at the target, for every pair of pivots.
TEST_F(SnapTest, CompleteSnapOfAForcedSnapReportsOnlyTheTarget) {
  for (float pivot : {0.0f, 0.5f, 1.0f}) {
    SCOPED_TRACE(pivot);
    MakeSnappingList(100000);
    view->ViewportSnapPivot = {0, pivot};
    view->ItemSnapPivot = {0, pivot};
    Step(3);
    view->SnapTo(50310, 3000);
    Step();
    ASSERT_EQ(view->FindVisibleItem(50310), nullptr);
    finishedReports.clear();
    view->SnapFinishThreshold = 60;
    view->CompleteSnap();
    EXPECT_EQ(finishedReports, std::vector<int>{50310});
    EXPECT_EQ(Status(), ListSnapStatus::Finished);
    EXPECT_EQ(view->NearestItemIndex, 50310);
    engine::Object::DestroyImmediate(view->gameObject());
  }
}

// A count change while a forced snap is under way keeps its target, clamped to the new count.
TEST_F(SnapTest, AForcedSnapKeepsItsTargetAcrossACountChange) {
  struct Case {
    int target, count, expected;
  } cases[] = {{60, 120, 60}, {60, 80, 60}, {90, 50, 49}};
  for (const Case& c : cases) {
    SCOPED_TRACE("target " + std::to_string(c.target) + ", count " + std::to_string(c.count));
    MakeSnappingList();
    finishedReports.clear();
    view->SnapTo(c.target, 900);
    Step(10);
    ASSERT_EQ(Status(), ListSnapStatus::Moving);
    view->SetItemCount(c.count, false);
    EXPECT_TRUE(view->SnapInfo.IsForced);
    EXPECT_EQ(view->SnapInfo.TargetIndex, c.expected);
    StepUntilFinished();
    EXPECT_EQ(view->NearestItemIndex, c.expected);
    EXPECT_EQ(finishedReports, std::vector<int>{c.expected});
    ExpectEveryObjectOnce(*view);
    engine::Object::DestroyImmediate(view->gameObject());
  }
}

// Items snap top to top, so the list's end keeps the last items from the snap point: a forced
// snap beyond the count glides to the end and reports the item there once.
TEST_F(SnapTest, ATargetTheEndHoldsBackIsReportedOnce) {
  MakeSnappingList();
  view->ViewportSnapPivot = {0, 1};
  view->ItemSnapPivot = {0, 1};
  Step(3);
  finishedReports.clear();
  view->SnapTo(view->ItemCount() + 100);
  StepUntilFinished();
  Step(200);
  EXPECT_FLOAT_EQ(Y(), 4600);
  EXPECT_EQ(view->NearestItemIndex, 92);
  EXPECT_EQ(finishedReports, std::vector<int>{92});
  EXPECT_EQ(Status(), ListSnapStatus::Finished);
}

TEST_F(SnapTest, AJumpReportsTheNearestItemEvenWhenItStayed) {
  MakeSnappingList();
  nearestReports.clear();
  view->ScrollToItem(0, 0);
  EXPECT_EQ(nearestReports, std::vector<int>{7});
  Step(5);
  EXPECT_EQ(nearestReports, std::vector<int>{7});  // no change, no report
  view->ScrollToItem(20, 0);
  EXPECT_EQ(nearestReports.back(), 27);
  // With snapping off nothing is reported and the index stays -1.
  MakeView();
  nearestReports.clear();
  view->Initialize(100, Callback());
  view->NearestChangedHandler = [this](RecycledListView*, RecycledListItem* item) { nearestReports.push_back(item->ItemIndex); };
  Step(3);
  view->ScrollToItem(20, 0);
  EXPECT_TRUE(nearestReports.empty());
  EXPECT_EQ(view->NearestItemIndex, -1);
}

TEST_F(SnapTest, DragHooksTakeTheLeftButtonOnly) {
  MakeSnappingList();
  std::vector<std::string> calls;
  view->BeginDragHandler = [&] {
    calls.push_back(std::string("begin ") + (view->IsDragging() ? "dragging" : "idle") + " status " +
                    std::to_string(static_cast<int>(Status())));
  };
  view->DragHandler = [&] { calls.push_back("drag"); };
  view->EndDragHandler = [&] { calls.push_back(std::string("end ") + (view->IsDragging() ? "dragging" : "idle")); };
  engine::PointerEventData d(engine::EventSystem::current());
  d.button = engine::PointerEventData::InputButton::Right;
  view->HandleBeginDrag(d);
  view->HandleDrag(d);
  view->HandleEndDrag(d);
  EXPECT_FALSE(view->IsDragging());
  EXPECT_TRUE(calls.empty());
  // A real drag (injected touches) runs the three in order.
  Drag({250, 300}, {0, 100}, 4);
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls.front(), "begin dragging status 0");
  EXPECT_EQ(calls[1], "drag");
  EXPECT_EQ(calls.back(), "end idle");
  // Pressing the scroll bar drops a snap; releasing it asks for a check.
  MakeSnappingList(100, true);
  SetY(120);
  Step();
  ASSERT_EQ(Status(), ListSnapStatus::Moving);
  engine::PointerEventData press(engine::EventSystem::current());
  ScrollItemEventListener* listener = view->ScrollbarListener();
  ASSERT_EQ(listener, bar->gameObject()->GetComponent<ScrollItemEventListener>());
  listener->HandlePointerDown(press);
  EXPECT_EQ(Status(), ListSnapStatus::None);
  view->SnapCheckFrames = 0;
  listener->HandlePointerUp(press);
  EXPECT_EQ(view->SnapCheckFrames, 1);
  StepUntilFinished();
  EXPECT_EQ(Status(), ListSnapStatus::Finished);
}

}  // namespace
}  // namespace shell::testing
