#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "host/engine/assets/scene_loader.h"
#include "host/engine/core/time.h"
#include "host/engine/math/mathf.h"
#include "host/engine/ui/content_size_fitter.h"
#include "host/engine/ui/image.h"
#include "host/engine/ui/layout_element.h"
#include "host/engine/ui/layout_types.h"
#include "host/engine/ui/scroll_rect.h"
#include "host/engine/ui/selectable.h"
#include "host/engine/ui/vertical_layout_group.h"
#include "tests/host/engine/ui/ui_fixture.h"

namespace engine::testing {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// The rubber band of an elastic drag past an edge.
float Rubber(float over, float view) { return (1 - 1 / (std::fabs(over) * 0.55f / view + 1)) * view * (over < 0 ? -1 : 1); }

class ScrollTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas = MakeCanvas("Canvas");
    es = MakeEventSystem();
  }

  // A vertical-only scroll rect of 200 x 200 at screen (100, 100) without a viewport; its
  // content (200 x contentHeight) starts with its top at the view's top.
  ScrollRect* MakeScroll(float contentHeight, const std::string& name = "Scroll", Transform* parent = nullptr) {
    RectTransform* rt = Rect(name, parent ? parent : canvas->transform());
    Place(rt, {100, 100}, {200, 200});
    rt->gameObject()->AddComponent<Image>();
    RectTransform* content = Rect(name + "Content", rt);
    content->setAnchorMin({0, 1});
    content->setAnchorMax({0, 1});
    content->setPivot({0, 1});
    content->setSizeDelta({200, contentHeight});
    content->setAnchoredPosition({0, 0});
    auto* sr = rt->gameObject()->AddComponent<ScrollRect>();
    sr->setContent(content);
    sr->setHorizontal(false);
    return sr;
  }

  PointerEventData Press(Vector2 at) {
    PointerEventData d(es);
    d.button = PointerEventData::InputButton::Left;
    d.position = at;
    d.pressPosition = at;
    return d;
  }
  // Starts a drag at `from` and moves the pointer to `to` in `steps` frames (one OnDrag and one
  // engine frame each).
  PointerEventData DragTo(ScrollRect* sr, Vector2 from, Vector2 to, int steps) {
    PointerEventData d = Press(from);
    sr->OnInitializePotentialDrag(d);
    sr->OnBeginDrag(d);
    for (int i = 1; i <= steps; ++i) {
      Vector2 p = Vector2::LerpUnclamped(from, to, static_cast<float>(i) / static_cast<float>(steps));
      d.delta = p - d.position;
      d.position = p;
      sr->OnDrag(d);
      Engine::Step(kDt);
    }
    return d;
  }
  static float Y(ScrollRect* sr) { return sr->content()->anchoredPosition().y; }

  Canvas* canvas = nullptr;
  EventSystem* es = nullptr;
};

TEST_F(ScrollTest, DragMovesContentByThePointerDeltaOnEnabledAxesOnly) {
  ScrollRect* sr = MakeScroll(600);
  Engine::Step(kDt);
  PointerEventData d = DragTo(sr, {200, 150}, {260, 270}, 4);
  EXPECT_TRUE(sr->isDragging());
  EXPECT_FLOAT_EQ(Y(sr), 120);
  EXPECT_FLOAT_EQ(sr->content()->anchoredPosition().x, 0);  // horizontal is off
  // Another button neither drags nor ends the drag.
  d.button = PointerEventData::InputButton::Right;
  d.position = {200, 300};
  sr->OnDrag(d);
  sr->OnEndDrag(d);
  EXPECT_FLOAT_EQ(Y(sr), 120);
  EXPECT_TRUE(sr->isDragging());
  d.button = PointerEventData::InputButton::Left;
  sr->OnEndDrag(d);
  EXPECT_FALSE(sr->isDragging());
}

TEST_F(ScrollTest, ReleaseGivesInertiaThatDecaysWithDecelerationRate) {
  ScrollRect* sr = MakeScroll(5000);
  Engine::Step(kDt);
  // First drag frame: the velocity moves a sixth (dt * 10) of the way to the pointer's speed.
  PointerEventData d = Press({200, 150});
  sr->OnInitializePotentialDrag(d);
  sr->OnBeginDrag(d);
  d.position = {200, 170};
  sr->OnDrag(d);
  Engine::Step(kDt);
  EXPECT_NEAR(sr->velocity().y, (20 / kDt) * (kDt * 10), 1e-2);
  for (int i = 0; i < 4; ++i) {
    d.position.y += 20;
    sr->OnDrag(d);
    Engine::Step(kDt);
  }
  sr->OnEndDrag(d);
  float v = sr->velocity().y;
  ASSERT_GT(v, 100);
  float y = Y(sr);
  int frames = 0;
  while (sr->velocity().y != 0 && frames < 2000) {
    Engine::Step(kDt);
    ++frames;
    float expected = v * std::pow(0.135f, kDt);
    if (std::fabs(expected) < 1) expected = 0;
    ASSERT_NEAR(sr->velocity().y, expected, std::fabs(expected) * 1e-5 + 1e-4) << "frame " << frames;
    ASSERT_NEAR(Y(sr) - y, expected * kDt, 1e-3) << "frame " << frames;
    v = sr->velocity().y;
    y = Y(sr);
  }
  EXPECT_GT(frames, 100);  // a slow exponential stop
  EXPECT_LT(frames, 2000);
  Engine::Step(kDt);
  EXPECT_FLOAT_EQ(Y(sr), y);

  // A touch stops the motion.
  sr->setVelocity({0, 800});
  Engine::Step(kDt);
  PointerEventData touch = Press({200, 200});
  sr->OnInitializePotentialDrag(touch);
  EXPECT_EQ(sr->velocity(), Vector2(0, 0));
}

// Content 600 high in a 200 view: the content may move from 0 (top) to 400 (bottom).
TEST_F(ScrollTest, MovementTypeTableForDragsPastAnEdge) {
  struct Case {
    ScrollRect::MovementType type;
    float pointerDy;  // > 0 scrolls toward the bottom
    float whileDragging, afterRelease;
  };
  using M = ScrollRect::MovementType;
  std::vector<Case> cases = {
      {M::Unrestricted, -100, -100, -100},
      {M::Elastic, -100, -Rubber(100, 200), 0},
      {M::Clamped, -100, 0, 0},
      {M::Unrestricted, 500, 500, 500},
      {M::Elastic, 500, 400 + Rubber(100, 200), 400},
      {M::Clamped, 500, 400, 400},
      {M::Elastic, 250, 250, 250},  // inside the range nothing pulls
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(static_cast<int>(c.type)) + " dy " + std::to_string(c.pointerDy));
    ScrollRect* sr = MakeScroll(600);
    sr->setMovementType(c.type);
    sr->setInertia(false);
    Engine::Step(kDt);
    float lo = 1e9f, hi = -1e9f;
    PointerEventData d = Press({200, 150});
    sr->OnInitializePotentialDrag(d);
    sr->OnBeginDrag(d);
    for (int i = 1; i <= 10; ++i) {
      d.position = {200, 150 + c.pointerDy * static_cast<float>(i) / 10};
      sr->OnDrag(d);
      Engine::Step(kDt);
      lo = std::min(lo, Y(sr));
      hi = std::max(hi, Y(sr));
    }
    EXPECT_NEAR(Y(sr), c.whileDragging, 1e-3);
    if (c.type == M::Clamped) {
      EXPECT_GE(lo, 0);
      EXPECT_LE(hi, 400);
    }
    sr->OnEndDrag(d);
    float start = Y(sr);
    for (int i = 0; i < 60; ++i) {
      Engine::Step(kDt);
      // The spring returns without crossing the edge.
      if (c.type == M::Elastic && start < 0) {
        EXPECT_LE(Y(sr), 1e-3);
      }
      if (c.type == M::Elastic && start > 400) {
        EXPECT_GE(Y(sr), 400 - 1e-3);
      }
    }
    EXPECT_NEAR(Y(sr), c.afterRelease, 0.5);
    GameObject::DestroyImmediate(sr->gameObject());
  }
}

// A horizontal list in a view wider than high: the rubber band past either edge is measured
// against the view's width (a square view could not tell the axes apart).
TEST_F(ScrollTest, ElasticDragPastAHorizontalEdgeRubberBandsByTheViewWidth) {
  struct Case {
    float pointerDx;  // > 0 pulls the content right, past its left edge
    float whileDragging, afterRelease;
  };
  // View 300 x 100, content 900 wide: x runs from 0 (left edge) to -600 (right edge).
  const std::vector<Case> cases = {
      {100, Rubber(100, 300), 0},
      {-700, -600 - Rubber(100, 300), -600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("dx " + std::to_string(c.pointerDx));
    RectTransform* rt = Rect("Wide", canvas->transform());
    Place(rt, {100, 100}, {300, 100});
    rt->gameObject()->AddComponent<Image>();
    RectTransform* content = Rect("WideContent", rt);
    content->setAnchorMin({0, 1});
    content->setAnchorMax({0, 1});
    content->setPivot({0, 1});
    content->setSizeDelta({900, 100});
    content->setAnchoredPosition({0, 0});
    auto* sr = rt->gameObject()->AddComponent<ScrollRect>();
    sr->setContent(content);
    sr->setVertical(false);
    sr->setInertia(false);
    Engine::Step(kDt);
    PointerEventData d = DragTo(sr, {250, 150}, {250 + c.pointerDx, 150}, 10);
    EXPECT_NEAR(content->anchoredPosition().x, c.whileDragging, 1e-3);
    sr->OnEndDrag(d);
    for (int i = 0; i < 60; ++i) Engine::Step(kDt);
    EXPECT_NEAR(content->anchoredPosition().x, c.afterRelease, 0.5);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0);
    GameObject::DestroyImmediate(rt->gameObject());
  }
}

// Content shorter than the view (pivot at its top) comes to rest with its top at the view's top,
// from above or below, springing back (Elastic) or at once (Clamped).
TEST_F(ScrollTest, ShortVerticalContentSettlesAgainstTheTopEdge) {
  using M = ScrollRect::MovementType;
  for (M type : {M::Elastic, M::Clamped}) {
    for (float start : {-60.0f, 50.0f}) {
      SCOPED_TRACE("type " + std::to_string(static_cast<int>(type)) + " from " + std::to_string(start));
      ScrollRect* sr = MakeScroll(100);
      sr->setMovementType(type);
      Engine::Step(kDt);
      sr->content()->setAnchoredPosition({0, start});
      for (int i = 0; i < 120; ++i) Engine::Step(kDt);
      EXPECT_NEAR(Y(sr), 0, 1e-2);
      GameObject::DestroyImmediate(sr->gameObject());
    }
  }
}

TEST_F(ScrollTest, ClampedFlingNeverOvershootsAndElasticFlingSpringsBack) {
  for (auto type : {ScrollRect::MovementType::Clamped, ScrollRect::MovementType::Elastic}) {
    ScrollRect* sr = MakeScroll(600);
    sr->setMovementType(type);
    Engine::Step(kDt);
    sr->setVelocity({0, 5000});
    float hi = -1e9f;
    for (int i = 0; i < 120; ++i) {
      Engine::Step(kDt);
      hi = std::max(hi, Y(sr));
    }
    if (type == ScrollRect::MovementType::Clamped) {
      EXPECT_FLOAT_EQ(hi, 400);
    } else {
      EXPECT_GT(hi, 400);  // it flew past the edge ...
    }
    EXPECT_NEAR(Y(sr), 400, 0.5);  // ... and came back
    // The spring ends the motion; clamping only holds the content while the velocity decays.
    if (type == ScrollRect::MovementType::Elastic) EXPECT_EQ(sr->velocity(), Vector2(0, 0));
    else EXPECT_NEAR(sr->velocity().y, 5000 * std::pow(0.135f, 120 * kDt), 1);
    GameObject::DestroyImmediate(sr->gameObject());
  }
}

// Runs a function in its Update (code that writes positions during the frame).
class UpdateHook : public MonoBehaviour {
 public:
  std::function<void()> fn;
  void Update() override {
    if (fn) fn();
  }
};

TEST_F(ScrollTest, ChangesOfAFrameRaiseOneValueChangedEventInItsLateUpdate) {
  // Both axes: content 600 x 600 in the 200 x 200 view, in the middle so that no edge pulls.
  ScrollRect* sr = MakeScroll(600);
  sr->setHorizontal(true);
  sr->content()->setSizeDelta({600, 600});
  sr->content()->setAnchoredPosition({-200, 200});
  auto* hook = sr->gameObject()->AddComponent<UpdateHook>();
  Engine::Step(kDt);
  struct Seen {
    Vector2 value, position;
    int frame;
  };
  std::vector<Seen> seen;
  sr->onValueChanged().AddListener(
      [&](Vector2 v) { seen.push_back({v, sr->content()->anchoredPosition(), Time::frameCount()}); });

  // A drag builds up a vertical speed; a drag step raises nothing by itself, its frame once.
  PointerEventData d = Press({200, 150});
  sr->OnInitializePotentialDrag(d);
  sr->OnBeginDrag(d);
  for (size_t i = 1; i <= 2; ++i) {
    d.position.y += 10;
    sr->OnDrag(d);
    EXPECT_EQ(seen.size(), i - 1);
    Engine::Step(kDt);
    ASSERT_EQ(seen.size(), i);
  }

  // One frame: a drag step and the release, three writes in Update, the inertia glide.
  seen.clear();
  d.position.y += 10;
  sr->OnDrag(d);
  sr->OnEndDrag(d);
  const float released = Y(sr), speed = sr->velocity().y;
  EXPECT_FLOAT_EQ(released, 230);
  size_t seenInUpdate = 99;
  hook->fn = [&] {
    seenInUpdate = seen.size();
    for (float x : {0.2f, 0.9f, 0.75f}) sr->setHorizontalNormalizedPosition(x);
    hook->fn = nullptr;
  };
  Engine::Step(kDt);
  EXPECT_EQ(seenInUpdate, 0u);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].frame, Time::frameCount());
  const float glide = speed * std::pow(0.135f, kDt) * kDt;
  EXPECT_GT(glide, 1);
  EXPECT_FLOAT_EQ(seen[0].position.x, -300);
  EXPECT_NEAR(seen[0].position.y, released + glide, 1e-3);
  EXPECT_FLOAT_EQ(seen[0].value.x, 0.75f);
  EXPECT_NEAR(seen[0].value.y, 1 - seen[0].position.y / 400, 1e-5);

  // A listener that moves the content (a looping list wrapping around): its write belongs to
  // that event, so no further event follows, in that frame or later.
  seen.clear();
  int calls = 0;
  sr->onValueChanged().AddListener([&](Vector2) {
    if (calls++ == 0) sr->setVerticalNormalizedPosition(0.25f);
  });
  Engine::Step(kDt);  // still gliding
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_GT(seen[0].position.y, released + glide);
  EXPECT_FLOAT_EQ(Y(sr), 300);
  EXPECT_EQ(sr->velocity().y, 0);  // the write stopped that axis
  for (int i = 0; i < 5; ++i) Engine::Step(kDt);
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(calls, 1);
  EXPECT_FLOAT_EQ(Y(sr), 300);
}

// A position written after the content was resized where it stands (it did not move) is
// measured in the content's new size.
TEST_F(ScrollTest, APositionWrittenAfterAResizeInPlaceTakesTheNewSize) {
  ScrollRect* sr = MakeScroll(600);
  Engine::Step(kDt);
  sr->setVerticalNormalizedPosition(0.5f);
  EXPECT_FLOAT_EQ(Y(sr), 200);
  sr->content()->setSizeDelta({200, 1000});
  sr->setVerticalNormalizedPosition(0.5f);
  EXPECT_FLOAT_EQ(Y(sr), 400);
}

TEST_F(ScrollTest, WritesAndResizesAreReportedByTheNextLateUpdate) {
  ScrollRect* sr = MakeScroll(600);
  Engine::Step(kDt);
  std::vector<Vector2> seen;
  sr->onValueChanged().AddListener([&](Vector2 v) { seen.push_back(v); });
  EXPECT_FLOAT_EQ(sr->verticalNormalizedPosition(), 1);  // top

  // A write moves the content at once and zeroes that axis's velocity; the event comes later.
  sr->setVelocity({0, 300});
  sr->setVerticalNormalizedPosition(0.5f);
  EXPECT_FLOAT_EQ(Y(sr), 200);
  EXPECT_FLOAT_EQ(sr->velocity().y, 0);
  EXPECT_TRUE(seen.empty());
  Engine::Step(kDt);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FLOAT_EQ(seen[0].y, 0.5f);
  // Writing the same position again changes nothing and raises nothing.
  sr->setVerticalNormalizedPosition(0.5f);
  Engine::Step(kDt);
  EXPECT_EQ(seen.size(), 1u);
  // A write that is undone within the frame leaves nothing to report.
  sr->setVerticalNormalizedPosition(0.1f);
  sr->setVerticalNormalizedPosition(0.5f);
  Engine::Step(kDt);
  EXPECT_EQ(seen.size(), 1u);

  // A change the scroll rect did not make (content resized) is reported too.
  sr->content()->setSizeDelta({200, 800});
  sr->setMovementType(ScrollRect::MovementType::Unrestricted);
  Engine::Step(kDt);
  EXPECT_EQ(seen.size(), 2u);
  Engine::Step(kDt);
  EXPECT_EQ(seen.size(), 2u);

  // A value that is not a number leaves the content where it is.
  sr->setVerticalNormalizedPosition(std::nanf(""));
  EXPECT_FLOAT_EQ(Y(sr), 200);
  Engine::Step(kDt);
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(logs.size(), 1u);  // the ignored value is warned about
  logs.clear();
}

TEST_F(ScrollTest, ADragStartedOnAnItemReachesTheScrollRectAboveAndCancelsTheClick) {
  ScrollRect* sr = MakeScroll(600);
  sr->setInertia(false);
  RectTransform* item = Rect("Item", sr->content());
  Place(item, {0, 0}, {200, 600});
  item->gameObject()->AddComponent<Image>();
  auto* button = item->gameObject()->AddComponent<Button>();
  int clicks = 0;
  button->onClick().AddListener([&] { ++clicks; });
  Engine::Step(kDt);
  InputInjection::TouchBegin(0, {200, 150});
  Engine::Step(kDt);
  for (int i = 1; i <= 4; ++i) {
    InputInjection::TouchMove(0, {200, 150.0f + 15 * i});
    Engine::Step(kDt);
  }
  InputInjection::TouchEnd(0, {200, 210});
  Engine::Step(kDt);
  EXPECT_FLOAT_EQ(Y(sr), 45);  // 60 travelled, the first 15 crossed the drag threshold
  EXPECT_EQ(clicks, 0);
  // A tap still clicks.
  InputInjection::TouchBegin(0, {200, 150});
  Engine::Step(kDt);
  InputInjection::TouchEnd(0, {200, 150});
  Engine::Step(kDt);
  EXPECT_EQ(clicks, 1);
}

// A list that moves its content during a drag restarts the drag from the new place and takes
// the moved state as seen (post-layout rebuild), so neither the drag nor the velocity jumps.
TEST_F(ScrollTest, ADragCanBeRestartedAfterTheContentWasMovedByCode) {
  ScrollRect* sr = MakeScroll(2000);
  Engine::Step(kDt);
  int events = 0;
  sr->onValueChanged().AddListener([&](Vector2) { ++events; });
  PointerEventData d = DragTo(sr, {200, 150}, {200, 200}, 5);
  EXPECT_FLOAT_EQ(Y(sr), 50);
  float v = sr->velocity().y;
  EXPECT_GT(v, 0);
  events = 0;
  sr->content()->setAnchoredPosition({0, 20});  // the list shifted its items and content
  sr->OnBeginDrag(d);
  sr->Rebuild(CanvasUpdate::PostLayout);
  EXPECT_EQ(events, 0);
  d.position = {200, 210};
  sr->OnDrag(d);
  EXPECT_FLOAT_EQ(Y(sr), 30);
  Engine::Step(kDt);
  // The velocity follows the 10 pixels of this frame, not the 30-pixel shift.
  EXPECT_NEAR(sr->velocity().y, v + (10 / kDt - v) * (kDt * 10), 1e-2);
}

TEST_F(ScrollTest, WheelScrollsBySensitivityOnTheEnabledAxis) {
  ScrollRect* sr = MakeScroll(600);
  sr->setScrollSensitivity(10);
  Engine::Step(kDt);
  PointerEventData d = Press({200, 200});
  d.scrollDelta = {0, -3};  // wheel down
  sr->OnScroll(d);
  EXPECT_FLOAT_EQ(Y(sr), 30);
  d.scrollDelta = {-5, 1};  // a sideways wheel scrolls the only axis
  sr->OnScroll(d);
  EXPECT_FLOAT_EQ(Y(sr), -20);
  sr->setMovementType(ScrollRect::MovementType::Clamped);
  sr->OnScroll(d);
  EXPECT_FLOAT_EQ(Y(sr), 0);
}

TEST_F(ScrollTest, AutoHideAndExpandViewportScrollbar) {
  RectTransform* rt = Rect("Scroll", canvas->transform());
  Place(rt, {100, 100}, {200, 200});
  RectTransform* viewport = Rect("Viewport", rt);
  viewport->setAnchorMin({0, 0});
  viewport->setAnchorMax({1, 1});
  viewport->setPivot({0, 1});
  viewport->setSizeDelta({0, 0});
  RectTransform* content = Rect("Content", viewport);
  content->setAnchorMin({0, 1});
  content->setAnchorMax({1, 1});
  content->setPivot({0, 1});
  content->setSizeDelta({0, 100});
  RectTransform* barRect = Rect("Bar", rt);
  barRect->setAnchorMin({1, 0});
  barRect->setAnchorMax({1, 1});
  barRect->setPivot({1, 1});
  barRect->setSizeDelta({20, 0});
  RectTransform* handle = Rect("Handle", barRect);
  auto* bar = barRect->gameObject()->AddComponent<Scrollbar>();
  bar->setDirection(Scrollbar::Direction::BottomToTop);
  bar->setHandleRect(handle);
  auto* sr = rt->gameObject()->AddComponent<ScrollRect>();
  sr->setContent(content);
  sr->setViewport(viewport);
  sr->setHorizontal(false);
  sr->setVerticalScrollbar(bar);
  sr->setVerticalScrollbarVisibility(ScrollRect::ScrollbarVisibility::AutoHideAndExpandViewport);
  sr->setVerticalScrollbarSpacing(5);

  struct Step {
    float contentHeight;
    bool shown;
    float viewportWidth;
  };
  for (Step s : {Step{100, false, 200}, Step{500, true, 175}, Step{150, false, 200}, Step{201, true, 175}}) {
    SCOPED_TRACE("content " + std::to_string(s.contentHeight));
    content->setSizeDelta({0, s.contentHeight});
    Engine::Step(kDt);
    EXPECT_EQ(barRect->gameObject()->activeSelf(), s.shown);
    EXPECT_FLOAT_EQ(viewport->rect().width, s.viewportWidth);
    EXPECT_FLOAT_EQ(viewport->rect().height, 200);
    EXPECT_FLOAT_EQ(content->rect().width, s.viewportWidth);  // stretched with the viewport
    EXPECT_FLOAT_EQ(viewport->offsetMin().x, 0);               // the room is taken on the right
  }

  // The bar shows the visible part and follows and drives the position.
  content->setSizeDelta({0, 500});
  Engine::Step(kDt);
  EXPECT_FLOAT_EQ(bar->size(), 200.0f / 500);
  EXPECT_FLOAT_EQ(bar->value(), 1);
  sr->setVerticalNormalizedPosition(0.25f);
  Engine::Step(kDt);
  EXPECT_FLOAT_EQ(bar->value(), 0.25f);
  int events = 0;
  sr->onValueChanged().AddListener([&](Vector2) { ++events; });
  bar->setValue(0);
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 300);
  EXPECT_FLOAT_EQ(sr->verticalNormalizedPosition(), 0);
  EXPECT_EQ(events, 0);  // the bar's move is reported with the frame's other changes
  Engine::Step(kDt);
  EXPECT_EQ(events, 1);

  // AutoHide hides without giving the room back; Permanent shows while the axis is on.
  sr->setVerticalScrollbarVisibility(ScrollRect::ScrollbarVisibility::AutoHide);
  content->setSizeDelta({0, 100});
  Engine::Step(kDt);
  Engine::Step(kDt);
  EXPECT_FALSE(barRect->gameObject()->activeSelf());
  sr->setVerticalScrollbarVisibility(ScrollRect::ScrollbarVisibility::Permanent);
  Engine::Step(kDt);
  EXPECT_TRUE(barRect->gameObject()->activeSelf());
}

TEST_F(ScrollTest, ContentWithAFitterAndLayoutGroupScrollsOverItsChildren) {
  ScrollRect* sr = MakeScroll(10);
  RectTransform* content = sr->content();
  auto* g = content->gameObject()->AddComponent<VerticalLayoutGroup>();
  g->setChildForceExpandHeight(false);
  content->gameObject()->AddComponent<ContentSizeFitter>()->setVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
  for (int i = 0; i < 10; ++i) {
    RectTransform* item = Rect("item", content);
    item->gameObject()->AddComponent<LayoutElement>()->setMinHeight(50);
  }
  // Setting the position before any frame runs the layout first.
  sr->setVerticalNormalizedPosition(0);
  EXPECT_FLOAT_EQ(content->rect().height, 500);
  EXPECT_FLOAT_EQ(Y(sr), 300);
}

TEST_F(ScrollTest, PrefabsCarryScrollRectsAndLayoutsAndCopiesPointAtTheirOwnContent) {
  RegisterLayoutTypes();
  GameObject* prefab = SceneLoader::LoadPrefabText(R"({
    "name": "List",
    "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "sizeDelta": [200, 200], "anchoredPosition": [100, 100]},
      {"type": "ScrollRect", "content": "contentRect", "horizontal": false, "movementType": 2,
       "inertia": false, "decelerationRate": 0.5, "verticalScrollbarVisibility": 1}
    ],
    "children": [{
      "name": "Content",
      "components": [
        {"type": "RectTransform", "id": "contentRect", "anchorMin": [0, 1], "anchorMax": [1, 1],
         "pivot": [0.5, 1], "sizeDelta": [0, 0]},
        {"type": "VerticalLayoutGroup", "spacing": 0, "childForceExpandHeight": false},
        {"type": "ContentSizeFitter", "verticalFit": 2}
      ],
      "children": [
        {"name": "a", "components": [{"type": "RectTransform"}, {"type": "LayoutElement", "minHeight": 300}]},
        {"name": "b", "components": [{"type": "RectTransform"}, {"type": "LayoutElement", "minHeight": 300}]}
      ]
    }]
  })",
                                                     "list.prefab");
  ASSERT_NE(prefab, nullptr);
  GameObject* copy = GameObject::Instantiate(prefab, canvas->transform(), false);
  auto* sr = copy->GetComponent<ScrollRect>();
  ASSERT_NE(sr, nullptr);
  ASSERT_NE(sr->content(), nullptr);
  EXPECT_EQ(sr->content()->gameObject(), copy->transform()->GetChild(0)->gameObject());
  EXPECT_EQ(sr->movementType(), ScrollRect::MovementType::Clamped);
  EXPECT_FLOAT_EQ(sr->decelerationRate(), 0.5f);
  EXPECT_EQ(sr->verticalScrollbarVisibility(), ScrollRect::ScrollbarVisibility::AutoHide);
  EXPECT_FALSE(sr->horizontal());
  Engine::Step(kDt);
  EXPECT_FLOAT_EQ(sr->content()->rect().height, 600);
  sr->setVerticalNormalizedPosition(0);
  EXPECT_FLOAT_EQ(Y(sr), 400);
}

// A scroll rect that hands drags it cannot scroll to the drag handlers of its ancestors.
class NestedScroll : public ScrollRect {
 public:
  bool routeToParent = false;

  template <class I, class F>
  void ForEachParentHandler(F fn) {
    for (Transform* t = transform()->parent(); t; t = t->parent()) {
      std::vector<Component*> comps = t->gameObject()->components();
      for (Component* c : comps)
        if (auto* h = dynamic_cast<I*>(c)) fn(h);
    }
  }
  void OnInitializePotentialDrag(PointerEventData& d) override {
    ForEachParentHandler<IInitializePotentialDragHandler>([&](auto* h) { h->OnInitializePotentialDrag(d); });
    ScrollRect::OnInitializePotentialDrag(d);
  }
  void OnBeginDrag(PointerEventData& d) override {
    float dx = std::fabs(d.delta.x), dy = std::fabs(d.delta.y);
    routeToParent = (!horizontal() && dx > dy) || (!vertical() && dx < dy);
    if (routeToParent)
      ForEachParentHandler<IBeginDragHandler>([&](auto* h) { h->OnBeginDrag(d); });
    else
      ScrollRect::OnBeginDrag(d);
  }
  void OnDrag(PointerEventData& d) override {
    if (routeToParent)
      ForEachParentHandler<IDragHandler>([&](auto* h) { h->OnDrag(d); });
    else
      ScrollRect::OnDrag(d);
  }
  void OnEndDrag(PointerEventData& d) override {
    if (routeToParent)
      ForEachParentHandler<IEndDragHandler>([&](auto* h) { h->OnEndDrag(d); });
    else
      ScrollRect::OnEndDrag(d);
    routeToParent = false;
  }
};

TEST_F(ScrollTest, DragsAnInnerScrollRectCannotScrollReachTheOuterOneThroughTheEventSystem) {
  // Outer: horizontal only, 200 x 200 at (100, 100), content 600 wide. Inner: vertical only,
  // filling the outer's first page, content 600 high.
  RectTransform* outerRt = Rect("Outer", canvas->transform());
  Place(outerRt, {100, 100}, {200, 200});
  outerRt->gameObject()->AddComponent<Image>();
  RectTransform* outerContent = Rect("OuterContent", outerRt);
  outerContent->setAnchorMin({0, 1});
  outerContent->setAnchorMax({0, 1});
  outerContent->setPivot({0, 1});
  outerContent->setSizeDelta({600, 200});
  outerContent->setAnchoredPosition({0, 0});
  auto* outer = outerRt->gameObject()->AddComponent<ScrollRect>();
  outer->setContent(outerContent);
  outer->setVertical(false);
  outer->setInertia(false);

  RectTransform* innerRt = Rect("Inner", outerContent);
  innerRt->setAnchorMin({0, 1});
  innerRt->setAnchorMax({0, 1});
  innerRt->setPivot({0, 1});
  innerRt->setSizeDelta({200, 200});
  innerRt->setAnchoredPosition({0, 0});
  innerRt->gameObject()->AddComponent<Image>();
  RectTransform* innerContent = Rect("InnerContent", innerRt);
  innerContent->setAnchorMin({0, 1});
  innerContent->setAnchorMax({0, 1});
  innerContent->setPivot({0, 1});
  innerContent->setSizeDelta({200, 600});
  innerContent->setAnchoredPosition({0, 0});
  auto* inner = innerRt->gameObject()->AddComponent<NestedScroll>();
  inner->setContent(innerContent);
  inner->setHorizontal(false);
  inner->setInertia(false);
  Engine::Step(kDt);

  auto drag = [&](Vector2 from, Vector2 step, int steps) {
    InputInjection::TouchBegin(0, from);
    Engine::Step(kDt);
    Vector2 p = from;
    for (int i = 0; i < steps; ++i) {
      p = p + step;
      InputInjection::TouchMove(0, p);
      Engine::Step(kDt);
    }
    InputInjection::TouchEnd(0, p);
    Engine::Step(kDt);
  };

  // Mostly horizontal: the outer list moves by the pointer's travel after the drag began
  // (the first 20-pixel step crosses the drag threshold and starts the drag).
  drag({250, 200}, {-20, 2}, 5);
  EXPECT_FLOAT_EQ(outerContent->anchoredPosition().x, -80);
  EXPECT_FLOAT_EQ(innerContent->anchoredPosition().y, 0);

  // Mostly vertical: the inner list moves; the outer stays.
  drag({150, 150}, {3, 20}, 5);
  EXPECT_FLOAT_EQ(outerContent->anchoredPosition().x, -80);
  EXPECT_FLOAT_EQ(innerContent->anchoredPosition().y, 80);
}

}  // namespace
}  // namespace engine::testing
