// The recycled list view on the stand-in scroll rect, with the simulated clock and drags by
// injected touches: the first fill, recycling around drags, the four arrangements, unbounded
// lists, jumps and count changes, refreshes, pool rebuilds, the content length, and the rule that
// no item object is ever in two places (checked after every step of random operation sequences).

#include <cmath>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/engine/core/time.h"
#include "src/ui/scroll/names.h"
#include "tests/src/ui/scroll/list_fixture.h"

namespace shell::testing {
namespace {

using engine::Vector2;

ListViewItemConfig Sized(float defaultSize) {
  ListViewItemConfig c;
  c.DefaultItemSize = defaultSize;
  return c;
}

// The list's drag toward its end, on screen, for each arrangement.
Vector2 TowardEnd(ListArrangement a, float d) {
  switch (a) {
    case ListArrangement::TopToBottom: return {0, d};
    case ListArrangement::BottomToTop: return {0, -d};
    case ListArrangement::LeftToRight: return {-d, 0};
    case ListArrangement::RightToLeft: return {d, 0};
  }
  return {};
}

TEST_F(ListTest, TheFirstTickFillsTheViewportPlusTheCreateDistance) {
  struct Case {
    float createBack;
    std::vector<int> shown;
  };
  for (const Case& c : std::vector<Case>{{200, {0, 11}}, {100, {0, 9}}, {25, {0, 8}}, {0, {0, 7}}}) {
    SCOPED_TRACE("create distance " + std::to_string(c.createBack));
    MakeView();
    ListViewItemConfig config;
    config.CreateDistanceBack = c.createBack;
    requested.clear();
    view->Initialize(1000, Callback(), config);
    EXPECT_EQ(view->VisibleItemCount(), 0);
    EXPECT_TRUE(requested.empty());
    EXPECT_FLOAT_EQ(content->rect().height, 1000 * 20);  // the default item size until measured
    Step();
    std::vector<int> expected;
    for (int i = c.shown[0]; i <= c.shown[1]; ++i) expected.push_back(i);
    EXPECT_EQ(ShownIndexes(), expected);
    EXPECT_EQ(requested, expected);  // nothing beyond, and never an index below 0
    for (const auto& item : view->VisibleItems()) {
      EXPECT_FLOAT_EQ(item->RectTransform()->anchoredPosition().y, -50.0f * static_cast<float>(item->ItemIndex));
      EXPECT_FLOAT_EQ(OffsetInView(item.get()), 50.0f * static_cast<float>(item->ItemIndex));
    }
    const float measured = 50.0f * static_cast<float>(expected.size());
    EXPECT_FLOAT_EQ(view->GetContentLength(), measured + 20.0f * static_cast<float>(1000 - expected.size()));
    EXPECT_FLOAT_EQ(content->rect().height, view->GetContentLength());
    ExpectEveryObjectOnce(*view);
    EXPECT_TRUE(errors.empty());
    engine::Object::DestroyImmediate(view->gameObject());
  }
}

// A million items of a size that single precision cannot hold exactly: the content is the sum of
// the sizes to within half a unit, and the last item ends where the content does, both ways.
TEST_F(ListTest, TheContentOfAMillionItemsIsTheSumOfTheirSizes) {
  constexpr int kCount = 1000000;
  constexpr float kDefault = 13.7f;
  for (ListArrangement a : {ListArrangement::TopToBottom, ListArrangement::LeftToRight}) {
    SCOPED_TRACE(static_cast<int>(a));
    MakeView(a);
    view->Initialize(kCount, Callback(), Sized(kDefault));
    Step();
    const int shown = view->VisibleItemCount();
    ASSERT_GT(shown, 0);
    const double exact = 50.0 * shown + static_cast<double>(kDefault) * (kCount - shown);
    EXPECT_NEAR(view->GetContentLength(), exact, 0.5);
    auto* index = const_cast<ItemPositionIndex*>(view->PositionIndex());
    EXPECT_NEAR(index->GetItemStart(kCount - 1), exact - kDefault, 0.5);
    int found = -1;
    float start = 0;
    ASSERT_TRUE(index->FindItemAt(static_cast<float>(exact - kDefault / 2), found, start));
    EXPECT_EQ(found, kCount - 1);
    EXPECT_TRUE(errors.empty());
    engine::Object::DestroyImmediate(view->gameObject());
  }
}

// Items longer than the recycle distance (300): one partly out at the front stays while any of it
// is within the viewport plus the distance, in every arrangement; it goes once its back edge is
// more than the distance out.
TEST_F(ListTest, ALongItemPartlyOutAtTheFrontIsKept) {
  for (ListArrangement a : {ListArrangement::TopToBottom, ListArrangement::BottomToTop, ListArrangement::LeftToRight,
                            ListArrangement::RightToLeft}) {
    SCOPED_TRACE(static_cast<int>(a));
    MakeView(a);
    const bool vertical = IsVerticalArrangement(a);
    auto callback = [this, vertical](RecycledListView* v, int index) -> RecycledListItem* {
      RecycledListItem* item = v->NewItemByPrefab("Row");
      const float length = index % 4 == 1 ? 900.0f : 50.0f;
      item->RectTransform()->SetSizeWithCurrentAnchors(
          vertical ? engine::RectTransform::Axis::Vertical : engine::RectTransform::Axis::Horizontal, length);
      return item;
    };
    view->Initialize(100, callback, Sized(50));
    Step();
    // Item 1 covers 50..950; scrolled distances put its back edge inside, at and past the edges.
    for (float scrolled : {100.0f, 600.0f, 900.0f, 1240.0f, 1300.0f}) {
      SCOPED_TRACE(scrolled);
      engine::Vector2 p = content->anchoredPosition();
      const float sign = (a == ListArrangement::TopToBottom || a == ListArrangement::RightToLeft) ? 1.0f : -1.0f;
      p[vertical ? 1 : 0] = sign * scrolled;
      content->setAnchoredPosition(p);
      Step();
      const bool kept = view->FindVisibleItem(1) != nullptr;
      EXPECT_EQ(kept, 950 > scrolled - 300) << "item 1 (50..950) with the viewport from " << scrolled;
      ExpectEveryObjectOnce(*view);
    }
    EXPECT_TRUE(errors.empty());
    engine::Object::DestroyImmediate(view->gameObject());
  }
}

// A shown item moved by someone else between ticks is measured where it is now: moved far past the
// back, the last one is recycled and requested again at its place.
TEST_F(ListTest, AShownItemMovedBySomeoneElseIsMeasuredWhereItIsNow) {
  struct Case {
    const char* how;
    void (*move)(engine::RectTransform* rt);
  };
  for (const Case& c : std::vector<Case>{
           {"anchored position", [](engine::RectTransform* rt) { rt->setAnchoredPosition({0, -5000}); }},
           {"local position", [](engine::RectTransform* rt) { rt->setLocalPosition({0, -5000, 0}); }}}) {
    SCOPED_TRACE(c.how);
    MakeView();
    view->Initialize(1000, Callback(), Sized(50));
    Step();
    ASSERT_EQ(ShownIndexes().back(), 11);
    c.move(view->FindVisibleItem(11)->RectTransform());
    requested.clear();
    Step();
    EXPECT_EQ(requested, std::vector<int>{11});
    EXPECT_FLOAT_EQ(OffsetInView(view->FindVisibleItem(11)), 550);
    ExpectEveryObjectOnce(*view);
    EXPECT_TRUE(errors.empty());
    engine::Object::DestroyImmediate(view->gameObject());
  }
}

TEST_F(ListTest, NothingIsRecycledDuringADragAndTheNextTickAfterItRecycles) {
  MakeView();
  view->Initialize(1000, Callback(), Sized(50));
  Step();
  engine::InputInjection::TouchBegin(0, {250, 300});
  Step();
  int shown = view->VisibleItemCount();
  for (int i = 1; i <= 40; ++i) {
    engine::InputInjection::TouchMove(0, {250, 300.0f + 20.0f * static_cast<float>(i)});
    Step();
    ASSERT_TRUE(view->IsDragging());
    for (const auto& pool : view->Pools()) {
      ASSERT_TRUE(pool->RecycledThisPass().empty()) << "frame " << i;
      ASSERT_TRUE(pool->Pooled().empty()) << "frame " << i;
    }
    ASSERT_GE(view->VisibleItemCount(), shown);
    shown = view->VisibleItemCount();
    ASSERT_EQ(ShownIndexes().front(), 0);
    ExpectEveryObjectOnce(*view, "frame " + std::to_string(i));
  }
  EXPECT_GT(content->anchoredPosition().y, 700);
  EXPECT_GT(view->VisibleItemCount(), 20);
  const int created = CreatedObjects();
  engine::InputInjection::TouchEnd(0, {250, 1100});
  Step();
  EXPECT_FALSE(view->IsDragging());
  // Items whose far edge is more than 300 above the viewport are gone; the inertia goes on.
  EXPECT_GT(ShownIndexes().front(), 0);
  float lead, viewTop = content->anchoredPosition().y;
  lead = 50.0f * static_cast<float>(ShownIndexes().front());
  EXPECT_GE(lead + 50 + 300, viewTop);
  EXPECT_EQ(CreatedObjects(), created);
  ExpectEveryObjectOnce(*view, "after the drag");
  Step(200);
  EXPECT_LE(view->VisibleItemCount(), 8 + 2 + 4 + 6 + 1);  // viewport, edges, create distances, recycle slack
  ExpectEveryObjectOnce(*view, "at rest");
  EXPECT_TRUE(errors.empty());
}

TEST_F(ListTest, PositionsFollowTheArrangementAndDragsScrollTowardTheEnd) {
  struct Case {
    ListArrangement arrangement;
    float sign;  // item k at coordinate sign * k * 55 on the scroll axis
  };
  for (const Case& c : std::vector<Case>{{ListArrangement::TopToBottom, -1},
                                         {ListArrangement::BottomToTop, 1},
                                         {ListArrangement::LeftToRight, 1},
                                         {ListArrangement::RightToLeft, -1}}) {
    SCOPED_TRACE("arrangement " + std::to_string(static_cast<int>(c.arrangement)));
    const bool vertical = IsVerticalArrangement(c.arrangement);
    MakeView(c.arrangement, {Entry(Template("Cell", 50, vertical), 5, 0, 7)});
    view->Initialize(100, Callback(), Sized(55));
    EXPECT_EQ(view->IsVertical(), vertical);
    EXPECT_EQ(scroll->vertical(), vertical);
    EXPECT_EQ(scroll->horizontal(), !vertical);
    EXPECT_FLOAT_EQ(view->ViewLength(), vertical ? 400 : 300);
    Step();
    ASSERT_GT(view->VisibleItemCount(), 5);
    for (const auto& ref : view->VisibleItems()) {
      RecycledListItem* item = ref.get();
      const float p = 55.0f * static_cast<float>(item->ItemIndex);
      Vector2 ap = item->RectTransform()->anchoredPosition();
      EXPECT_FLOAT_EQ(vertical ? ap.y : ap.x, c.sign * p);
      EXPECT_FLOAT_EQ(vertical ? ap.x : ap.y, 7);
      EXPECT_FLOAT_EQ(OffsetInView(item), p);
      switch (c.arrangement) {
        case ListArrangement::TopToBottom:
          EXPECT_FLOAT_EQ(item->TopY(), -p);
          EXPECT_FLOAT_EQ(item->BottomY(), -p - 50);
          break;
        case ListArrangement::BottomToTop:
          EXPECT_FLOAT_EQ(item->BottomY(), p);
          EXPECT_FLOAT_EQ(item->TopY(), p + 50);
          break;
        case ListArrangement::LeftToRight:
          EXPECT_FLOAT_EQ(item->LeftX(), p);
          EXPECT_FLOAT_EQ(item->RightX(), p + 50);
          break;
        case ListArrangement::RightToLeft:
          EXPECT_FLOAT_EQ(item->RightX(), -p);
          EXPECT_FLOAT_EQ(item->LeftX(), -p - 50);
          break;
      }
      EXPECT_FLOAT_EQ(item->ItemSize(), 50);
      EXPECT_FLOAT_EQ(item->SizeWithPadding(), 55);
    }
    EXPECT_FLOAT_EQ(view->GetContentLength(), 100 * 55 - 5);
    Drag({250, 300}, TowardEnd(c.arrangement, 250), 10);
    Step(120);
    EXPECT_GT(ShownIndexes().front(), 2);
    ExpectEveryObjectOnce(*view);
    EXPECT_TRUE(errors.empty());
    engine::Object::DestroyImmediate(view->gameObject());
  }
}

TEST_F(ListTest, AnUnboundedListEndsWhereTheCallbackAnswersNothing) {
  MakeView();
  exists = [](int i) { return i >= -5 && i < 30; };
  view->Initialize(-1, Callback());
  EXPECT_FALSE(view->SupportScrollBar());
  Step();
  auto checkShape = [&](const std::string& where) {
    SCOPED_TRACE(where);
    ASSERT_GT(view->VisibleItemCount(), 0);
    EXPECT_FLOAT_EQ(view->VisibleItems().front()->TopY(), 0);  // the first shown item at 0
    EXPECT_FLOAT_EQ(view->GetContentLength(), 50.0f * static_cast<float>(view->VisibleItemCount()));
    EXPECT_FLOAT_EQ(content->rect().height, view->GetContentLength());
    ExpectEveryObjectOnce(*view);
  };
  checkShape("first fill");
  // Items before 0 are asked for too; -6 is refused once, then not asked again.
  for (int i = 0; i < 6; ++i) Drag({250, 300}, {0, -200}, 8);
  Step(60);
  checkShape("at the front");
  EXPECT_EQ(ShownIndexes().front(), -5);
  EXPECT_EQ(view->ReadyMinIndex(), -5);
  const auto askedFor = [&](int index) { return std::count(requested.begin(), requested.end(), index); };
  const auto before = askedFor(-6);
  EXPECT_GE(before, 1);
  Step(30);
  EXPECT_EQ(askedFor(-6), before);
  for (int i = 0; i < 12; ++i) Drag({250, 300}, {0, 300}, 8);
  Step(120);
  checkShape("at the end");
  EXPECT_EQ(ShownIndexes().back(), 29);
  EXPECT_EQ(view->ReadyMaxIndex(), 29);
  const auto after = askedFor(30);
  Step(30);
  EXPECT_EQ(askedFor(30), after);
  EXPECT_TRUE(errors.empty());
}

TEST_F(ListTest, JumpsAndCountChanges) {
  // 100 items of 50 (the index knows their size) in a 400 viewport: the content is 5000 long and
  // its scroll position runs from 0 to 4600.
  struct Case {
    std::string name;
    std::function<void()> act;
    float contentY;   // expected scroll position
    int probe;        // an item expected at
    float offset;     // this offset from the viewport's top (NAN: not shown)
    float length;     // expected content length
  };
  std::vector<Case> cases = {
      {"jump to 10", [&] { view->ScrollToItem(10, 0); }, 500, 10, 0, 5000},
      {"jump to 10 at 100", [&] { view->ScrollToItem(10, 100); }, 400, 10, 100, 5000},
      {"an offset beyond the viewport counts as its length", [&] { view->ScrollToItem(10, 1000); }, 100, 10, 400, 5000},
      {"beyond the count shows the last item and closes the gap", [&] { view->ScrollToItem(500, 0); }, 4600, 99, 350, 5000},
      {"the last item", [&] { view->ScrollToItem(99, 0); }, 4600, 99, 350, 5000},
      {"a negative index does nothing", [&] { view->ScrollToItem(-3, 0); }, 2000, 40, 0, 5000},
      {"a gap before the start is closed", [&] { view->ScrollToItem(0, 50); }, 0, 0, 0, 5000},
      {"the same count does nothing", [&] { view->SetItemCount(100); }, 2000, 40, 0, 5000},
      {"a count with reset jumps to 0", [&] { view->SetItemCount(200); }, 0, 0, 0, 5000 + 100 * 50},
      {"a count without reset keeps the place", [&] { view->SetItemCount(200, false); }, 2000, 40, 0, 10000},
      {"shrinking below the shown items shows the new last", [&] { view->SetItemCount(30, false); }, 1100, 29, 350, 1500},
      {"shrinking inside the shown items too", [&] { view->SetItemCount(45, false); }, 1850, 44, 350, 2250},
      {"count 0 removes everything", [&] { view->SetItemCount(0, false); }, 2000, 40, NAN, 0},
      {"an unbounded count keeps the place on screen", [&] { view->SetItemCount(-1, false); }, NAN, 40, 0, NAN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeView();
    view->Initialize(100, Callback(), Sized(50));
    Step();
    view->ScrollToItem(40, 0);
    Step();
    ASSERT_FLOAT_EQ(content->anchoredPosition().y, 2000);
    requested.clear();
    c.act();
    if (c.name == "the same count does nothing") {
      EXPECT_TRUE(requested.empty());
    }
    if (!std::isnan(c.contentY)) {
      EXPECT_NEAR(content->anchoredPosition().y, c.contentY, 1e-3);
    }
    RecycledListItem* probe = view->FindVisibleItem(c.probe);
    if (std::isnan(c.offset)) {
      EXPECT_EQ(view->VisibleItemCount(), 0);
    } else {
      ASSERT_NE(probe, nullptr);
      EXPECT_NEAR(OffsetInView(probe), c.offset, 1e-3);
    }
    if (!std::isnan(c.length)) {
      EXPECT_NEAR(content->rect().height, c.length, 1e-3);
    }
    ExpectEveryObjectOnce(*view, "after the operation");
    // The next frames keep the picture (the view is at rest and filled).
    Step(3);
    if (!std::isnan(c.offset) && (probe = view->FindVisibleItem(c.probe))) {
      EXPECT_NEAR(OffsetInView(probe), c.offset, 1e-3);
    }
    ExpectEveryObjectOnce(*view, "three frames later");
    EXPECT_TRUE(errors.empty());
    engine::Object::DestroyImmediate(view->gameObject());
  }
}

TEST_F(ListTest, AShortListIsPinnedToItsStartAfterAJump) {
  MakeView();
  view->Initialize(5, Callback(), Sized(50));
  Step();
  view->ScrollToItem(4, 0);
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0);
  EXPECT_EQ(ShownIndexes(), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_FLOAT_EQ(OffsetInView(view->FindVisibleItem(0)), 0);
}

TEST_F(ListTest, TheContentLengthLeavesOutOnlyTheLastItemsPadding) {
  MakeView(ListArrangement::TopToBottom,
           {Entry(Template("A", 50), 10), Entry(Template("B", 50), 30)});
  prefabFor = [](int i) { return i % 2 == 0 ? std::string("A") : std::string("B"); };
  view->Initialize(5, Callback(), Sized(60));
  Step();
  ASSERT_EQ(view->VisibleItemCount(), 5);
  EXPECT_FLOAT_EQ(view->GetContentLength(), 5 * 50 + 10 + 30 + 10 + 30);
  // The new last item (3, of B) is measured again; the padding of item 4 no longer counts.
  view->SetItemCount(4, false);
  EXPECT_FLOAT_EQ(view->GetContentLength(), 4 * 50 + 10 + 30 + 10);
  EXPECT_FLOAT_EQ(content->rect().height, view->GetContentLength());
  // A long list whose last item was never measured: the padding of the highest measured item
  // stands in for it. Items 4..99 come into range inside the former last group (size 0 until
  // measured), 100..999 count with the default size.
  view->SetItemCount(1000, false);
  Step();
  float measured = 0;
  for (const auto& item : view->VisibleItems()) {
    ASSERT_LT(item->ItemIndex, 100);
    measured += item->SizeWithPadding();
  }
  EXPECT_FLOAT_EQ(view->GetContentLength(), measured + 60.0f * 900 - view->VisibleItems().back()->Padding);
}

TEST_F(ListTest, ANegativeCountThenAPositiveOneRestoresTheScrollBarIndex) {
  MakeView();
  view->Initialize(-1, Callback(), Sized(50));
  Step();
  EXPECT_FALSE(view->SupportScrollBar());
  view->SetItemCount(100, false);
  EXPECT_TRUE(view->SupportScrollBar());
  EXPECT_EQ(view->PositionIndex()->ItemCount(), 100);
  EXPECT_FLOAT_EQ(content->rect().height, 5000);
  view->ScrollToItem(99, 0);
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 4600);
  EXPECT_EQ(ShownIndexes().back(), 99);
  // An unbounded list that showed items before 0 jumps to 0 when it gets a count.
  view->SetItemCount(-1, false);
  for (int i = 0; i < 4; ++i) Drag({250, 300}, {0, -300}, 6);
  Step(60);
  view->SetItemCount(100, false);
  EXPECT_TRUE(view->SupportScrollBar());
  EXPECT_GE(ShownIndexes().front(), 0);
  ExpectEveryObjectOnce(*view);
  // A list whose scroll bar support was switched off by hand stays so.
  view->SetSupportScrollBar(false);
  view->SetItemCount(-1);
  view->SetItemCount(10);
  EXPECT_FALSE(view->SupportScrollBar());
  EXPECT_TRUE(errors.empty());
}

// Items of no size never fill the viewport: one refill stops after 9,998 steps with an error line
// that names the axis.
TEST_F(ListTest, ARefillThatNeverSettlesStopsAtItsLimit) {
  for (bool vertical : {true, false}) {
    SCOPED_TRACE(vertical ? "vertical" : "horizontal");
    MakeView(vertical ? ListArrangement::TopToBottom : ListArrangement::LeftToRight,
             {Entry(Template("Flat", 0, vertical))});
    view->Initialize(100000, Callback(), Sized(0));
    errors.clear();
    Step();
    EXPECT_EQ(view->VisibleItemCount(), 9998);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], vertical ? scroll_names::kRefillLimitVertical : scroll_names::kRefillLimitHorizontal);
    EXPECT_NE(errors[0].find("9999"), std::string::npos);
    errors.clear();
    engine::Object::DestroyImmediate(view->gameObject());
  }
}

TEST_F(ListTest, TheCallbackAnsweringNothingStopsRequestsAtThatEnd) {
  MakeView();
  exists = [](int i) { return i < 7; };
  view->Initialize(100, Callback(), Sized(50));
  Step();
  EXPECT_EQ(ShownIndexes(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(view->ReadyMaxIndex(), 6);
  EXPECT_EQ(std::count(requested.begin(), requested.end(), 7), 1);
  Step(10);
  EXPECT_EQ(std::count(requested.begin(), requested.end(), 7), 1);
  // A count change asks again.
  exists = nullptr;
  view->SetItemCount(50, false);
  Step();
  EXPECT_EQ(ShownIndexes().back(), 11);
}

TEST_F(ListTest, QueriesOfTheShownItems) {
  MakeView();
  view->Initialize(100, Callback(), Sized(50));
  EXPECT_EQ(view->GetVisibleItemNearest(3), nullptr);
  EXPECT_EQ(view->FindVisibleItem(0), nullptr);
  view->ScrollToItem(20, 0);
  ASSERT_EQ(ShownIndexes().front(), 12);
  const int last = ShownIndexes().back();
  EXPECT_EQ(view->GetVisibleItemAt(-1), nullptr);
  EXPECT_EQ(view->GetVisibleItemAt(view->VisibleItemCount()), nullptr);
  EXPECT_THROW(view->VisibleItemAt(-1), std::out_of_range);
  EXPECT_EQ(view->VisibleItemAt(0)->ItemIndex, 12);
  EXPECT_EQ(view->FindVisibleItem(11), nullptr);
  EXPECT_EQ(view->FindVisibleItem(last + 1), nullptr);
  EXPECT_EQ(view->FindVisibleItem(20)->ItemIndex, 20);
  EXPECT_EQ(view->GetVisibleItemNearest(0)->ItemIndex, 12);
  EXPECT_EQ(view->GetVisibleItemNearest(99)->ItemIndex, last);
  EXPECT_EQ(view->IndexOfVisibleItem(view->FindVisibleItem(15)), 3);
  EXPECT_EQ(view->IndexOfVisibleItem(nullptr), -1);
  std::vector<int> visited;
  view->ForEachVisibleItem([&](RecycledListItem* item, const std::any& arg) {
    visited.push_back(item->ItemIndex + std::any_cast<int>(arg));
  }, 1000);
  ASSERT_EQ(visited.size(), static_cast<size_t>(view->VisibleItemCount()));
  EXPECT_EQ(visited.front(), 1012);
  view->ForEachVisibleItem(nullptr);
  EXPECT_THROW(view->ItemCornerInViewport(view->FindVisibleItem(20), 4), std::out_of_range);
  EXPECT_FLOAT_EQ(view->ItemCornerInViewport(view->FindVisibleItem(20), 1).y, 0);
  EXPECT_FLOAT_EQ(view->ItemCornerInViewport(view->FindVisibleItem(20), 0).y, -50);
}

TEST_F(ListTest, RefreshesRequestShownItemsAgainInPlace) {
  MakeView();
  view->Initialize(100, Callback(), Sized(50));
  view->ScrollToItem(30, 0);
  Step();
  const std::vector<int> before = ShownIndexes();
  // One item, answered again: it is the same object (last in, first out), in the same place.
  RecycledListItem* five = view->FindVisibleItem(33);
  const int serial = five->SerialId;
  requested.clear();
  view->RefreshItemByIndex(33);
  EXPECT_EQ(requested, std::vector<int>{33});
  EXPECT_EQ(view->FindVisibleItem(33), five);
  EXPECT_GT(five->SerialId, serial);
  EXPECT_FLOAT_EQ(OffsetInView(five), 150);
  EXPECT_EQ(ShownIndexes(), before);
  ExpectEveryObjectOnce(*view, "refreshed one");
  // An item that is not shown: nothing.
  requested.clear();
  view->RefreshItemByIndex(90);
  EXPECT_TRUE(requested.empty());
  // All of them, from the first: the same indexes at the same places.
  view->RefreshVisibleItems();
  EXPECT_EQ(ShownIndexes(), before);
  EXPECT_FLOAT_EQ(OffsetInView(view->FindVisibleItem(30)), 0);
  // From another index, at the first item's place: at most as many as were shown, stopping at
  // the first refusal.
  const float firstOffset = OffsetInView(view->VisibleItems().front().get());
  exists = [](int i) { return i < 40; };
  requested.clear();
  view->RelayoutFrom(35);
  EXPECT_EQ(ShownIndexes(), (std::vector<int>{35, 36, 37, 38, 39}));
  EXPECT_EQ(requested, (std::vector<int>{35, 36, 37, 38, 39, 40}));
  EXPECT_FLOAT_EQ(OffsetInView(view->FindVisibleItem(35)), firstOffset);
  ExpectEveryObjectOnce(*view, "relayout from 35");
  // From a position: the item at the top again, where it is, and the refill around it.
  exists = nullptr;
  Step(5);
  RecycledListItem* top = nullptr;
  for (const auto& item : view->VisibleItems())
    if (!top && OffsetInView(item.get()) >= 0) top = item.get();
  ASSERT_NE(top, nullptr);
  const int topIndex = top->ItemIndex;
  const float topOffset = OffsetInView(top);
  view->RelayoutFromPosition(topIndex, top->RectTransform()->anchoredPosition3D());
  ASSERT_NE(view->FindVisibleItem(topIndex), nullptr);
  EXPECT_FLOAT_EQ(OffsetInView(view->FindVisibleItem(topIndex)), topOffset);
  EXPECT_LT(ShownIndexes().front(), topIndex);
  EXPECT_GE(view->VisibleItemCount(), 8);
  ExpectEveryObjectOnce(*view, "relayout from a position");
  EXPECT_TRUE(errors.empty());
}

TEST_F(ListTest, AnItemRefusedOnRefreshIsRecycledOnceAndTheRestIsRequestedAgain) {
  MakeView();
  view->Initialize(100, Callback(), Sized(50));
  Step();
  ASSERT_EQ(ShownIndexes().back(), 11);
  exists = [](int i) { return i != 5; };
  view->RefreshItemByIndex(5);
  EXPECT_EQ(ShownIndexes(), (std::vector<int>{0, 1, 2, 3, 4}));
  ExpectEveryObjectOnce(*view, "after the refusal");
  Step(5);
  EXPECT_EQ(ShownIndexes(), (std::vector<int>{0, 1, 2, 3, 4}));
  ExpectEveryObjectOnce(*view, "later");
  // The first item refused: nothing is shown until a tick finds one.
  exists = [](int i) { return i != 0; };
  view->RefreshItemByIndex(0);
  EXPECT_EQ(view->VisibleItemCount(), 0);
  ExpectEveryObjectOnce(*view, "first refused");
}

TEST_F(ListTest, ACallbackAnsweringAShownItemIsRefused) {
  MakeView();
  RecycledListItem* only = nullptr;
  view->Initialize(100, [&](RecycledListView* v, int) {
    if (!only) only = v->NewItemByPrefab("Row");
    return only;
  });
  Step();
  EXPECT_EQ(view->VisibleItemCount(), 1);
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.front(), scroll_names::kItemHandedOutTwice);
  ExpectEveryObjectOnce(*view);
  EXPECT_EQ(view->NewItemByPrefab("Missing"), nullptr);
}

TEST_F(ListTest, AnItemDestroyedBySomeoneElseIsReplacedAtTheNextTick) {
  MakeView();
  view->Initialize(100, Callback(), Sized(50));
  Step();
  const std::vector<int> before = ShownIndexes();
  engine::Object::DestroyImmediate(view->FindVisibleItem(4)->gameObject());
  Step();
  EXPECT_EQ(ShownIndexes(), before);
  EXPECT_FLOAT_EQ(OffsetInView(view->FindVisibleItem(4)), 200);
  ExpectEveryObjectOnce(*view);
  engine::Object::DestroyImmediate(view->VisibleItems().back()->gameObject());
  view->RefreshVisibleItems();
  EXPECT_EQ(ShownIndexes().back(), before.back() - 1);
  Step();
  EXPECT_EQ(ShownIndexes(), before);
  ExpectEveryObjectOnce(*view);
  EXPECT_TRUE(errors.empty());
}

TEST_F(ListTest, InitializingAgainRecyclesTheShownItemsFirst) {
  MakeView();
  view->Initialize(100, Callback(), Sized(50));
  Step();
  ASSERT_EQ(view->VisibleItemCount(), 12);
  const int created = CreatedObjects();
  view->Initialize(50, Callback(), Sized(50));
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], std::string(scroll_names::kDuplicatePrefab) + "Row");
  EXPECT_EQ(errors[1], scroll_names::kInitializedTwice);
  EXPECT_EQ(view->VisibleItemCount(), 0);
  EXPECT_EQ(view->ItemCount(), 50);
  ExpectEveryObjectOnce(*view, "after the second set-up");
  Step();
  EXPECT_EQ(view->VisibleItemCount(), 12);
  EXPECT_EQ(CreatedObjects(), created);
  ExpectEveryObjectOnce(*view, "refilled");
}

TEST_F(ListTest, SetUpErrorsAreLoggedAndTheViewGoesOn) {
  // No scroll rect: nothing else happens.
  engine::RectTransform* bare = Rect("Bare", canvasRect);
  auto* lonely = bare->gameObject()->AddComponent<RecycledListView>();
  lonely->Initialize(10, Callback());
  EXPECT_EQ(errors, std::vector<std::string>{scroll_names::kNoScrollRect});
  EXPECT_FALSE(lonely->initialized());
  errors.clear();
  // Entries without a prefab, duplicates, prefabs without a rect; distances the wrong way round.
  engine::GameObject* plain = engine::GameObject::CreateTemplate("Plain");
  MakeView(ListArrangement::TopToBottom,
           {Entry(nullptr), Entry(Template("Row", 50)), Entry(Template("Row", 70)), Entry(plain)});
  prefabFor = [](int) { return std::string("Row"); };
  ListViewItemConfig config;
  config.RecycleDistanceFront = 100;
  config.RecycleDistanceBack = 200;
  view->Initialize(10, Callback(), config);
  EXPECT_EQ(errors, (std::vector<std::string>{scroll_names::kFrontDistances, scroll_names::kBackDistances,
                                              scroll_names::kEntryWithoutPrefab,
                                              std::string(scroll_names::kDuplicatePrefab) + "Row",
                                              std::string(scroll_names::kPrefabWithoutRect) + "Plain"}));
  EXPECT_EQ(view->Pools().size(), 1u);
  Step();
  EXPECT_GT(view->VisibleItemCount(), 0);
}

TEST_F(ListTest, RebuildingAPoolPreparesTheNewPrefabAndKeepsThePlace) {
  MakeView(ListArrangement::TopToBottom, {Entry(Template("Row", 50), 0, 3)});
  view->Initialize(100, Callback(), Sized(50));
  view->ScrollToItem(20, 0);
  Step();
  const std::vector<int> before = ShownIndexes();
  std::vector<engine::Ref<RecycledListItem>> old(view->VisibleItems().begin(), view->VisibleItems().end());
  // The changed prefab: same name, centred pivot and anchors, no item behaviour yet.
  engine::GameObject* changed = engine::GameObject::CreateTemplate("Row");
  auto* rt = changed->AddComponent<engine::RectTransform>();
  rt->setSizeDelta({0, 50});
  rt->setAnchorMin({0, 0.5f});
  rt->setAnchorMax({1, 0.5f});
  view->PrefabEntries[0]->Prefab = changed;
  view->RebuildPrefabPool("Row");
  EXPECT_NE(changed->GetComponent<RecycledListItem>(), nullptr);
  EXPECT_FLOAT_EQ(rt->pivot().y, 1);
  EXPECT_FLOAT_EQ(rt->anchorMin().y, 1);
  for (auto& r : old) EXPECT_EQ(r.get(), nullptr) << "an object of the old pool is still alive";
  EXPECT_EQ(ShownIndexes().front(), before.front());
  for (const auto& item : view->VisibleItems())
    EXPECT_FLOAT_EQ(OffsetInView(item.get()), 50.0f * static_cast<float>(item->ItemIndex - 20));
  // The prewarmed objects are back (three made ahead, then the ones the refill needed).
  EXPECT_EQ(view->Pools()[0]->PrewarmCount(), 3);
  ExpectEveryObjectOnce(*view);
  view->RebuildPrefabPool("Nothing");
  EXPECT_TRUE(errors.empty());
}

// A script grows an item while the finger is down: the re-layout moves items and content and
// restarts the scroll rect's drag with the content's velocity. The game is paused (time scale 0):
// the scroll rect still follows the finger in unscaled time, and the velocity stays a number.
// Before the first frame there is no frame time at all.
TEST_F(ListTest, AFrameOfZeroTimeDuringADragLeavesTheVelocityANumber) {
  MakeView();
  view->Initialize(1000, Callback());
  view->ScrollToItem(30, 0);
  EXPECT_TRUE(std::isfinite(view->AdjustedVelocity().y));
  view->ScrollToItem(0, 0);
  engine::Time::setTimeScale(0);
  Step();
  engine::InputInjection::TouchBegin(0, {250, 200});
  Step();
  for (int i = 1; i <= 30; ++i) {
    engine::InputInjection::TouchMove(0, {250, 200.0f + 12.0f * static_cast<float>(i)});
    Step();
    ASSERT_TRUE(view->IsDragging());
    RecycledListItem* item = view->VisibleItems()[3].get();
    engine::RectTransform* rt = item->RectTransform();
    rt->setSizeDelta({rt->sizeDelta().x, rt->sizeDelta().y + 2});
    view->NotifyItemSizeChanged(item->ItemIndex);
    ASSERT_TRUE(std::isfinite(scroll->velocity().y)) << "frame " << i;
    ASSERT_TRUE(std::isfinite(view->AdjustedVelocity().y)) << "frame " << i;
    ASSERT_TRUE(std::isfinite(content->anchoredPosition().y)) << "frame " << i;
  }
  engine::InputInjection::TouchEnd(0, {250, 560});
  Step(30);
  EXPECT_TRUE(std::isfinite(content->anchoredPosition().y));
  ExpectEveryObjectOnce(*view);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(ListTest, RandomOperationsNeverPutAnObjectInTwoPlaces) {
  for (unsigned seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    MakeView(static_cast<ListArrangement>(seed % 4),
             {Entry(Template("Small", 40, seed % 4 < 2), 4, 2), Entry(Template("Large", 90, seed % 4 < 2), 0, 0, 3)});
    std::set<int> refused;
    prefabFor = [](int i) { return (i % 3 == 0) ? std::string("Large") : std::string("Small"); };
    exists = [&](int i) { return !refused.count(i); };
    view->SnapEnabled = seed % 2 == 0;
    view->Initialize(300, Callback(), Sized(50));
    Step();
    const Vector2 centre{250, 300};
    std::uniform_int_distribution<int> op(0, 15), index(-20, 340), small(0, 9);
    for (int step = 0; step < 120; ++step) {
      const int o = op(rng);
      std::string what;
      switch (o) {
        case 0: {
          int c = index(rng);
          bool reset = small(rng) < 5;
          view->SetItemCount(c, reset);
          what = "count " + std::to_string(c);
          break;
        }
        case 1: view->ScrollToItem(index(rng), static_cast<float>(small(rng) * 60)); what = "jump"; break;
        case 2: {
          int i = view->VisibleItemCount() ? ShownIndexes()[static_cast<size_t>(small(rng)) % ShownIndexes().size()] : 0;
          if (small(rng) < 3) refused.insert(i);
          view->RefreshItemByIndex(i);
          what = "refresh " + std::to_string(i);
          break;
        }
        case 3: view->RefreshVisibleItems(); what = "refresh all"; break;
        case 4: view->RelayoutFrom(index(rng)); what = "relayout from"; break;
        case 5: view->RelayoutFromPosition(index(rng), engine::Vector3(0, 0, 0)); what = "relayout at"; break;
        case 6: {
          // An item changes its size.
          if (RecycledListItem* item = view->GetVisibleItemAt(small(rng))) {
            auto* rt = item->RectTransform();
            Vector2 s = rt->sizeDelta();
            s[view->IsVertical() ? 1 : 0] = static_cast<float>(30 + small(rng) * 10);
            rt->setSizeDelta(s);
            view->NotifyItemSizeChanged(item->ItemIndex);
          }
          what = "size";
          break;
        }
        case 7: view->RebuildPrefabPool(small(rng) < 5 ? "Small" : "Large"); what = "rebuild"; break;
        case 8: view->SnapTo(index(rng), small(rng) < 5 ? -1.0f : 20000.0f); what = "snap to"; break;
        case 9: view->CompleteSnap(); what = "complete snap"; break;
        case 10: refused.clear(); what = "data back"; break;
        case 11: view->Initialize(index(rng), Callback(), Sized(50)); errors.clear(); what = "initialize"; break;
        default: {
          // A drag, sometimes with an operation while the finger is down.
          Vector2 by = TowardEnd(view->Arrangement, static_cast<float>(small(rng) * 80 - 300));
          engine::InputInjection::TouchBegin(0, centre);
          Step();
          for (int i = 1; i <= 4; ++i) {
            engine::InputInjection::TouchMove(0, centre + by * (static_cast<float>(i) / 4));
            Step();
            if (i == 2 && small(rng) < 4) {
              const int k = small(rng);
              if (k < 2) view->SetItemCount(index(rng), false);
              else if (k < 3) view->ScrollToItem(index(rng), 0);
              else view->RefreshVisibleItems();
            }
          }
          engine::InputInjection::TouchEnd(0, centre + by);
          Step(small(rng) < 4 ? 10 : 1);
          what = "drag";
          break;
        }
      }
      if (o % 3 == 0) Step();
      ExpectEveryObjectOnce(*view, "step " + std::to_string(step) + " (" + what + ")");
      if (::testing::Test::HasFailure()) return;
    }
    Step(60);
    ExpectEveryObjectOnce(*view, "at the end");
    for (const auto& e : errors)
      EXPECT_TRUE(e == std::string(scroll_names::kDuplicatePrefab) + "Small" ||
                  e == std::string(scroll_names::kDuplicatePrefab) + "Large" || e == scroll_names::kInitializedTwice)
          << e;
    errors.clear();
    engine::Object::DestroyImmediate(view->gameObject());
  }
}

// An item callback that destroys the first shown item (and then gives the item, or none): the
// refill goes on with the items that are left, and the destroyed one is replaced, as any
// destroyed item is.
TEST_F(ListTest, ACallbackThatDestroysTheFirstShownItemIsSurvived) {
  for (const bool gives : {false, true}) {
    SCOPED_TRACE(gives ? "gives the item" : "gives none");
    errors.clear();
    requested.clear();
    const int last = ShowHundredItems();
    ASSERT_GE(last, 0);
    bool destroyed = false;
    exists = [&](int index) {
      if (index > last && !destroyed) {
        destroyed = true;
        engine::Object::DestroyImmediate(view->VisibleItems().front()->gameObject());
        return gives;
      }
      return index <= last || gives;
    };
    view->GetComponent<engine::ScrollRect>()->content()->setAnchoredPosition({0, 30});
    Step();
    EXPECT_TRUE(destroyed);
    ASSERT_FALSE(view->VisibleItems().empty());
    EXPECT_EQ(ShownIndexes().front(), 0);
    EXPECT_EQ(ShownIndexes().back(), gives ? last + 1 : last);
    ExpectEveryObjectOnce(*view);
    EXPECT_TRUE(errors.empty());
    exists = nullptr;
    engine::Object::DestroyImmediate(view->gameObject());
  }
}

// An item callback asked for the item after the last shown one that empties the list (its count
// set to 0) and gives no item: the refill stops without touching the emptied run, and the list
// shows nothing.
TEST_F(ListTest, ACallbackThatEmptiesTheListIsSurvived) {
  const int last = ShowHundredItems();
  ASSERT_GE(last, 0);
  bool emptied = false;
  exists = [&](int index) {
    if (index <= last || emptied) return true;
    emptied = true;
    view->SetItemCount(0);
    return false;
  };
  view->GetComponent<engine::ScrollRect>()->content()->setAnchoredPosition({0, 30});
  Step();
  EXPECT_TRUE(emptied);
  EXPECT_TRUE(view->VisibleItems().empty());
  Step();
  EXPECT_TRUE(view->VisibleItems().empty());
  ExpectEveryObjectOnce(*view);
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace shell::testing
