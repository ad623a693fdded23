// The grid view's layout maths (indexes, rows and columns, content size, scroll limits, cell
// positions per start corner, far edges), its set-up failures, and its behaviour over the stand-in
// scroll rect: the callback sequence of a scroll, items moved between cells without being switched
// off, count changes, refreshes and moves.

#include <algorithm>
#include <string>
#include <vector>

#include "src/ui/scroll/names.h"
#include "tests/src/ui/scroll/grid_fixture.h"

namespace shell::testing {
namespace {

using engine::Vector2;

// Counts how often its object was switched off.
class DisableCounter : public engine::MonoBehaviour {
 public:
  int disabled = 0;
  void OnDisable() override { ++disabled; }
};

GridViewParams Layout(GridFixedKind kind, int fixed, engine::RectOffset padding = {}, Vector2 spacing = {0, 0}) {
  GridViewParams p;
  p.FixedKind = kind;
  p.FixedCount = fixed;
  p.Padding = padding;
  p.ItemSpacing = spacing;
  return p;
}

bool HasError(const std::vector<std::string>& errors, const std::string& start) {
  for (const auto& e : errors)
    if (e.rfind(start, 0) == 0) return true;
  return false;
}

TEST_F(GridTest, IndexesAndCellsForBothFixedKinds) {
  MakeView();
  Init(30);
  ASSERT_TRUE(view->IsInitialized());
  struct Case {
    GridFixedKind kind;
    int fixed, row, column, index;
  };
  const Case cases[] = {
      {GridFixedKind::FixedColumnCount, 3, 0, 0, 0}, {GridFixedKind::FixedColumnCount, 3, 2, 1, 7},
      {GridFixedKind::FixedColumnCount, 3, 0, 2, 2}, {GridFixedKind::FixedColumnCount, 1, 5, 0, 5},
      {GridFixedKind::FixedRowCount, 4, 1, 2, 9},    {GridFixedKind::FixedRowCount, 4, 3, 0, 3},
      {GridFixedKind::FixedRowCount, 4, 0, 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fixed) + " / " + std::to_string(c.index));
    view->SetFixedCount(c.kind, c.fixed);
    EXPECT_EQ(view->GetItemIndex(c.row, c.column), c.index);
    EXPECT_EQ(view->GetCellIndex(c.index), GridCellIndex(c.row, c.column));
    // Below 0 counts as index 0.
    EXPECT_EQ(view->GetCellIndex(-5), GridCellIndex(0, 0));
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(GridTest, RowsColumnsAndContentSize) {
  struct Case {
    const char* name;
    GridFixedKind kind;
    int fixed, count;
    engine::RectOffset padding;
    Vector2 spacing;
    int rows, columns;
    float width, height;
  };
  const engine::RectOffset pad(5, 7, 11, 13);
  const Case cases[] = {
      // width = start + columns * (100 + sx) - sx + end; height likewise.
      {"columns fixed", GridFixedKind::FixedColumnCount, 3, 10, pad, {10, 20}, 4, 3, 332, 484},
      {"count below the fixed count", GridFixedKind::FixedColumnCount, 3, 2, pad, {10, 20}, 1, 2, 222, 124},
      {"count equal to the fixed count", GridFixedKind::FixedColumnCount, 3, 3, {}, {0, 0}, 1, 3, 300, 100},
      {"rows fixed", GridFixedKind::FixedRowCount, 4, 9, {}, {0, 0}, 4, 3, 300, 400},
      {"rows fixed, fewer items", GridFixedKind::FixedRowCount, 4, 3, {}, {0, 0}, 3, 1, 100, 300},
      {"no items: padding only", GridFixedKind::FixedColumnCount, 3, 0, pad, {1, 2}, 0, 0, 11, 22},
      {"no items: never below 0", GridFixedKind::FixedColumnCount, 3, 0, {}, {10, 20}, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeView();
    GridViewParams p = Layout(c.kind, c.fixed, c.padding, c.spacing);
    Init(c.count, &p);
    ASSERT_TRUE(view->IsInitialized());
    EXPECT_EQ(view->Rows(), c.rows);
    EXPECT_EQ(view->Columns(), c.columns);
    EXPECT_FLOAT_EQ(content->rect().width, c.width);
    EXPECT_FLOAT_EQ(content->rect().height, c.height);
    EXPECT_EQ(view->ItemStep(), Vector2(100, 100) + c.spacing);
  }
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(GridTest, StartCornersPositionsAndScrollLimits) {
  // 5 columns of 110 and 10 rows of 120: content 5 + 550 - 10 + 7 = 552 wide, 11 + 1200 - 20 + 13 =
  // 1204 high in a 300 x 400 viewport: maxX = 252, maxY = 804.
  struct Case {
    GridArrangement arrangement;
    Vector2 corner;
    Vector2 cell12;  // cell (row 1, column 2)
    Vector2 item0;
    Vector2 clampLow, clampedLow, clampHigh, clampedHigh;
  };
  const Case cases[] = {
      {GridArrangement::TopLeftToBottomRight, {0, 1}, {225, -131}, {5, -11},
       {50, -30}, {0, 0}, {-900, 900}, {-252, 804}},
      {GridArrangement::BottomLeftToTopRight, {0, 0}, {225, 133}, {5, 13},
       {-100, 100}, {-100, 0}, {-900, -900}, {-252, -804}},
      {GridArrangement::TopRightToBottomLeft, {1, 1}, {-227, -131}, {-7, -11},
       {-50, 10}, {0, 10}, {900, 900}, {252, 804}},
      {GridArrangement::BottomRightToTopLeft, {1, 0}, {-227, 133}, {-7, 13},
       {-50, 30}, {0, 0}, {900, -900}, {252, -804}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.arrangement));
    MakeView(c.arrangement);
    GridViewParams p = Layout(GridFixedKind::FixedColumnCount, 5, {5, 7, 11, 13}, {10, 20});
    Init(50, &p);
    ASSERT_TRUE(view->IsInitialized());
    EXPECT_EQ(content->pivot(), c.corner);
    EXPECT_EQ(content->anchorMin(), c.corner);
    EXPECT_EQ(content->anchorMax(), c.corner);
    EXPECT_EQ(view->GetCellPosition(1, 2), c.cell12);
    EXPECT_EQ(view->GetCellPosition(0, 0), c.item0);
    EXPECT_EQ(view->ClampPosition(c.clampLow), c.clampedLow);
    EXPECT_EQ(view->ClampPosition(c.clampHigh), c.clampedHigh);
    // The prefab's anchors and pivot follow the corner too, and the shown items sit at their cells.
    auto* prefabRect = dynamic_cast<engine::RectTransform*>(view->PrefabEntries.front()->Prefab->transform());
    EXPECT_EQ(prefabRect->pivot(), c.corner);
    Step();
    EXPECT_GT(ShownCount(), 0);
    ExpectEveryGridObjectOnce(*view);
    RecycledGridItem* first = view->GetShownItemByIndex(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->RectTransform()->anchoredPosition(), c.item0);
    // Scrolled as far as it goes, the last cell is shown at the far corner.
    view->MoveToItem(49);
    Step();
    EXPECT_EQ(content->anchoredPosition(), c.clampedHigh);
    EXPECT_NE(view->GetShownItemByIndex(49), nullptr);
    ExpectEveryGridObjectOnce(*view);
  }
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// The scroll limits follow the viewport's and the content's rects when they change after the set-up
// (the view keeps them while no rect changes).
TEST_F(GridTest, ScrollLimitsFollowTheViewportAndTheContent) {
  MakeView();
  GridViewParams p = Layout(GridFixedKind::FixedColumnCount, 5, {5, 7, 11, 13}, {10, 20});
  Init(50, &p);
  ASSERT_TRUE(view->IsInitialized());
  // The limits as the rects give them now.
  auto limits = [&] {
    const engine::Rect c = content->rect();
    const engine::Rect v = view->ScrollRect()->viewport()->rect();
    return Vector2(-std::max(c.width - v.width, 0.0f), std::max(c.height - v.height, 0.0f));
  };
  Step();
  EXPECT_EQ(view->ClampPosition({-5000, 5000}), Vector2(-252, 804));
  auto* scroll = dynamic_cast<engine::RectTransform*>(view->transform());
  ASSERT_NE(scroll, nullptr);
  scroll->setSizeDelta({200, 300});
  EXPECT_EQ(view->ClampPosition({-5000, 5000}), limits());
  EXPECT_NE(limits(), Vector2(-252, 804));
  view->SetItemCount(25);
  EXPECT_EQ(view->ClampPosition({-5000, 5000}), limits());
  content->setSizeDelta(content->sizeDelta() + Vector2(0, 50));
  EXPECT_EQ(view->ClampPosition({-5000, 5000}), limits());
  Step();
  ExpectEveryGridObjectOnce(*view);
  EXPECT_TRUE(errors.empty());
}

TEST_F(GridTest, ADistanceOnACellsFarEdgeBelongsToThatCell) {
  MakeView();
  GridViewParams p = Layout(GridFixedKind::FixedColumnCount, 5, {5, 7, 11, 13}, {10, 20});
  Init(50, &p);  // 10 rows x 5 columns, step 110 x 120, start (5, 11)
  struct Case {
    float dx, dy;
    GridCellIndex cell;
  };
  const Case cases[] = {
      {0, 0, {0, 0}},          {115, 131, {0, 0}},       {115.5f, 131.5f, {1, 1}}, {225, 251, {1, 1}},
      {-225, -251, {1, 1}},    {225.5f, 251.5f, {2, 2}}, {1e6f, 1e6f, {9, 4}},     {4, 10, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
    EXPECT_EQ(view->CellAtDistance(c.dx, c.dy), c.cell);
  }
}

TEST_F(GridTest, SetUpFailuresLeaveTheViewUninitialised) {
  struct Case {
    const char* name;
    std::function<void(GridTest&)> prepare;
    std::string error;
  };
  const Case cases[] = {
      {"fixed count 0", [](GridTest& t) { t.view->FixedCount = 0; }, scroll_names::kGridFixedCount},
      {"negative fixed count", [](GridTest& t) { t.view->FixedCount = -2; }, scroll_names::kGridFixedCount},
      {"prefab without height",
       [](GridTest& t) { t.view->PrefabEntries = {Entry(Template("Flat", {100, 0}))}; }, scroll_names::kGridItemSize},
      {"spacing eats the step", [](GridTest& t) { t.view->ItemSpacing = {-100, 0}; }, scroll_names::kGridItemSize},
      {"no scroll rect", [](GridTest& t) { engine::Object::DestroyImmediate(t.scroll); }, scroll_names::kGridNoScrollRect},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    errors.clear();
    MakeView();
    c.prepare(*this);
    Init(20);
    EXPECT_FALSE(view->IsInitialized());
    EXPECT_TRUE(HasError(errors, c.error)) << (errors.empty() ? "no error" : errors.front());
    // Every later operation logs and does nothing; the frames show nothing.
    errors.clear();
    view->SetItemCount(5);
    view->ForceRefresh();
    view->MoveToItem(3);
    EXPECT_EQ(view->NewItemFromPool("Cell"), nullptr);
    view->Rebuild();
    EXPECT_EQ(errors.size(), 5u);
    EXPECT_TRUE(HasError(errors, scroll_names::kGridNotInitialized));
    Step(2);
    EXPECT_EQ(ShownCount(), 0);
    EXPECT_EQ(view->ItemCount(), 0);
  }
  // A failed set-up may be tried again with good values.
  errors.clear();
  MakeView();
  view->FixedCount = 0;
  Init(20);
  ASSERT_FALSE(view->IsInitialized());
  GridViewParams p;
  p.FixedCount = 4;
  Init(20, &p);
  EXPECT_TRUE(view->IsInitialized());
  Step();
  EXPECT_GT(ShownCount(), 0);
  ExpectEveryGridObjectOnce(*view);
}

TEST_F(GridTest, InitGridTwiceAndBadArgumentsOfTheSetUp) {
  MakeView();
  Init(-4);
  ASSERT_TRUE(view->IsInitialized());
  EXPECT_TRUE(HasError(errors, scroll_names::kGridNegativeCount));
  EXPECT_EQ(view->ItemCount(), 0);
  errors.clear();
  Init(12);
  EXPECT_TRUE(HasError(errors, scroll_names::kGridInitializedTwice));
  EXPECT_EQ(view->ItemCount(), 0);
  // Duplicate names and entries without a prefab are skipped.
  errors.clear();
  MakeView(GridArrangement::TopLeftToBottomRight, {Entry(Template("Cell")), Entry(nullptr), Entry(Template("Cell"), 2),
                                                   Entry(Template("Other"), 3)});
  Init(5);
  EXPECT_EQ(errors.size(), 2u);
  ASSERT_EQ(view->Pools().size(), 2u);
  EXPECT_EQ(view->Pools()[1]->Pooled().size(), 3u);
  EXPECT_FALSE(view->PrefabEntries[3]->Prefab->activeSelf());
  EXPECT_EQ(view->NewItemFromPool("Missing"), nullptr);
}

TEST_F(GridTest, ScrollingAsksForTheCellsThatComeInAndMovesItemsWithoutSwitchingThemOff) {
  MakeView();
  std::vector<DisableCounter*> counters;
  auto callback = Callback();
  view->InitGrid(30, [&](RecycledGridView* v, int index, int row, int column) -> RecycledGridItem* {
    RecycledGridItem* item = callback(v, index, row, column);
    if (item && !item->InitDone) {
      item->InitDone = true;
      counters.push_back(item->gameObject()->AddComponent<DisableCounter>());
    }
    return item;
  });
  ASSERT_TRUE(view->IsInitialized());
  EXPECT_TRUE(calls.empty()) << "nothing is requested before the first frame";
  Step();
  // Rows 0..4 (400 + 50 below), three columns, row by row and left to right.
  std::vector<Call> expected;
  for (int i = 0; i < 15; ++i) expected.push_back({i, i / 3, i % 3});
  EXPECT_EQ(calls, expected);
  ExpectEveryGridObjectOnce(*view, "first fill");
  // Moving 120 down brings row 5; 250 down drops row 0 and brings row 6 with row 0's objects.
  calls.clear();
  content->setAnchoredPosition({0, 120});
  Step();
  EXPECT_EQ(calls, (std::vector<Call>{{15, 5, 0}, {16, 5, 1}, {17, 5, 2}}));
  ExpectEveryGridObjectOnce(*view, "120");
  std::vector<RecycledGridItem*> row0;
  for (int c = 0; c < 3; ++c) row0.push_back(view->GetShownItemByCell(0, c));
  calls.clear();
  content->setAnchoredPosition({0, 250});
  Step();
  EXPECT_EQ(calls, (std::vector<Call>{{18, 6, 0}, {19, 6, 1}, {20, 6, 2}}));
  EXPECT_EQ(view->GetShownItemByCell(0, 0), nullptr);
  std::vector<RecycledGridItem*> row6;
  for (int c = 0; c < 3; ++c) row6.push_back(view->GetShownItemByCell(6, c));
  std::sort(row0.begin(), row0.end());
  std::sort(row6.begin(), row6.end());
  EXPECT_EQ(row0, row6) << "row 0's objects moved to row 6";
  for (DisableCounter* c : counters) EXPECT_EQ(c->disabled, 0) << "an item was switched off while it moved";
  EXPECT_EQ(CreatedObjects(), 18);
  ExpectEveryGridObjectOnce(*view, "250");
  // The same distance again: the range stays and nothing is asked.
  calls.clear();
  Step(3);
  EXPECT_TRUE(calls.empty());
  // A far jump: every row is replaced; objects left over are switched off once, at the end.
  content->setAnchoredPosition({0, 600});
  Step();
  EXPECT_EQ(ShownIndexes(*view).front(), 15);  // rows 5..9
  EXPECT_EQ(ShownIndexes(*view).back(), 29);
  ExpectEveryGridObjectOnce(*view, "far");
  EXPECT_EQ(CreatedObjects(), 18);
  EXPECT_TRUE(errors.empty());
}

TEST_F(GridTest, GroupsLeavingAtBothEndsInOneUpdateGoBackLastFirst) {
  MakeView();
  Init(30);
  content->setAnchoredPosition({0, 250});
  Step();
  ASSERT_EQ(ShownIndexes(*view).front(), 3);  // rows 1..6
  ASSERT_EQ(ShownIndexes(*view).back(), 20);
  std::vector<RecycledGridItem*> leaving;
  for (int row : {6, 2, 1})
    for (int c = 0; c < 3; ++c) leaving.push_back(view->GetShownItemByCell(row, c));
  // A viewport 300 lower and 200 further down: rows 3..5 stay, rows 1, 2 and 6 leave together.
  viewport->setSizeDelta({0, -300});
  content->setAnchoredPosition({0, 450});
  calls.clear();
  Step();
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(ShownIndexes(*view).front(), 9);
  EXPECT_EQ(ShownIndexes(*view).back(), 17);
  ExpectEveryGridObjectOnce(*view, "both ends");
  // The rows went back last to first, each group's items first to last: the pool keeps that order.
  const auto& pooled = view->Pools().front()->Pooled();
  ASSERT_GE(pooled.size(), leaving.size());
  std::vector<RecycledGridItem*> tail;
  for (size_t i = pooled.size() - leaving.size(); i < pooled.size(); ++i) tail.push_back(pooled[i].get());
  EXPECT_EQ(tail, leaving);
}

TEST_F(GridTest, ACellTheCallbackRefusesStopsItsGroupInThatDirectionUntilTheNextUpdate) {
  MakeView();
  exists = [](int index) { return index != 4; };
  Init(30);
  Step();
  std::vector<int> shown = ShownIndexes(*view);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), 4), 0);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), 5), 0) << "the rest of row 1 stays empty";
  EXPECT_EQ(std::count(shown.begin(), shown.end(), 3), 1);
  exists = nullptr;
  Step();
  shown = ShownIndexes(*view);
  EXPECT_EQ(shown.size(), 15u);
  ExpectEveryGridObjectOnce(*view);
}

TEST_F(GridTest, CountChangesDropLeftoversAtOnceAndKeepTheRest) {
  MakeView();
  Init(30);
  Step();
  ASSERT_EQ(ShownCount(), 15);
  content->setAnchoredPosition({0, 40});
  Step();
  // Fewer items: those whose index is no longer below the count go within the call; the others
  // keep their objects and content (no new requests).
  RecycledGridItem* kept = view->GetShownItemByIndex(2);
  calls.clear();
  view->SetItemCount(7, false);
  EXPECT_EQ(ShownIndexes(*view), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(view->GetShownItemByIndex(2), kept);
  EXPECT_FLOAT_EQ(content->rect().height, 300);
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0) << "clamped to the shorter content";
  ExpectEveryGridObjectOnce(*view, "7");
  // The same count or a negative one changes nothing.
  view->SetItemCount(7);
  view->SetItemCount(-1);
  EXPECT_EQ(view->ItemCount(), 7);
  // No items at all.
  view->SetItemCount(0);
  EXPECT_TRUE(view->ShownGroups().empty());
  EXPECT_FLOAT_EQ(content->rect().height, 0);
  ExpectEveryGridObjectOnce(*view, "0");
  // More again: filled at once where the content is (rows 2..7 at 300), then back at the first
  // cell, which the next frame shows.
  content->setAnchoredPosition({0, 300});
  view->SetItemCount(60);
  EXPECT_EQ(ShownIndexes(*view).front(), 6);
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0);
  Step();
  EXPECT_EQ(ShownCount(), 15);
  EXPECT_EQ(ShownIndexes(*view).front(), 0);
  EXPECT_EQ(CreatedObjects(), 18);
  ExpectEveryGridObjectOnce(*view, "60");
  EXPECT_TRUE(errors.empty());
}

// A million rows of a step single precision cannot hold exactly, both ways: the last cell and the
// content's end are where the exact sums put them, to within half a unit.
TEST_F(GridTest, AMillionRowsEndWhereTheContentDoes) {
  constexpr int kCount = 1000000;
  for (GridFixedKind kind : {GridFixedKind::FixedColumnCount, GridFixedKind::FixedRowCount}) {
    SCOPED_TRACE(static_cast<int>(kind));
    const bool rows = kind == GridFixedKind::FixedColumnCount;
    MakeView(GridArrangement::TopLeftToBottomRight, {Entry(Template("Cell", rows ? Vector2(100, 13.7f) : Vector2(13.7f, 100)))});
    GridViewParams p = Layout(kind, 1, {3, 5, 3, 5}, rows ? Vector2(0, 0.1f) : Vector2(0.1f, 0));
    Init(kCount, &p);
    Step();
    const double step = static_cast<double>(13.7f + 0.1f);
    const double last = 3.0 + step * (kCount - 1);
    const Vector2 at = view->GetCellOffset(rows ? kCount - 1 : 0, rows ? 0 : kCount - 1);
    EXPECT_NEAR(rows ? at.y : at.x, last, 0.5);
    const double end = 3.0 + step * kCount - static_cast<double>(0.1f) + 5.0;
    EXPECT_NEAR(rows ? content->rect().height : content->rect().width, end, 0.5);
    EXPECT_TRUE(errors.empty());
    engine::Object::DestroyImmediate(view->gameObject());
  }
}

TEST_F(GridTest, RefreshesAskAgainInPlace) {
  MakeView();
  Init(30);
  Step();
  const int made = CreatedObjects();
  RecycledGridItem* old = view->GetShownItemByCell(1, 1);
  ASSERT_NE(old, nullptr);
  calls.clear();
  // The old item is handed back before the callback is asked, so the callback gets it again
  // and no object is made.
  view->RefreshItemByCell(1, 1);
  EXPECT_EQ(calls, (std::vector<Call>{{4, 1, 1}}));
  RecycledGridItem* fresh = view->GetShownItemByCell(1, 1);
  EXPECT_EQ(fresh, old);
  EXPECT_EQ(fresh->RectTransform()->anchoredPosition(), Vector2(100, -100));
  EXPECT_TRUE(fresh->gameObject()->activeSelf());
  EXPECT_EQ(CreatedObjects(), made);
  ExpectEveryGridObjectOnce(*view, "one cell");
  // A refusal leaves the old item in its place, shown.
  exists = [](int i) { return i != 5; };
  RecycledGridItem* kept = view->GetShownItemByCell(1, 2);
  view->RefreshItemByCell(1, 2);
  EXPECT_EQ(view->GetShownItemByCell(1, 2), kept);
  EXPECT_TRUE(kept->gameObject()->activeSelf());
  EXPECT_EQ(kept->place(), RecycledGridItem::Place::Shown);
  ExpectEveryGridObjectOnce(*view, "refused");
  exists = nullptr;
  // Cells that are not shown, and indexes outside the count, are ignored.
  calls.clear();
  view->RefreshItemByCell(8, 0);
  view->RefreshItemByIndex(30);
  view->RefreshItemByIndex(-1);
  EXPECT_TRUE(calls.empty());
  view->RefreshItemByIndex(7);
  EXPECT_EQ(calls, (std::vector<Call>{{7, 2, 1}}));
  // ForceRefresh asks for every shown cell again, reusing the same objects.
  calls.clear();
  view->ForceRefresh();
  EXPECT_EQ(calls.size(), 15u);
  Step();
  EXPECT_EQ(CreatedObjects(), made);
  ExpectEveryGridObjectOnce(*view, "all");
}

TEST_F(GridTest, MovesPutTheCellsStartCornerAtTheOffsetWithinTheLimits) {
  MakeView();
  Init(30);  // 10 rows: maxY = 600, maxX = 0
  struct Case {
    int index;
    float ox, oy;
    float y;
  };
  const Case cases[] = {
      {17, 0, 0, 500}, {29, 0, 0, 600}, {100, 0, 0, 600}, {-3, 0, 0, 0}, {17, 0, -100, 400}, {17, 50, 0, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    view->MoveToItem(c.index, c.ox, c.oy);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, c.y);
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, 0) << "no room on x: unchanged";
  }
  view->ScrollToCell(3, 0);
  Step();
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 300);
  ASSERT_NE(view->GetShownItemByCell(3, 0), nullptr);
  ExpectEveryGridObjectOnce(*view);
}

TEST_F(GridTest, LayoutSettersCompareValuesAndLayOutAgain) {
  MakeView();
  Init(30);
  Step();
  // Equal values change nothing.
  view->SetPadding(view->Padding);
  view->SetItemSize(view->ItemSize);
  view->SetFixedCount(GridFixedKind::FixedColumnCount, 3);
  EXPECT_FALSE(view->ShownGroups().empty());
  // A padding edited in place and passed back is a change.
  engine::RectOffset padding = view->Padding;
  padding.left = 20;
  padding.top = 10;
  view->SetPadding(padding);
  EXPECT_TRUE(view->ShownGroups().empty());
  EXPECT_FLOAT_EQ(content->rect().width, 320);
  EXPECT_FLOAT_EQ(content->rect().height, 1010);
  Step();
  EXPECT_EQ(view->GetShownItemByCell(0, 0)->RectTransform()->anchoredPosition(), Vector2(20, -10));
  ExpectEveryGridObjectOnce(*view, "padding");
  // Another fixed kind: columns of 4 rows.
  view->SetFixedCount(GridFixedKind::FixedRowCount, 4);
  EXPECT_EQ(view->Rows(), 4);
  EXPECT_EQ(view->Columns(), 8);
  Step();
  EXPECT_EQ(view->GetShownItemByIndex(5)->Row, 1);
  EXPECT_EQ(view->GetShownItemByIndex(5)->Column, 1);
  ExpectEveryGridObjectOnce(*view, "rows fixed");
  errors.clear();
  view->SetFixedCount(GridFixedKind::FixedRowCount, 0);
  EXPECT_TRUE(HasError(errors, scroll_names::kGridFixedCount));
  EXPECT_EQ(view->FixedCount, 4);
}

}  // namespace
}  // namespace shell::testing
