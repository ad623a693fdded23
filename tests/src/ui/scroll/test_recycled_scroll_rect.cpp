// The recycled scroll rect on the engine stand-in, whose scroll rect reports moves in its late
// update: layout of cells and padders (the worked example), the shown range and recycling with
// their callbacks, looping with its wrap, the scrollbar modes and the guarded edge cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "host/engine/core/engine.h"
#include "host/engine/platform/input.h"
#include "host/engine/ui/layout_element.h"
#include "host/engine/ui/scroll_rect.h"
#include "host/engine/ui/selectable.h"
#include "src/ui/scroll/recycled_scroll_rect.h"
#include "tests/src/ui/scroll/scroll_rect_fixture.h"

namespace shell::testing {
namespace {

using Edge = RecycledScrollRect::CellEdge;
using Mode = RecycledScrollRect::ScrollbarMode;

template <class T>
std::vector<T> Items(const GrowList<T>& l) {
  return std::vector<T>(l.buffer.begin(), l.buffer.begin() + l.size);
}

// Five cells of 100, spacing 10, padding top 20 and bottom 30, in a viewport of 250.
class WorkedExample : public ScrollRectTest {
 protected:
  void SetUp() override {
    ScrollRectTest::SetUp();
    ListOptions o;
    o.spacing = 10;
    o.padding = engine::RectOffset(0, 0, 20, 30);
    MakeList(o);
    source.sizes = {100, 100, 100, 100, 100};
    list->SetDataSource(&source);
    Step();
  }
  // Each shown cell sits where the position rules put it, and has its length.
  void ExpectCellsPlaced() {
    for (int i = 0; i < list->ShownCells().size; ++i) {
      RecycledCell* cell = list->ShownCells()[i].get();
      SCOPED_TRACE("cell " + std::to_string(cell->cellIndex));
      // Cell 0's start position is 0 by the rules; the layout puts it after the padding.
      float start = cell->cellIndex == 0 ? 20 : list->GetCellPosition(cell->cellIndex, Edge::Start);
      EXPECT_NEAR(LeadFromContent(RectOf(cell)), start, 0.01);
      EXPECT_NEAR(RectOf(cell)->rect().height, 100, 0.01);
      // Across the axis the cells cover the viewport (its pivot is at its corner here).
      engine::Vector3 view[4], c[4];
      list->Viewport()->GetWorldCorners(view);
      RectOf(cell)->GetWorldCorners(c);
      EXPECT_NEAR(c[0].x, view[0].x, 0.01);
      EXPECT_NEAR(c[2].x, view[2].x, 0.01);
    }
  }
};

TEST_F(WorkedExample, SizesOffsetsContentAndPositions) {
  EXPECT_EQ(Items(list->CellSizes()), (std::vector<float>{100, 110, 110, 110, 110}));
  EXPECT_EQ(Items(list->CellOffsets()), (std::vector<float>{100, 210, 320, 430, 540}));
  EXPECT_FLOAT_EQ(list->Content()->rect().height, 590);
  struct {
    int index;
    Edge edge;
    float expected;
  } rows[] = {{2, Edge::Start, 240}, {2, Edge::End, 340}, {0, Edge::Start, 0},  {0, Edge::End, 120},
              {4, Edge::Start, 460}, {-3, Edge::End, 120}, {7, Edge::Start, 430}};  // past the end: no padding
  for (const auto& r : rows) EXPECT_FLOAT_EQ(list->GetCellPosition(r.index, r.edge), r.expected) << r.index;
  EXPECT_FLOAT_EQ(list->ScrollSize(), 340);
  // The greatest scroll position is the start of the last cell.
  list->SetScrollPosition(1000);
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 460);
  list->SetScrollPosition(-5);
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 0);
}

TEST_F(WorkedExample, ShowsTheRangeBetweenTwoPadders) {
  EXPECT_EQ(list->GetCellIndexAt(0), 0);
  EXPECT_EQ(list->GetCellIndexAt(250), 2);
  EXPECT_EQ(ShownIndices(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(list->FirstShownIndex(), 0);
  EXPECT_EQ(list->LastShownIndex(), 2);
  EXPECT_FALSE(list->FirstPadder()->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(PadderLength(list->FirstPadder()), 0);
  EXPECT_TRUE(list->LastPadder()->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(PadderLength(list->LastPadder()), 220);
  // Content children: first padder, the shown cells in order, the last padder.
  engine::Transform* content = list->Content();
  ASSERT_EQ(content->childCount(), 5);
  EXPECT_EQ(content->GetChild(0), list->FirstPadder()->transform());
  EXPECT_EQ(content->GetChild(2)->gameObject()->name(), "Cell 1");
  EXPECT_EQ(content->GetChild(4), list->LastPadder()->transform());
  ExpectCellsPlaced();

  list->SetScrollPosition(240);
  Step();
  EXPECT_NEAR(list->ScrollPosition(), 240, 0.01);
  EXPECT_EQ(ShownIndices(), (std::vector<int>{2, 3, 4}));
  EXPECT_FLOAT_EQ(PadderLength(list->FirstPadder()), 210);
  EXPECT_TRUE(list->FirstPadder()->gameObject()->activeSelf());
  EXPECT_FALSE(list->LastPadder()->gameObject()->activeSelf());
  ExpectCellsPlaced();
  // Cell 2 starts at the viewport's top.
  engine::Vector3 view[4], cell[4];
  list->Viewport()->GetWorldCorners(view);
  RectOf(list->ShownCells()[0].get())->GetWorldCorners(cell);
  EXPECT_NEAR(view[1].y - cell[1].y, 0, 0.01);
  // Two cells went to the pool and came back for other indices: nothing new was made.
  EXPECT_EQ(list->PooledCells().size, 0);
  EXPECT_EQ(list->Content()->childCount() + list->PoolContainer()->childCount(), 5);
}

TEST_F(WorkedExample, RecyclingAndShowingRaiseTheirCallbacksInOrder) {
  std::vector<std::string> events;
  list->scrolled.AddListener([&](RecycledScrollRect* s, engine::Vector2, float p) {
    EXPECT_EQ(s, list);
    events.push_back("scrolled " + std::to_string(static_cast<int>(std::lround(p))));
  });
  list->cellRecycling.AddListener([&](RecycledCell* c) {
    events.push_back("recycling " + c->gameObject()->name() + " " + std::to_string(c->cellIndex));
  });
  list->cellShownChanged.AddListener([&](RecycledCell* c) {
    events.push_back((c->isShown ? "shown " : "hidden ") + c->gameObject()->name() + " " +
                     std::to_string(c->cellIndex) + "/" + std::to_string(c->dataIndex));
  });
  list->SetScrollPosition(121);
  Step();
  EXPECT_EQ(events, (std::vector<std::string>{"scrolled 121", "recycling Cell 0 0", "hidden Cell 0 0/0",
                                              "shown Cell 3 3/3"}));
  EXPECT_EQ(ShownIndices(), (std::vector<int>{1, 2, 3}));
  events.clear();
  Step();  // nothing moved: no event
  EXPECT_TRUE(events.empty());
}

TEST_F(WorkedExample, RefillPlacesTheListAtANormalizedPositionAndRefreshRedraws) {
  list->Refill(1);
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 340);
  Step();
  EXPECT_NEAR(list->ScrollPosition(), 340, 0.01);
  EXPECT_NEAR(list->NormalizedScrollPosition(), 1, 1e-4);
  EXPECT_EQ(ShownIndices(), (std::vector<int>{2, 3, 4}));
  ExpectCellsPlaced();
  list->RefreshShownCells();
  for (int i = 0; i < list->ShownCells().size; ++i)
    EXPECT_EQ(static_cast<TestCell*>(list->ShownCells()[i].get())->refreshes, 1);
}

TEST_F(ScrollRectTest, AnEmptyDataSourceShowsNothing) {
  ListOptions o;
  o.padding = engine::RectOffset(0, 0, 20, 30);
  MakeList(o);
  list->SetDataSource(&source);
  Step();
  EXPECT_EQ(list->ShownCells().size, 0);
  EXPECT_FLOAT_EQ(list->Content()->rect().height, 50);
  EXPECT_EQ(list->GetCellIndexAt(300), 0);
  // The padders keep what they had.
  EXPECT_TRUE(list->FirstPadder()->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(list->FirstPadder()->minHeight(), -1);
  // Without any data source the list is just as empty.
  list->SetDataSource(nullptr);
  Step();
  EXPECT_EQ(list->CellCount(), 0);
  EXPECT_FLOAT_EQ(list->GetCellPosition(3, Edge::End), 0);
  EXPECT_TRUE(logs.empty());
}

TEST_F(ScrollRectTest, HorizontalListsRunLeftToRight) {
  ListOptions o;
  o.direction = RecycledScrollRect::ScrollDirection::Horizontal;
  o.spacing = 10;
  o.padding = engine::RectOffset(20, 30, 0, 0);
  o.size = {250, 300};
  MakeList(o);
  source.sizes = {100, 100, 100, 100, 100};
  list->SetDataSource(&source);
  Step();
  EXPECT_TRUE(scroll->horizontal());
  EXPECT_FALSE(scroll->vertical());
  EXPECT_FLOAT_EQ(list->ViewportSize(), 250);
  EXPECT_FLOAT_EQ(list->Content()->rect().width, 590);
  EXPECT_EQ(ShownIndices(), (std::vector<int>{0, 1, 2}));
  list->SetScrollPosition(240);
  Step();
  EXPECT_EQ(ShownIndices(), (std::vector<int>{2, 3, 4}));
  for (int i = 0; i < list->ShownCells().size; ++i) {
    RecycledCell* cell = list->ShownCells()[i].get();
    EXPECT_NEAR(LeadFromContent(RectOf(cell)), list->GetCellPosition(cell->cellIndex, Edge::Start), 0.01);
    EXPECT_NEAR(RectOf(cell)->rect().width, 100, 0.01);
  }
  EXPECT_FLOAT_EQ(PadderLength(list->FirstPadder()), 210);
}

// The shown range is looked for next to the one shown before: swept back and forth in steps of
// every size, over cells of length 0 and over cells of negative length (offsets that fall back),
// it is what a search of the whole list gives.
TEST_F(ScrollRectTest, TheShownRangeFoundNextToTheLastOneIsTheSearchedOne) {
  const std::vector<std::vector<float>> tables = {
      {40, 0, 0, 75, 10, 0, 120, 30, 30, 5, 60, 0, 90, 45, 200, 15},
      {40, 80, -60, 120, 30, -200, 90, 70, 50, 110},
  };
  for (const auto& sizes : tables) {
    SCOPED_TRACE(sizes.size());
    ListOptions o;
    o.spacing = 4;
    o.padding = engine::RectOffset(0, 0, 7, 3);
    o.size = {200, 150};
    MakeList(o);
    source.sizes = sizes;
    list->SetDataSource(&source);
    Step();
    const float end = list->GetCellPosition(list->CellSizes().size - 1, Edge::Start) + 20;
    for (float step : {3.5f, 17.0f, 61.0f, 240.0f}) {
      for (int pass = 0; pass < 2; ++pass) {
        for (float p = pass == 0 ? -10 : end; pass == 0 ? p <= end : p >= -10; p += pass == 0 ? step : -step) {
          list->SetScrollPosition(p);
          Step();
          const float at = list->ScrollPosition();
          EXPECT_EQ(list->FirstShownIndex(), list->GetCellIndexAt(at)) << at;
          EXPECT_EQ(list->LastShownIndex(), list->GetCellIndexAt(at + list->ViewportSize())) << at;
        }
      }
    }
    engine::Object::DestroyImmediate(list->gameObject());
  }
}

// A million cells of a size single precision cannot hold exactly: the cells' offsets and the
// content's length are the sums of the sizes to within half a unit, both ways.
TEST_F(ScrollRectTest, AMillionCellsEndWhereTheContentDoes) {
  constexpr int kCount = 1000000;
  constexpr float kSize = 13.7f;
  for (auto d : {RecycledScrollRect::ScrollDirection::Vertical, RecycledScrollRect::ScrollDirection::Horizontal}) {
    SCOPED_TRACE(static_cast<int>(d));
    ListOptions o;
    o.direction = d;
    MakeList(o);
    source.sizes.assign(kCount, kSize);
    list->SetDataSource(&source);
    Step();
    const double exact = static_cast<double>(kSize) * kCount;
    EXPECT_NEAR(list->GetCellPosition(kCount - 1, Edge::End), exact, 0.5);
    EXPECT_NEAR(list->GetCellPosition(kCount - 1, Edge::Start), exact - kSize, 0.5);
    EXPECT_NEAR(list->GetCellPosition(kCount / 2, Edge::Start), exact / 2, 0.5);
    const engine::Rect r = list->Content()->rect();
    EXPECT_NEAR(d == RecycledScrollRect::ScrollDirection::Horizontal ? r.width : r.height, exact, 0.5);
    EXPECT_EQ(list->GetCellIndexAt(static_cast<float>(exact - kSize / 2)), kCount - 1);
    engine::Object::DestroyImmediate(list->gameObject());
  }
  EXPECT_TRUE(logs.empty());
}

TEST_F(ScrollRectTest, PooledCellsAreHandedOutByIdentifier) {
  MakeList();
  source.sizes = {100, 100, 100};
  list->SetDataSource(&source);
  Step();
  source.sizes = {100};
  list->Refill(0);  // three cells go to the pool, one comes back
  ASSERT_EQ(list->PooledCells().size, 2);
  RecycledCell* pooled = list->PooledCells()[0].get();
  TestCell* other = MakePrefab("other");
  RecycledCell* fresh = list->GetCell(other);
  EXPECT_EQ(fresh->cellIdentifier, "other");
  EXPECT_EQ(fresh->transform()->parent(), list->Content());
  EXPECT_EQ(list->PooledCells().size, 2);
  EXPECT_EQ(list->GetCell(prefab), pooled);  // the first pooled cell of that identifier
  EXPECT_EQ(list->PooledCells().size, 1);
  EXPECT_EQ(list->GetCell(nullptr), nullptr);
  EXPECT_EQ(logs.size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// Looping.

class LoopExample : public ScrollRectTest {
 protected:
  // Three cells of 100, spacing 0, viewport 500.
  void SetUp() override {
    ScrollRectTest::SetUp();
    ListOptions o;
    o.loop = true;
    o.size = {300, 500};
    MakeList(o);
    source.sizes = {100, 100, 100};
    list->SetDataSource(&source);
    Step();
  }
};

TEST_F(LoopExample, TheSequenceIsRepeatedThenLaidOutThreeTimes) {
  EXPECT_EQ(list->CellSizes().size, 27);
  EXPECT_EQ(list->LoopStartCellIndex(), 9);
  EXPECT_EQ(list->LoopEndCellIndex(), 17);
  EXPECT_FLOAT_EQ(list->LoopStartPosition(), 900);
  EXPECT_FLOAT_EQ(list->LoopEndPosition(), 1300);
  EXPECT_FLOAT_EQ(list->LoopLowTrigger(), 400);
  EXPECT_FLOAT_EQ(list->LoopHighTrigger(), 1800);
  // The refill at 0 lies below the low trigger: its report wraps the list into the middle copy.
  EXPECT_NEAR(list->ScrollPosition(), 900, 0.01);
  list->SetScrollPosition(1000);
  Step();
  bool found = false;
  for (int i = 0; i < list->ShownCells().size; ++i)
    if (list->ShownCells()[i]->cellIndex == 10) {
      EXPECT_EQ(list->ShownCells()[i]->dataIndex, 1);
      found = true;
    }
  EXPECT_TRUE(found);
  EXPECT_EQ(list->FirstShownDataIndex(), list->FirstShownIndex() % 3);
  // A data index's position is that of its cell in the middle copy (nine cells from the start).
  EXPECT_FLOAT_EQ(list->GetDataIndexPosition(1, Edge::Start), list->GetCellPosition(10, Edge::Start));
}

TEST_F(LoopExample, AWrapMovesOneCopyAndKeepsTheVelocity) {
  const float copy = 900;  // nine entries of 100
  struct {
    float from;
    float velocity;  // content units per second along y
  } rows[] = {{1850, 600}, {350, -600}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.from);
    list->SetScrollPosition(r.from);
    scroll->setVelocity({0, r.velocity});
    Step();
    // The scroll rect's inertia moved the list on by velocity * dt before its report.
    const float v = scroll->velocity().y;
    EXPECT_NEAR(v, r.velocity * std::pow(0.135f, kDt), 0.5);
    const float reached = r.from + v * kDt;
    EXPECT_NEAR(list->ScrollPosition(), r.velocity > 0 ? reached - copy : reached + copy, 0.05);
    EXPECT_EQ(list->FirstShownIndex(), list->GetCellIndexAt(list->ScrollPosition()));
    EXPECT_EQ(list->FirstShownDataIndex(), list->GetCellIndexAt(reached) % 3);
    scroll->StopMovement();
  }
}

TEST_F(ScrollRectTest, SwitchingLoopingKeepsTheSameCellsInView) {
  // Six cells of 100 in a viewport of 250: one copy covers the viewport, the middle copy starts
  // at 600.
  ListOptions o;
  o.loop = true;
  MakeList(o);
  source.sizes = std::vector<float>(6, 100);
  list->SetDataSource(&source);
  Step();
  ASSERT_FLOAT_EQ(list->LoopStartPosition(), 600);
  list->SetScrollPosition(730);
  Step();
  const std::vector<int> data = ShownDataIndices();
  const int sizeCalls = source.sizeCalls;
  list->SetLoop(false);
  EXPECT_EQ(source.sizeCalls, sizeCalls + 6);
  EXPECT_EQ(list->CellSizes().size, 6);
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 130);
  Step();
  EXPECT_EQ(source.sizeCalls, sizeCalls + 6);  // the setter's relayout is the only one
  EXPECT_EQ(ShownDataIndices(), data);
  list->ToggleLoop();
  Step();
  EXPECT_EQ(source.sizeCalls, sizeCalls + 12);
  EXPECT_TRUE(list->Loop());
  EXPECT_NEAR(list->ScrollPosition(), 730, 0.01);
  EXPECT_EQ(ShownDataIndices(), data);
}

TEST_F(ScrollRectTest, ADragThroughAWrapGoesOnFromTheWrappedPlace) {
  // Six cells of 100 looping in a viewport of 250: the middle copy from 600, triggers at 350 and
  // 1200. A finger moves up by 20 a frame (1200 units per second) for 40 frames.
  ListOptions o;
  o.loop = true;
  MakeList(o);
  source.sizes = std::vector<float>(6, 100);
  list->SetDataSource(&source);
  Step();
  engine::Vector2 p{250, 150};
  engine::InputInjection::TouchBegin(0, p);
  Step();
  float last = list->ScrollPosition(), fastest = 0;
  int wraps = 0;
  for (int i = 0; i < 40; ++i) {
    p.y += 20;
    engine::InputInjection::TouchMove(0, p);
    Step();
    const float moved = list->ScrollPosition() - last;
    last = list->ScrollPosition();
    fastest = std::max(fastest, std::fabs(scroll->velocity().y));
    if (i == 0) continue;  // the drag begins with this move
    if (moved < 0) {
      ++wraps;
      EXPECT_NEAR(moved, 20 - 600, 0.5) << i;  // one copy back, and the finger's 20 on
    } else {
      EXPECT_NEAR(moved, 20, 0.5) << i;
    }
  }
  EXPECT_EQ(wraps, 1);
  EXPECT_LT(fastest, 1250);  // the speed is the finger's, not the jump's
  engine::InputInjection::TouchEnd(0);
  Step();
  EXPECT_LT(std::fabs(scroll->velocity().y), 1250);
}

TEST_F(LoopExample, TheLoopFieldAndAViewportResizeRelayoutInTheNextUpdate) {
  const int sizeCalls = source.sizeCalls;
  list->loop = false;
  Step();
  EXPECT_EQ(source.sizeCalls, sizeCalls + 3);
  EXPECT_EQ(list->CellSizes().size, 3);
  list->loop = true;
  Step();
  EXPECT_EQ(list->CellSizes().size, 27);
  // While looping, a taller viewport needs a longer copy.
  static_cast<engine::RectTransform*>(list->transform())->setSizeDelta({300, 700});
  Step();
  EXPECT_EQ(list->CellSizes().size, 36);  // ceil(700 / 300) = 3 repeats: 12 entries per copy
  EXPECT_EQ(list->LoopStartCellIndex(), 12);
  EXPECT_EQ(source.sizeCalls, sizeCalls + 9);
}

// ---------------------------------------------------------------------------------------------
// Scrollbar modes.

TEST_F(ScrollRectTest, ScrollbarModesShowTheBarByTheMatrix) {
  struct {
    Mode mode;
    bool shortCells;
    bool loop;
    bool shown;
  } rows[] = {
      {Mode::WhenScrollable, false, false, true}, {Mode::WhenScrollable, true, false, false},
      {Mode::WhenScrollable, false, true, false}, {Mode::Always, true, false, true},
      {Mode::Always, false, true, true},          {Mode::Always, false, false, true},
      {Mode::Never, false, false, false},         {Mode::Never, true, false, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(static_cast<int>(r.mode)) + (r.shortCells ? " short" : " long") +
                 (r.loop ? " loop" : ""));
    ListOptions o;
    o.scrollbar = true;
    o.loop = r.loop;
    MakeList(o);
    source.sizes = r.shortCells ? std::vector<float>{50, 50} : std::vector<float>{100, 100, 100, 100, 100};
    list->SetDataSource(&source);
    list->scrollbarMode = r.mode;  // the field: applied by the next update
    Step(3);                       // the scroll rect applies its own rule in every late update
    EXPECT_EQ(scrollbar->gameObject()->activeSelf(), r.shown);
    EXPECT_EQ(list->GetScrollbarMode(), r.mode);
    list->gameObject()->SetActive(false);
  }
}

// ---------------------------------------------------------------------------------------------
// Guarded edge cases.

TEST_F(ScrollRectTest, PositionsPastTheLaidOutCellsAreDefinedForFewCells) {
  struct {
    std::vector<float> sizes;
    bool laidOut;
    int index;
    float expected;
  } rows[] = {
      {{}, true, 5, 0},             // no cells
      {{100}, true, 5, 0},          // one cell: there is no second-to-last one
      {{100, 40}, true, 5, 100},    // the end of the second-to-last cell
      {{100, 40, 60}, false, 1, 0},  // asked before the first layout
  };
  for (const auto& r : rows) {
    MakeList();
    source.sizes = r.sizes;
    list->SetDataSource(&source);
    if (r.laidOut) Step();
    EXPECT_FLOAT_EQ(list->GetCellPosition(r.index, Edge::Start), r.expected) << r.sizes.size();
    EXPECT_FLOAT_EQ(list->GetCellPosition(r.index, Edge::End), r.expected) << r.sizes.size();
    list->gameObject()->SetActive(false);
  }
}

TEST_F(ScrollRectTest, NothingToScrollKeepsThePositionAtZero) {
  MakeList();
  source.sizes = {50, 50};
  list->SetDataSource(&source);
  Step();
  EXPECT_FLOAT_EQ(list->ScrollSize(), 0);
  list->SetScrollPosition(40);
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 0);
  EXPECT_FLOAT_EQ(list->NormalizedScrollPosition(), 0);
  Step();
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 0);
  EXPECT_TRUE(std::isfinite(scroll->verticalNormalizedPosition()));
  EXPECT_TRUE(logs.empty());
}

TEST_F(ScrollRectTest, LoopingOverALengthOfZeroIsNotRepeated) {
  ListOptions o;
  o.loop = true;
  MakeList(o);
  source.sizes = {0, 0, 0};
  list->SetDataSource(&source);
  Step(2);
  EXPECT_EQ(list->CellSizes().size, 9);  // laid out three times, never repeated
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 0);
  source.sizes = {};
  list->Refill(0);
  Step();
  EXPECT_EQ(list->CellSizes().size, 0);
  EXPECT_EQ(list->ShownCells().size, 0);
}

TEST_F(ScrollRectTest, AMissingCellIsSkippedWithAnError) {
  MakeList();
  source.sizes = {100, 100, 100, 100};
  source.missing = {1};
  list->SetDataSource(&source);
  Step();
  EXPECT_EQ(ShownDataIndices(), (std::vector<int>{0, 2}));
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].find("data index 1"), std::string::npos);
}

TEST_F(ScrollRectTest, ClearCellsMakesTheNextUpdateShowTheRangeAgain) {
  MakeList();
  source.sizes = {100, 100, 100, 100};
  list->SetDataSource(&source);
  Step();
  ASSERT_EQ(ShownIndices(), (std::vector<int>{0, 1, 2}));
  int raised = 0;
  list->cellShownChanged.AddListener([&](RecycledCell*) { ++raised; });
  list->cellRecycling.AddListener([&](RecycledCell*) { ++raised; });
  list->ClearCells();
  EXPECT_EQ(raised, 0);  // no callbacks for destroyed cells
  EXPECT_EQ(list->ShownCells().size, 0);
  EXPECT_EQ(list->PooledCells().size, 0);
  EXPECT_EQ(list->Content()->childCount(), 2);  // the padders
  source.asked.clear();
  Step();
  EXPECT_EQ(ShownIndices(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(source.asked.size(), 3u);
  EXPECT_EQ(raised, 3);
}

TEST_F(ScrollRectTest, CellsDestroyedFromOutsideAreDropped) {
  MakeList();
  source.sizes = {100, 100, 100, 100};
  list->SetDataSource(&source);
  Step();
  engine::Object::DestroyImmediate(list->ShownCells()[1]->gameObject());
  Step();
  EXPECT_EQ(ShownIndices(), (std::vector<int>{0, 1, 2}));
  for (int i = 0; i < list->ShownCells().size; ++i) EXPECT_TRUE(list->ShownCells()[i]);
  EXPECT_EQ(logs.size(), 1u);
}

TEST_F(ScrollRectTest, ADestroyedDataSourceCountsAsNone) {
  class SourceComponent : public engine::MonoBehaviour, public TableSource {};
  MakeList();
  auto* holder = engine::GameObject::Create("Source")->AddComponent(std::make_unique<SourceComponent>());
  auto* src = static_cast<SourceComponent*>(holder);
  src->sizes = {100, 100};
  src->prefab = prefab;
  list->SetDataSource(src);
  Step();
  EXPECT_EQ(list->CellCount(), 2);
  engine::Object::DestroyImmediate(src->gameObject());
  EXPECT_EQ(list->DataSource(), nullptr);
  EXPECT_EQ(list->CellCount(), 0);
  list->Refill(0);
  Step();
  EXPECT_EQ(list->ShownCells().size, 0);
}

TEST_F(ScrollRectTest, ScrollingStateFollowsTheVelocityOncePerFrame) {
  MakeList();
  source.sizes = std::vector<float>(40, 100);
  list->SetDataSource(&source);
  Step();
  std::vector<bool> states;
  list->scrollingChanged.AddListener([&](RecycledScrollRect*, bool s) { states.push_back(s); });
  list->SetLinearVelocity(200);
  EXPECT_FLOAT_EQ(scroll->velocity().y, 200);
  Step();
  EXPECT_TRUE(list->IsScrolling());
  for (int i = 0; i < 600 && list->LinearVelocity() != 0; ++i) Step();
  Step();
  EXPECT_FALSE(list->IsScrolling());
  EXPECT_EQ(states, (std::vector<bool>{true, false}));
}

TEST_F(ScrollRectTest, WithoutAScrollRectTheListReportsAndStaysInert) {
  engine::RectTransform* rt = Rect("Bare", canvas->transform());
  auto* bare = rt->gameObject()->AddComponent<RecycledScrollRect>();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(bare->Content(), nullptr);
  bare->SetDataSource(&source);
  Step(2);
  bare->Refill(0.5f);
  EXPECT_FLOAT_EQ(bare->ScrollPosition(), 0);
}

}  // namespace
}  // namespace shell::testing
