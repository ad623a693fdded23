// The nested scroll rect under injected touches: the first movement of a drag decides whether
// this scroll rect or its ancestors take the drag (a tie stays here), the choice holds when the
// drag turns, a rect that scrolls both ways keeps every drag, a routed drag moves every ancestor,
// and a touch stops all of them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/engine/core/engine.h"
#include "host/engine/platform/input.h"
#include "host/engine/ui/image.h"
#include "host/engine/ui/scroll_rect.h"
#include "src/ui/scroll/nested_scroll_rect.h"
#include "tests/host/engine/ui/ui_fixture.h"

namespace shell {
namespace {

constexpr float kDt = 1.0f / 60.0f;

class NestedScrollTest : public engine::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas = MakeCanvas("Canvas");
    MakeEventSystem();
  }
  // A scroll rect of `size` whose content (`contentSize`) starts at its top-left corner.
  template <class S>
  S* MakeScroll(const std::string& name, engine::Transform* parent, engine::Vector2 size, engine::Vector2 contentSize,
                bool horizontal, bool vertical) {
    engine::RectTransform* rt = Rect(name, parent);
    rt->setAnchorMin({0, 1});
    rt->setAnchorMax({0, 1});
    rt->setPivot({0, 1});
    rt->setSizeDelta(size);
    rt->setAnchoredPosition({0, 0});
    rt->gameObject()->AddComponent<engine::Image>();
    engine::RectTransform* content = Rect(name + " Content", rt, contentSize);
    content->setAnchorMin({0, 1});
    content->setAnchorMax({0, 1});
    content->setPivot({0, 1});
    content->setAnchoredPosition({0, 0});
    S* s = rt->gameObject()->template AddComponent<S>();
    s->setContent(content);
    s->setHorizontal(horizontal);
    s->setVertical(vertical);
    s->setInertia(false);
    return s;
  }
  // Outer vertical lists (one or two, nested) at screen (100, 100) - (400, 500); the inner
  // nested rect (300 x 150) at the top of the innermost content.
  NestedScrollRect* Build(bool innerHorizontal, bool innerVertical, int ancestors = 1) {
    engine::RectTransform* host = Rect("Host", canvas->transform());
    Place(host, {100, 100}, {300, 400});
    engine::Transform* parent = host;
    for (int i = 0; i < ancestors; ++i) {
      auto* outer = MakeScroll<engine::ScrollRect>("Outer" + std::to_string(i), parent, {300, 400}, {300, 3000}, false, true);
      outers.push_back(outer);
      parent = outer->content();
    }
    return MakeScroll<NestedScrollRect>("Inner", parent, {300, 150}, {1500, 600}, innerHorizontal, innerVertical);
  }
  // A touch at the inner rect's middle, a first move, then `turns` moves of `then`, released.
  void Drag(engine::Vector2 first, engine::Vector2 then, int turns) {
    engine::Vector2 p{250, 425};
    engine::InputInjection::TouchBegin(0, p);
    engine::Engine::Step(kDt);
    p = p + first;
    engine::InputInjection::TouchMove(0, p);
    engine::Engine::Step(kDt);
    for (int i = 0; i < turns; ++i) {
      p = p + then;
      engine::InputInjection::TouchMove(0, p);
      engine::Engine::Step(kDt);
    }
    engine::InputInjection::TouchEnd(0);
    engine::Engine::Step(kDt);
  }
  static engine::Vector2 At(engine::ScrollRect* s) { return s->content()->anchoredPosition(); }
  static bool Moved(engine::Vector2 a, engine::Vector2 b) { return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) > 0.5f; }

  engine::Canvas* canvas = nullptr;
  std::vector<engine::ScrollRect*> outers;
};

TEST_F(NestedScrollTest, TheFirstMovementDecidesWhoTakesTheDrag) {
  struct {
    const char* what;
    bool innerH, innerV;
    engine::Vector2 first, then;
    bool outerMoves, innerMoves;
  } rows[] = {
      {"mostly vertical, then turning sideways", true, false, {3, 20}, {-30, 10}, true, false},
      {"mostly horizontal, then turning up", true, false, {-20, 3}, {-10, 30}, false, true},
      {"a tie stays with the inner rect", true, false, {-12, 12}, {-12, 12}, false, true},
      {"an inner rect that scrolls both ways", true, true, {3, 20}, {0, 20}, false, true},
      {"vertical-only inner rect, sideways drag", false, true, {-20, 3}, {-20, 10}, true, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    outers.clear();
    NestedScrollRect* inner = Build(r.innerH, r.innerV);
    engine::Engine::Step(kDt);
    engine::Vector2 outer0 = At(outers[0]), inner0 = At(inner);
    Drag(r.first, r.then, 3);
    EXPECT_EQ(Moved(At(outers[0]), outer0), r.outerMoves);
    EXPECT_EQ(Moved(At(inner), inner0), r.innerMoves);
    EXPECT_FALSE(inner->routeToParent());  // reset when the drag ends
    EXPECT_FALSE(outers[0]->isDragging());
    EXPECT_FALSE(inner->isDragging());
    outers[0]->transform()->parent()->gameObject()->SetActive(false);
  }
}

TEST_F(NestedScrollTest, ARoutedDragMovesEveryAncestor) {
  NestedScrollRect* inner = Build(true, false, 2);
  engine::Engine::Step(kDt);
  engine::Vector2 a0 = At(outers[0]), b0 = At(outers[1]), i0 = At(inner);
  Drag({0, 20}, {0, 25}, 2);
  EXPECT_NEAR(At(outers[0]).y - a0.y, 50, 0.5);  // the movement after the drag began
  // The inner ancestor's view rides on the outer content, so it sees part of the movement.
  EXPECT_GT(At(outers[1]).y - b0.y, 10);
  EXPECT_FALSE(Moved(At(inner), i0));
}

TEST_F(NestedScrollTest, ATouchStopsTheAncestorsAndTheInnerRect) {
  NestedScrollRect* inner = Build(true, false, 2);
  for (engine::ScrollRect* s : {outers[0], outers[1], static_cast<engine::ScrollRect*>(inner)}) {
    s->setInertia(true);
    s->setVelocity({0, 200});
  }
  engine::InputInjection::TouchBegin(0, {250, 425});
  engine::Engine::Step(kDt);
  EXPECT_FLOAT_EQ(outers[0]->velocity().y, 0);
  EXPECT_FLOAT_EQ(outers[1]->velocity().y, 0);
  EXPECT_FLOAT_EQ(inner->velocity().y, 0);
  engine::InputInjection::TouchEnd(0);
  engine::Engine::Step(kDt);
}

}  // namespace
}  // namespace shell
