// The staggered grid view: set-up and its checks, lane assignment, count changes, jumps,
// refreshes, refusals by the item callback and drags.

#include <algorithm>
#include <cmath>
#include <limits>

#include "src/ui/scroll/names.h"
#include "tests/src/ui/scroll/staggered_fixture.h"

namespace shell::testing {
namespace {

namespace n = scroll_names;

TEST_F(StaggeredTest, NothingIsRequestedBeforeTheFirstTickAndAnEmptyListHasNoLength) {
  Init(10);
  EXPECT_TRUE(grid->IsInitialized());
  EXPECT_TRUE(requested.empty());
  EXPECT_EQ(ShownCount(), 0);
  Step();
  EXPECT_EQ(ShownCount(), 10);

  for (int count : {0, -1, -100, -1000}) {
    SCOPED_TRACE(count);
    Restart();
    Init(count);
    EXPECT_EQ(grid->ItemCount(), 0);
    Step(3);
    EXPECT_TRUE(requested.empty());
    EXPECT_EQ(content->rect().height, 0);
    EXPECT_TRUE(errors.empty());
  }
}

TEST_F(StaggeredTest, ItemsGoToTheShortestLaneInIndexOrderTiesToTheLowest) {
  struct Case {
    const char* name;
    std::vector<float> lengths;
    std::vector<int> lanes;
  };
  const std::vector<Case> cases = {
      {"ten equal items", std::vector<float>(10, 100), {0, 1, 2, 0, 1, 2, 0, 1, 2, 0}},
      // Ends after each item: 100/-/- 100/50/- 100/50/80 100/80/80 100/140/80 100/140/100 (tie:
      // lane 0) 130/140/100 ...
      {"unequal items", {100, 50, 80, 30, 60, 20, 30, 10}, {0, 1, 2, 1, 1, 2, 0, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    lengthOf = [&c](int i) { return c.lengths[static_cast<size_t>(i)]; };
    Init(static_cast<int>(c.lengths.size()));
    Step();
    EXPECT_EQ(LaneOfItems(), c.lanes);
    // Each item sits right after the previous item of its lane.
    std::vector<float> ends(3, 0);
    for (int i = 0; i < static_cast<int>(c.lanes.size()); ++i) {
      StaggeredGridItem* item = grid->GetShownItemByIndex(i);
      ASSERT_NE(item, nullptr) << "item " << i;
      const int lane = c.lanes[static_cast<size_t>(i)];
      EXPECT_FLOAT_EQ(Start(item), ends[static_cast<size_t>(lane)]) << "item " << i;
      EXPECT_FLOAT_EQ(item->RectTransform()->anchoredPosition().x, (*params->ColumnOffsets)[static_cast<size_t>(lane)]);
      ends[static_cast<size_t>(lane)] += c.lengths[static_cast<size_t>(i)];
    }
    EXPECT_FLOAT_EQ(grid->GetContentLength(), *std::max_element(ends.begin(), ends.end()));
    ExpectEachStaggeredObjectOnce(*grid);
    EXPECT_TRUE(errors.empty());
  }
}

TEST_F(StaggeredTest, InvalidParametersAreRefusedWithTheirOwnMessage) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    std::function<void(StaggeredLayoutParams&)> change;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"no lanes", [](auto& p) { p.ColumnCount = 0; }, n::kStaggeredBadColumnCount},
      {"negative lanes", [](auto& p) { p.ColumnCount = -2; }, n::kStaggeredBadColumnCount},
      {"zero cross size", [](auto& p) { p.ItemCrossSize = 0; }, n::kStaggeredBadItemCrossSize},
      {"negative cross size", [](auto& p) { p.ItemCrossSize = -5; }, n::kStaggeredBadItemCrossSize},
      {"NaN cross size", [nan](auto& p) { p.ItemCrossSize = nan; }, n::kStaggeredBadItemCrossSize},
      {"infinite cross size", [inf](auto& p) { p.ItemCrossSize = inf; }, n::kStaggeredBadItemCrossSize},
      {"too few offsets", [](auto& p) { p.ColumnOffsets = std::vector<float>{0, 100}; }, n::kStaggeredBadOffsetCount},
      {"too many offsets", [](auto& p) { p.ColumnOffsets = std::vector<float>{0, 1, 2, 3}; }, n::kStaggeredBadOffsetCount},
      {"NaN padding", [nan](auto& p) { p.PaddingStart = nan; }, n::kStaggeredBadPadding},
      {"infinite padding", [inf](auto& p) { p.PaddingEnd = -inf; }, n::kStaggeredBadPadding},
      {"NaN offset", [nan](auto& p) { p.ColumnOffsets = std::vector<float>{0, nan, 2}; }, n::kStaggeredBadOffsetValue},
      {"no parameters", nullptr, n::kStaggeredNoLayoutParams},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    MakeGrid();
    std::shared_ptr<StaggeredLayoutParams> p;
    if (c.change) {
      p = Params(3);
      c.change(*p);
    }
    grid->Initialize(10, p, Callback());
    EXPECT_EQ(errors, std::vector<std::string>{c.error});
    EXPECT_FALSE(grid->IsInitialized());
    Step(2);
    EXPECT_TRUE(requested.empty());
  }
}

TEST_F(StaggeredTest, LaneOffsetsSpreadTheLanesAcrossTheViewport) {
  struct Case {
    ListArrangement arrangement;
    int columns;
    std::vector<float> offsets;
  };
  // Across 300 (vertical) or 400 (horizontal), lanes of 80 with 10 before and 20 after.
  const std::vector<Case> cases = {
      {ListArrangement::TopToBottom, 3, {10, 105, 200}},
      {ListArrangement::BottomToTop, 1, {10}},
      {ListArrangement::LeftToRight, 3, {-10, -155, -300}},
      {ListArrangement::RightToLeft, 1, {-10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.arrangement));
    Restart();
    MakeGrid(c.arrangement);
    params = Params(c.columns, 10, 20);
    grid->Initialize(6, params, Callback());
    ASSERT_TRUE(params->ColumnOffsets.has_value());
    EXPECT_EQ(*params->ColumnOffsets, c.offsets);
    Step();
    for (const auto& lane : grid->ColumnGroups())
      for (const auto& item : lane->ShownItems()) {
        engine::Vector2 p = item->RectTransform()->anchoredPosition();
        EXPECT_EQ(grid->IsVertical() ? p.x : p.y, c.offsets[static_cast<size_t>(lane->GroupIndex())]);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
      }
    EXPECT_TRUE(errors.empty());
  }
}

TEST_F(StaggeredTest, EveryArrangementPlacesItemsFromItsFrontEdge) {
  for (ListArrangement a : {ListArrangement::TopToBottom, ListArrangement::BottomToTop, ListArrangement::LeftToRight,
                            ListArrangement::RightToLeft}) {
    SCOPED_TRACE(static_cast<int>(a));
    Restart();
    lengthOf = [](int i) { return 40.0f + 10.0f * static_cast<float>(i % 5); };
    Init(200, 2, a);
    Step();
    ExpectLanesCoverViewport("at the start");
    StaggeredGridItem* first = grid->GetShownItemByIndex(0);
    ASSERT_NE(first, nullptr);
    // The first item's front edge is on the viewport's front edge.
    engine::Vector3 c0 = first->RectTransform()->anchoredPosition3D();
    EXPECT_EQ(IsVerticalArrangement(a) ? c0.y : c0.x, 0);
    const bool vertical = IsVerticalArrangement(a);
    EXPECT_EQ(vertical ? first->LeftX() : first->TopY(), 0);
    EXPECT_EQ(vertical ? first->RightX() : first->BottomY(), 0);
    SetScrolled(1000);
    Step();
    ExpectLanesCoverViewport("scrolled");
    ExpectEachStaggeredObjectOnce(*grid);
    EXPECT_TRUE(errors.empty());
  }
}

// Lanes whose items all end before the scrolled distance keep taking items, the shortest first,
// and the other lanes are filled too.
TEST_F(StaggeredTest, ShortLanesWithNothingShownAreExtendedInsteadOfStallingTheFill) {
  // Lane 0 takes the long item 0; lanes 1 and 2 end at 642 and 630 after the first fill.
  lengthOf = [](int i) { return i == 0 ? 1000.0f : 50.0f + 3.0f * static_cast<float>((i + 1) % 3); };
  Init(300, 3);
  grid->Tick();
  EXPECT_FLOAT_EQ(grid->GetColumnGroup(1)->GetContentLength(), 642);
  EXPECT_FLOAT_EQ(grid->GetColumnGroup(2)->GetContentLength(), 630);
  SetScrolled(950);
  grid->Tick();
  ExpectLanesCoverViewport();
  EXPECT_FALSE(grid->GetColumnGroup(1)->ShownItems().empty());
  EXPECT_FALSE(grid->GetColumnGroup(2)->ShownItems().empty());
  EXPECT_GE(grid->GetContentLength(), 950 + 400);
  // The assignment kept going to the shortest lane.
  std::vector<float> ends(3, 0);
  for (int i = 0; i < grid->AssignedItemCount(); ++i) {
    const int shortest = static_cast<int>(std::min_element(ends.begin(), ends.end()) - ends.begin());
    EXPECT_EQ(grid->Placements()[static_cast<size_t>(i)].GroupIndex, shortest) << "item " << i;
    ends[static_cast<size_t>(shortest)] += lengthOf(i);
  }
  ExpectEachStaggeredObjectOnce(*grid);
  EXPECT_TRUE(errors.empty());
}

// The item callback may change a lane whose pass is over: the same refill still extends it.
TEST_F(StaggeredTest, ALaneShortenedByTheCallbackAfterItsPassIsExtendedInTheSameRefill) {
  Init(300, 3);
  Step();
  ScrollDownToLowestShown(1500);
  for (float y = 1400; y >= 600; y -= 100) {
    SetScrolled(y);
    Step();
  }
  // The lanes end at 1400. Scrolled to 850, each lane's pass takes its next assigned item (1400 to
  // 1500); on lane 2's request, lane 0's last item (taken in lane 0's pass) shrinks to 1.
  bool shrunk = false;
  exists = [&](int index) {
    const auto& placements = grid->Placements();
    if (!shrunk && index < static_cast<int>(placements.size()) &&
        placements[static_cast<size_t>(index)].GroupIndex == 2) {
      const auto& run = grid->GetColumnGroup(0)->ShownItems();
      if (!run.empty() && run.back().get()) {
        run.back()->RectTransform()->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, 1);
        shrunk = true;
      }
    }
    return true;
  };
  SetScrolled(850);
  Step();
  ASSERT_TRUE(shrunk);
  const float line = Scrolled() + grid->ViewLength() + grid->CreateDistanceBack;
  for (const auto& lane : grid->ColumnGroups()) {
    SCOPED_TRACE("lane " + std::to_string(lane->GroupIndex()));
    ASSERT_FALSE(lane->ShownItems().empty());
    StaggeredGridItem* last = lane->ShownItems().back().get();
    ASSERT_NE(last, nullptr);
    EXPECT_GE(Start(last) + last->ItemSize(), line);
  }
  ExpectViewSound();
}

TEST_F(StaggeredTest, ARefusedItemIsAskedForAgainOnTheNextFrame) {
  int refusals = 1;
  exists = [&](int i) { return i != 7 || refusals-- <= 0; };
  Init(30);
  Step();
  EXPECT_EQ(grid->AssignedItemCount(), 7);
  Step();
  EXPECT_GT(grid->AssignedItemCount(), 7);
  ExpectLanesCoverViewport();
  // A refused shown item comes back the same way.
  refusals = 1;
  exists = [&](int i) { return i != 4 || refusals-- <= 0; };
  SetScrolled(600);
  Step();
  SetScrolled(0);
  Step();
  Step();
  EXPECT_NE(grid->GetShownItemByIndex(4), nullptr);
  ExpectEachStaggeredObjectOnce(*grid);
  EXPECT_TRUE(errors.empty());
}

TEST_F(StaggeredTest, SetItemCountKeepsOrDropsAssignmentsAndScrolls) {
  lengthOf = [](int i) { return 60.0f + static_cast<float>((i * 37) % 90); };
  Init(300);
  Step();
  for (int i = 0; i < 15; ++i) {
    SetScrolled(Scrolled() + 150);
    Step();
  }
  const int assigned = grid->AssignedItemCount();
  const float scrolled = Scrolled();
  ASSERT_GT(assigned, 60);

  // The same count does nothing, also with reset.
  grid->SetItemCount(300, true);
  EXPECT_EQ(Scrolled(), scrolled);
  EXPECT_GT(ShownCount(), 0);

  // Growing keeps the assignments and the scroll position.
  grid->SetItemCount(400, false);
  EXPECT_EQ(grid->AssignedItemCount(), assigned);
  EXPECT_EQ(Scrolled(), scrolled);
  Step();
  ExpectLanesCoverViewport("grown");

  // Shrinking below the assigned items drops them and scrolls to the new last item.
  const int count = 40;
  grid->SetItemCount(count, false);
  EXPECT_EQ(grid->AssignedItemCount(), count);
  for (const auto& lane : grid->ColumnGroups())
    for (int i : lane->AssignedIndices()) EXPECT_LT(i, count);
  const float end = grid->GetContentLength();
  EXPECT_FLOAT_EQ(Scrolled(), std::max(0.0f, std::min(grid->GetItemStart(count - 1), end - grid->ViewLength())));
  Step();
  ExpectLanesCoverViewport("shrunk");
  ExpectEachStaggeredObjectOnce(*grid, "shrunk");

  // Reset scrolls to the top; negative counts are an empty list.
  grid->SetItemCount(41, true);
  EXPECT_EQ(Scrolled(), 0);
  for (int negative : {-1, -100, -1000}) {
    grid->SetItemCount(negative, false);
    EXPECT_EQ(grid->ItemCount(), 0);
    EXPECT_EQ(grid->AssignedItemCount(), 0);
    Step();
    EXPECT_EQ(ShownCount(), 0);
    EXPECT_EQ(content->rect().height, 0);
  }
  grid->SetItemCount(12, false);
  Step();
  EXPECT_EQ(grid->AssignedItemCount(), 12);
  ExpectEachStaggeredObjectOnce(*grid, "after the empty list");
  EXPECT_TRUE(errors.empty());
}

TEST_F(StaggeredTest, ScrollToItem) {
  lengthOf = [](int i) { return 50.0f + static_cast<float>((i * 53) % 100); };
  Init(60);
  Step();
  const int assigned = grid->AssignedItemCount();
  ASSERT_LT(assigned, 60);

  // Not assigned yet: the content stays (the movement still stops).
  scroll->setVelocity({0, 500});
  grid->ScrollToItem(assigned + 3, 0);
  EXPECT_EQ(Scrolled(), 0);
  EXPECT_EQ(scroll->velocity().y, 0);

  // An assigned item: its start plus the offset.
  grid->ScrollToItem(assigned - 1, 10);
  EXPECT_FLOAT_EQ(Scrolled(), grid->GetItemStart(assigned - 1) + 10);
  Step();
  ExpectLanesCoverViewport("jumped");

  // Beyond the count: the last item, near the end: exactly the end.
  for (int i = 0; i < 40; ++i) {
    SetScrolled(Scrolled() + 200);
    Step();
  }
  ASSERT_EQ(grid->AssignedItemCount(), 60);
  grid->ScrollToItem(1000, 0);
  EXPECT_FLOAT_EQ(Scrolled(), grid->GetContentLength() - grid->ViewLength());
  Step();
  ExpectLanesCoverViewport("at the end");
  grid->ScrollToItem(0, -50);
  EXPECT_EQ(Scrolled(), 0);

  // A content not longer than the viewport goes to 0.
  grid->SetItemCount(3, false);
  Step();
  SetScrolled(30);
  grid->ScrollToItem(2, 0);
  EXPECT_EQ(Scrolled(), 0);
  ExpectEachStaggeredObjectOnce(*grid);
  EXPECT_TRUE(errors.empty());
}

TEST_F(StaggeredTest, RefreshItemThatIsRefusedRecyclesTheOldItemOnce) {
  Init(40);
  Step();
  StaggeredGridItem* item4 = grid->GetShownItemByIndex(4);
  ASSERT_NE(item4, nullptr);
  const int lane = grid->Placements()[4].GroupIndex;
  const int shownBefore = static_cast<int>(grid->GetColumnGroup(lane)->ShownItems().size());

  // Accepted: a new object (the recycled one, reused) at the same place.
  grid->RefreshItemByIndex(4);
  StaggeredGridItem* again = grid->GetShownItemByIndex(4);
  ASSERT_NE(again, nullptr);
  EXPECT_FLOAT_EQ(Start(again), 100);
  ExpectEachStaggeredObjectOnce(*grid, "accepted");

  // Refused: the lane is rebuilt from its first index up to the refused one.
  exists = [](int i) { return i != 4; };
  grid->RefreshItemByIndex(4);
  EXPECT_EQ(grid->GetShownItemByIndex(4), nullptr);
  EXPECT_EQ(grid->GetColumnGroup(lane)->ShownItems().size(), 1u);
  ExpectEachStaggeredObjectOnce(*grid, "refused");
  EXPECT_TRUE(errors.empty()) << errors.front();
  exists = nullptr;
  Step();
  EXPECT_EQ(static_cast<int>(grid->GetColumnGroup(lane)->ShownItems().size()), shownBefore);
  ExpectEachStaggeredObjectOnce(*grid, "asked again");

  // A size change re-lays the lane; a refresh of everything keeps every object once.
  lengthOf = [](int i) { return i == 4 ? 300.0f : 100.0f; };
  grid->RefreshAllShownItems();
  StaggeredGridItem* item7 = grid->GetShownItemByIndex(7);
  ASSERT_NE(item7, nullptr);
  EXPECT_FLOAT_EQ(Start(item7), 400);
  ExpectEachStaggeredObjectOnce(*grid, "all refreshed");
  EXPECT_TRUE(errors.empty());
}

TEST_F(StaggeredTest, AnAnswerThatIsShownAlreadyIsRefused) {
  StaggeredGridItem* once = nullptr;
  MakeGrid();
  grid->Initialize(5, Params(3), [&](StaggeredGridView* v, int) {
    if (!once) once = v->NewItemByPrefab("Cell");
    return once;
  });
  Step();
  EXPECT_EQ(ShownCount(), 1);
  EXPECT_FALSE(errors.empty());
  for (const auto& e : errors) EXPECT_EQ(e, n::kStaggeredItemHandedOutTwice);
  ExpectEachStaggeredObjectOnce(*grid);
}

TEST_F(StaggeredTest, ARepeatedInitializeStartsFromNothing) {
  Init(50);
  Step();
  ASSERT_GT(ShownCount(), 0);
  errors.clear();
  requested.clear();
  grid->Initialize(8, Params(2), Callback());
  EXPECT_EQ(errors, (std::vector<std::string>{n::kStaggeredDuplicatePrefabA + std::string("Cell") +
                                                  n::kStaggeredDuplicatePrefabB,
                                              n::kStaggeredInitializedTwice}));
  EXPECT_EQ(ShownCount(), 0);
  EXPECT_EQ(grid->AssignedItemCount(), 0);
  Step();
  EXPECT_EQ(requested.front(), 0);
  EXPECT_EQ(LaneOfItems(), (std::vector<int>{0, 1, 0, 1, 0, 1, 0, 1}));
  ExpectEachStaggeredObjectOnce(*grid);
}

TEST_F(StaggeredTest, ResetLayoutBuildsNewLanes) {
  MakeGrid();
  grid->ResetLayout(5, Params(2));
  EXPECT_EQ(errors, std::vector<std::string>{n::kStaggeredNotInitialized});
  errors.clear();
  Init(30);
  Step();
  SetScrolled(300);
  grid->ResetLayout(12, Params(4));
  EXPECT_EQ(Scrolled(), 0);
  EXPECT_EQ(grid->ColumnGroups().size(), 4u);
  Step();
  EXPECT_EQ(LaneOfItems(), (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3}));
  // Invalid parameters keep the lanes in use; the count is 0 from the reset.
  grid->ResetLayout(12, Params(0));
  EXPECT_EQ(errors, std::vector<std::string>{n::kStaggeredBadColumnCount});
  Step();
  EXPECT_EQ(ShownCount(), 0);
  grid->SetItemCount(6, false);
  Step();
  EXPECT_EQ(ShownCount(), 6);
  ExpectEachStaggeredObjectOnce(*grid);
}

TEST_F(StaggeredTest, AResizedViewportIsFilled) {
  Init(100);
  Step();
  ExpectLanesCoverViewport("before");
  gridRect->setSizeDelta({300, 900});
  Step();
  EXPECT_EQ(grid->ViewLength(), 900);
  ExpectLanesCoverViewport("after");
  EXPECT_GE(grid->GetContentLength(), 900);
}

TEST_F(StaggeredTest, RecyclingWaitsWhileTheLeftButtonDrags) {
  Init(200);
  Step();
  int calls = 0;
  grid->BeginDragHandler = [&] { ++calls; };
  grid->EndDragHandler = [&] { calls += 10; };
  engine::PointerEventData right;
  right.button = engine::PointerEventData::InputButton::Right;
  grid->HandleBeginDrag(right);
  EXPECT_FALSE(grid->IsDragging());
  engine::PointerEventData left;
  grid->HandleBeginDrag(left);
  EXPECT_TRUE(grid->IsDragging());
  grid->HandleEndDrag(right);
  EXPECT_TRUE(grid->IsDragging());
  StaggeredGridItem* item0 = grid->GetShownItemByIndex(0);
  SetScrolled(800);
  grid->Tick();
  EXPECT_EQ(grid->GetShownItemByIndex(0), item0);
  ExpectLanesCoverViewport("dragging");
  grid->HandleEndDrag(left);
  EXPECT_FALSE(grid->IsDragging());
  EXPECT_EQ(calls, 11);
  grid->Tick();
  EXPECT_EQ(grid->GetShownItemByIndex(0), nullptr);
  ExpectEachStaggeredObjectOnce(*grid);
}

// An item callback asked for an item before a lane's first that empties or remakes the lanes' runs
// (a count change, destroyed items, the last shown item of every lane destroyed) and then gives the
// item or none: the lanes go on from what is left, each with an unbroken run over the viewport,
// and no item is in two places.
TEST_F(StaggeredTest, ACallbackThatEmptiesTheRunsBeforeTheFirstItemIsSurvived) {
  struct Case {
    const char* name;
    int countChange;  // added to the count inside the callback (0: none)
    bool destroyAll;   // every shown item destroyed inside the callback
    bool destroyLast;  // the last shown item of every lane destroyed inside the callback
    bool give;         // the callback gives the asked item
  };
  const Case cases[] = {
      {"count grown, no item", 50, false, false, false},
      {"count grown, the item given", 50, false, false, true},
      {"count shrunk, no item", -50, false, false, false},
      {"count shrunk, the item given", -50, false, false, true},
      {"every shown item destroyed, no item", 0, true, false, false},
      {"every shown item destroyed, the item given", 0, true, false, true},
      {"the last shown item of every lane destroyed, no item", 0, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    exists = nullptr;
    Init(300);
    const int lowest = ScrollDownToLowestShown(1500);
    ASSERT_GT(lowest, 0);
    bool done = false;
    exists = [&](int index) {
      if (index >= lowest || done) return true;
      done = true;
      if (c.countChange != 0) grid->SetItemCount(grid->ItemCount() + c.countChange, false);
      if (c.destroyAll)
        for (const auto& lane : grid->ColumnGroups())
          for (const auto& ref : lane->ShownItems())
            if (ref.get()) engine::Object::DestroyImmediate(ref->gameObject());
      if (c.destroyLast)
        for (const auto& lane : grid->ColumnGroups())
          if (!lane->ShownItems().empty() && lane->ShownItems().back().get())
            engine::Object::DestroyImmediate(lane->ShownItems().back()->gameObject());
      return c.give;
    };
    SetScrolled(900);
    Step();
    EXPECT_TRUE(done);
    Step();
    ExpectViewSound();
  }
}

TEST_F(StaggeredTest, AShownItemDestroyedBySomeoneElseIsShownAgain) {
  Init(30);
  Step();
  StaggeredGridItem* item = grid->GetShownItemByIndex(4);
  ASSERT_NE(item, nullptr);
  engine::Object::DestroyImmediate(item->gameObject());
  Step();
  StaggeredGridItem* again = grid->GetShownItemByIndex(4);
  ASSERT_NE(again, nullptr);
  EXPECT_FLOAT_EQ(Start(again), 100);
  ExpectViewSound();
}

// A shown item that someone else moves is measured where it stands, whichever way it was moved:
// taken far before the viewport, it is recycled and requested again at its place.
TEST_F(StaggeredTest, AShownItemMovedBySomeoneElseIsMeasuredWhereItStands) {
  struct Case {
    const char* name;
    std::function<void(engine::RectTransform*)> move;
  } cases[] = {
      {"by its anchored position", [](engine::RectTransform* rt) { rt->setAnchoredPosition({rt->anchoredPosition().x, 1000}); }},
      {"by its local position", [](engine::RectTransform* rt) { rt->setLocalPosition(rt->localPosition() + engine::Vector3(0, 1000, 0)); }},
      {"moved and turned half a turn",
       [](engine::RectTransform* rt) {
         rt->setAnchoredPosition({rt->anchoredPosition().x, 1000});
         rt->setLocalEulerAngles({0, 0, 180});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    Init(30);
    Step();
    Step();
    StaggeredGridItem* item = grid->GetShownItemByIndex(0);
    ASSERT_NE(item, nullptr);
    c.move(item->RectTransform());
    requested.clear();
    Step();
    EXPECT_EQ(requested, std::vector<int>{0});
    StaggeredGridItem* again = grid->GetShownItemByIndex(0);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Start(again), 0);
    ExpectViewSound();
  }
}

}  // namespace
}  // namespace shell::testing
