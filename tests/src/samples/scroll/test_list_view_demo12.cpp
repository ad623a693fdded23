// The page view: the release rule's table, the pages' record blocks, the dots (following the
// nearest page, jumping on click, extra dots), and swipes by injected touches on a horizontal
// snapping list of five 300-wide pages in a 300-wide view.

#include <string>
#include <utility>
#include <vector>

#include "host/engine/ui/image.h"
#include "src/samples/scroll/list_view_demo12.h"
#include "src/samples/scroll/names.h"
#include "src/ui/scroll/scroll_item_event_listener.h"
#include "tests/src/samples/scroll/pull_panel_fixture.h"

namespace shell::testing {
namespace {

TEST(PageTargetTest, TheReleaseRule) {
  struct Case {
    float velocity, leftEdge;
    int target;
  };
  // Current page 2.
  const Case cases[] = {
      {49, 80, 2},    {-49, -80, 2},  {0, 0, 2},       // slow: the nearest page
      {50, 80, 1},    {-50, 80, 2},                    // edge right of the origin
      {50, 0, 1},     {-50, 0, 3},                     // edge on the origin
      {50, -80, 2},   {-50, -80, 3},  {900, -1, 2},  {-900, 1, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ListViewDemo12::PageTarget(2, c.velocity, c.leftEdge), c.target) << c.velocity << " at " << c.leftEdge;
}

class PageViewTest : public PanelTest {
 public:
  void Make(int records, int dots) {
    Source(records);
    engine::GameObject* page = Template(std::string(demo_names::kRowPrefab), 300, false);
    page->AddComponent<DemoItem05>();
    for (int i = 0; i < 4; ++i) {
      engine::RectTransform* cell = Child("Cell" + std::to_string(i), page->transform(), {60, 60});
      Child(std::string(demo_names::kPageCellIconPath), cell)->gameObject()->AddComponent<engine::Image>();
      Child(std::string(demo_names::kPageCellNamePath), cell)->gameObject()->AddComponent<engine::Text>();
    }
    MakeView(ListArrangement::LeftToRight, {Entry(page)});
    view->SnapEnabled = true;
    engine::RectTransform* container = Rect("Dots", canvasRect, {200, 20});
    for (int i = 0; i < dots; ++i) {
      engine::RectTransform* dot = Rect("Dot" + std::to_string(i), container, {20, 20});
      Rect(std::string(demo_names::kDotNormalPath), dot, {20, 20});
      Rect(std::string(demo_names::kDotSelectedPath), dot, {20, 20});
    }
    panel = engine::GameObject::Create("Panel")->AddComponent<ListViewDemo12>();
    panel->List = view;
    panel->DotContainer = container;
    Step(3);
  }
  // The page each dot marks as selected (and every other dot shows its normal mark).
  std::vector<int> Selected() const {
    std::vector<int> out;
    for (size_t i = 0; i < panel->Dots.size(); ++i) {
      const auto& d = panel->Dots[i];
      EXPECT_NE(d.Normal->activeSelf(), d.Selected->activeSelf()) << "dot " << i;
      if (d.Selected->activeSelf()) out.push_back(static_cast<int>(i));
    }
    return out;
  }
  void ClickDot(int i) {
    engine::PointerEventData e(nullptr);
    e.clickCount = 1;
    ScrollItemEventListener::GetOrAdd(panel->Dots[static_cast<size_t>(i)].Dot.get())->HandlePointerClick(e);
  }
  // Steps until the list rests snapped on a page; that page.
  int Settle() {
    StepUntil([this] { return view->SnapInfo.Status == ListSnapStatus::Finished && !view->IsDragging(); });
    Step(2);
    return view->NearestItemIndex;
  }
  // Touch moves of (dx, frames) segments at one frame a move, then the release.
  void Swipe(const std::vector<std::pair<float, int>>& segments) {
    engine::EventSystem::current()->setPixelDragThreshold(0);
    engine::Vector2 at{250, 300};
    engine::InputInjection::TouchBegin(0, at);
    Step();
    for (auto [dx, frames] : segments)
      for (int i = 0; i < frames; ++i) {
        at.x += frames ? dx / static_cast<float>(frames) : 0;
        engine::InputInjection::TouchMove(0, at);
        Step();
      }
    engine::InputInjection::TouchEnd(0, at);
    Step();
  }
  std::vector<std::string> Names(int page) const {
    std::vector<std::string> out;
    for (const auto& e : view->FindVisibleItem(page)->GetComponent<DemoItem05>()->Entries)
      out.push_back(e.Cell->activeSelf() ? e.Name->text() : "-");
    return out;
  }

  ListViewDemo12* panel = nullptr;
};

TEST_F(PageViewTest, PagesShowBlocksOfRecords) {
  Make(18, 5);
  EXPECT_EQ(Names(0), (std::vector<std::string>{"Item0", "Item1", "Item2", "Item3"}));
  view->ScrollToItem(2, 0);
  Step(2);
  EXPECT_EQ(Names(2), (std::vector<std::string>{"Item8", "Item9", "Item10", "Item11"}));
  view->ScrollToItem(4, 0);
  Step(2);
  // Records 16 and 17 exist; the page's other cells are hidden.
  EXPECT_EQ(Names(4), (std::vector<std::string>{"Item16", "Item17", "-", "-"}));
  EXPECT_EQ(view->FindVisibleItem(4)->GetComponent<DemoItem05>()->Entries[0].Icon->sprite()->name(),
            source->GetItemByIndex(16)->IconName);
  EXPECT_EQ(view->FindVisibleItem(5), nullptr);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(PageViewTest, DotsFollowTheNearestPageAndJump) {
  Make(40, 5);
  EXPECT_EQ(Selected(), std::vector<int>{0});
  ClickDot(0);  // the current page: nothing
  EXPECT_FALSE(view->SnapInfo.IsForced);
  ClickDot(1);
  EXPECT_EQ(Settle(), 1);
  EXPECT_EQ(Selected(), std::vector<int>{1});
  ClickDot(3);
  EXPECT_TRUE(view->SnapInfo.IsForced);
  EXPECT_EQ(view->SnapInfo.TargetIndex, 3);
  EXPECT_EQ(view->SnapInfo.MaxSpeed, -1);
  std::vector<int> seen;
  StepUntil([&] {
    seen.push_back(Selected().front());
    return view->SnapInfo.Status == ListSnapStatus::Finished;
  });
  EXPECT_EQ(Settle(), 3);
  EXPECT_EQ(Selected(), std::vector<int>{3});
  // The dots passed through page 2 on the way.
  EXPECT_NE(std::find(seen.begin(), seen.end(), 2), seen.end());
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(PageViewTest, ExtraDotsNeverSelectAndJumpToTheLastPage) {
  Make(40, 7);
  ClickDot(6);
  EXPECT_EQ(view->SnapInfo.TargetIndex, 4);
  EXPECT_EQ(Settle(), 4);
  EXPECT_EQ(Selected(), std::vector<int>{4});
}

TEST_F(PageViewTest, SwipesMoveAPageOrStay) {
  Make(40, 5);
  struct Case {
    std::string name;
    int from;
    std::vector<std::pair<float, int>> moves;
    int to;
  };
  const std::vector<Case> cases = {
      {"fast swipe left", 0, {{-120, 3}}, 1},
      {"slow drag left, held", 1, {{-100, 50}, {0, 40}}, 1},
      {"fast swipe right", 2, {{120, 3}}, 1},
      {"back a little, then a flick right", 2, {{-100, 50}, {0, 40}, {30, 2}}, 2},
      {"right on the first page", 0, {{80, 2}}, 0},
      {"left on the last page", 4, {{-80, 2}}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view->ScrollToItem(c.from, 0);
    Step(2);
    ASSERT_EQ(Settle(), c.from);
    Swipe(c.moves);
    EXPECT_EQ(Settle(), c.to);
    EXPECT_EQ(Selected(), std::vector<int>{c.to});
    // A swipe past either end comes to rest within the list's 3-unit margin of the page.
    EXPECT_NEAR(OffsetInView(view->FindVisibleItem(c.to)), 0, c.from == c.to && (c.to == 0 || c.to == 4) ? 3.0f : 0.5f);
  }
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace shell::testing
