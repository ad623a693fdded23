// The pager and its page indicator on an injected clock: the pages' positions and the first
// report after the start delay, the end-of-drag snap against the threshold (a table, edges
// included), the glide, an injected drag through the event system, a re-count after a page is
// deactivated, and the two re-count faults (no pages; a re-count during a drag).
#include <gtest/gtest.h>

#include <vector>

#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/time.h"
#include "host/engine/platform/input.h"
#include "host/engine/ui/image.h"
#include "host/engine/ui/scroll_rect.h"
#include "host/engine/ui/selectable.h"
#include "src/ui/widgets/child_item_pool.h"
#include "src/ui/widgets/page_snap_scroll.h"
#include "tests/host/engine/ui/ui_fixture.h"

namespace shell::testing {
namespace {

constexpr float kDt = 0.0625f;  // exact in binary

class PageSnapScrollTest : public engine::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas = MakeCanvas("Canvas");
    MakeEventSystem();
    engine::RectTransform* view = Rect("Pager", canvas->transform());
    Place(view, {100, 100}, {200, 100});
    view->gameObject()->AddComponent<engine::Image>();
    scroll = view->gameObject()->AddComponent<engine::ScrollRect>();
    scroll->setVertical(false);
    scroll->setInertia(false);
    scroll->setMovementType(engine::ScrollRect::MovementType::Unrestricted);
    content = Rect("Content", view, {1000, 100});
    Place(content, {0, 0}, {1000, 100});
    scroll->setContent(content);
    for (int i = 0; i < 5; ++i) pages.push_back(Rect("Page " + std::to_string(i), content, {200, 100})->gameObject());
    pager = view->gameObject()->AddComponent<PageSnapScroll>();

    // The indicator: built inactive so that its fields are in place when it wakes.
    engine::GameObject* dots = engine::GameObject::Create("Dots");
    dots->SetActive(false);
    dots->AddComponent<engine::RectTransform>()->SetParent(canvas->transform(), false);
    engine::GameObject* tmpl = engine::GameObject::Create("Dot");
    tmpl->AddComponent<engine::RectTransform>();
    tmpl->SetActive(false);
    auto* toggle = tmpl->AddComponent<engine::Toggle>();
    indicator = dots->AddComponent<ChildItemPool>();
    indicator->pager = pager;
    indicator->container = dots->transform();
    indicator->toggleTemplate = toggle;
    pager->pageChanged = [this](int count, int page) { reports.push_back({count, page}); };
    dots->SetActive(true);  // Bind replaces the callback above
  }
  static void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine::Engine::Step(kDt);
  }
  // A drag that ends with the view at `position`.
  void DragTo(float position) {
    engine::PointerEventData e(nullptr);
    pager->OnBeginDrag(e);
    scroll->setHorizontalNormalizedPosition(position);
    pager->OnEndDrag(e);
  }
  std::vector<bool> TogglesOn() const {
    std::vector<bool> out;
    for (const auto& t : indicator->toggles) out.push_back(t && t->isOn());
    return out;
  }

  engine::Canvas* canvas = nullptr;
  engine::ScrollRect* scroll = nullptr;
  engine::RectTransform* content = nullptr;
  std::vector<engine::GameObject*> pages;
  PageSnapScroll* pager = nullptr;
  ChildItemPool* indicator = nullptr;
  std::vector<std::pair<int, int>> reports;
};

TEST_F(PageSnapScrollTest, AfterTheStartDelayFivePagesAreCountedAndTheIndicatorGrows) {
  EXPECT_EQ(pager->scrollView.get(), scroll);
  Step();  // 0.0625 s: still waiting
  EXPECT_TRUE(pager->pagePositions.empty());
  EXPECT_TRUE(indicator->toggles.empty());
  Step();  // 0.125 s
  EXPECT_EQ(pager->pagePositions, (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1}));
  EXPECT_FLOAT_EQ(pager->pageStep, 0.25f);
  EXPECT_TRUE(reports.empty());  // the indicator took the callback over
  EXPECT_EQ(TogglesOn(), (std::vector<bool>{true, false, false, false, false}));
  for (const auto& t : indicator->toggles) {
    EXPECT_EQ(t->transform()->parent(), indicator->container->transform());
    EXPECT_TRUE(t->gameObject()->activeSelf());
  }
  Step(5);
  EXPECT_EQ(indicator->toggles.size(), 5u);  // reported once only
}

TEST_F(PageSnapScrollTest, TheEndOfADragMovesOnlyPastAFifthOfAStepAndNeverPastTheEnds) {
  Step(2);
  struct Case {
    int page;
    float endsAt;
    int expected;
  };
  const Case cases[] = {
      {0, 0.06f, 1},  {0, 0.04f, 0},  {2, 0.56f, 3}, {2, 0.54f, 2}, {2, 0.44f, 1},
      {2, 0.46f, 2},  {0, -0.1f, 0},  {0, 0.0f, 0},  {4, 1.1f, 4},  {4, 0.94f, 3},
      {4, 0.96f, 4},  {1, 0.9f, 2},  // one page at most per drag
  };
  for (const Case& c : cases) {
    pager->currentPage = c.page;
    pager->targetPosition = pager->pagePositions[static_cast<size_t>(c.page)];
    DragTo(c.endsAt);
    EXPECT_EQ(pager->currentPage, c.expected) << c.page << " -> " << c.endsAt;
    EXPECT_FALSE(pager->dragging);
    EXPECT_FLOAT_EQ(pager->targetPosition, pager->pagePositions[static_cast<size_t>(c.expected)]);
  }
}

TEST_F(PageSnapScrollTest, APageChangeIsReportedAndTheViewGlidesToThePage) {
  Step(2);
  DragTo(0.31f);  // past page 1 toward page 2: one page on
  EXPECT_EQ(pager->currentPage, 1);
  EXPECT_EQ(TogglesOn()[1], true);
  // Each frame closes dt * 4 = a quarter of the remaining distance.
  Step();
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.31f + (0.25f - 0.31f) * 0.25f, 1e-4);
  Step(60);
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.25f, 1e-3);
  DragTo(0.5f);
  EXPECT_EQ(pager->currentPage, 2);
  EXPECT_EQ(TogglesOn()[2], true);
  Step(60);
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.5f, 1e-3);
  // While dragging the pager leaves the view alone.
  engine::PointerEventData e(nullptr);
  pager->OnBeginDrag(e);
  scroll->setHorizontalNormalizedPosition(0.47f);
  Step(3);
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.47f, 1e-4);
  pager->OnEndDrag(e);
  EXPECT_EQ(pager->currentPage, 2);
}

TEST_F(PageSnapScrollTest, AnInjectedDragReachesThePagerBesideItsScrollRect) {
  Step(2);
  // The view spans screen x 100..300; a drag of 100 units to the left moves the content by an
  // eighth of its scrollable 800 (0.125 > a fifth of a step).
  engine::InputInjection::TouchBegin(0, {250, 150});
  Step();
  for (int x = 230; x >= 150; x -= 20) {
    engine::InputInjection::TouchMove(0, {static_cast<float>(x), 150});
    Step();
    EXPECT_TRUE(pager->dragging);
  }
  engine::InputInjection::TouchEnd(0, {150, 150});
  Step();
  EXPECT_FALSE(pager->dragging);
  EXPECT_EQ(pager->currentPage, 1);
  EXPECT_EQ(TogglesOn()[1], true);
  Step(60);
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.25f, 1e-3);
}

TEST_F(PageSnapScrollTest, DeactivatingAPageRebuildsFourPositionsAndResnaps) {
  Step(2);
  pager->currentPage = 4;
  scroll->setHorizontalNormalizedPosition(1);
  pages[2]->SetActive(false);
  Step();
  ASSERT_EQ(pager->pagePositions.size(), 4u);
  EXPECT_FLOAT_EQ(pager->pagePositions[1], 1.0f / 3);
  EXPECT_FLOAT_EQ(pager->pagePositions[2], 2.0f / 3);
  EXPECT_FLOAT_EQ(pager->pagePositions[3], 1);
  EXPECT_FLOAT_EQ(pager->pageStep, 1.0f / 3);
  EXPECT_EQ(pager->currentPage, 3);  // the last page now
  EXPECT_FLOAT_EQ(pager->targetPosition, 1);
  // A page back: five positions again.
  pages[2]->SetActive(true);
  Step();
  EXPECT_EQ(pager->pagePositions.size(), 5u);
}

TEST_F(PageSnapScrollTest, WithNoPagesOrDuringADragTheRecountLeavesTheDragAlone) {
  Step(2);
  // No pages: the positions empty once; the drag that follows is not ended by every frame.
  for (auto* p : pages) p->SetActive(false);
  Step();
  EXPECT_TRUE(pager->pagePositions.empty());
  engine::PointerEventData e(nullptr);
  pager->OnBeginDrag(e);
  Step(3);
  EXPECT_TRUE(pager->dragging);
  pager->OnEndDrag(e);

  // Pages back; a re-count during a drag keeps the drag, and its end snaps on the new pages.
  for (auto* p : pages) p->SetActive(true);
  Step();
  ASSERT_EQ(pager->pagePositions.size(), 5u);
  pager->OnBeginDrag(e);
  pages[4]->SetActive(false);
  scroll->setHorizontalNormalizedPosition(0.4f);
  Step();
  EXPECT_EQ(pager->pagePositions.size(), 4u);
  EXPECT_TRUE(pager->dragging);
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.4f, 1e-4);  // no glide while dragged
  pager->OnEndDrag(e);
  EXPECT_EQ(pager->currentPage, 1);  // 0.4 is past a fifth of a third from page 0
  EXPECT_FLOAT_EQ(pager->targetPosition, 1.0f / 3);
}

}  // namespace
}  // namespace shell::testing
