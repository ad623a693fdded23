/*
 * Feeds touches and mouse input to the event system and checks which handlers run, on which
 * objects and in what order. Recorder components on the boxes write to one shared list, which the
 * fixture owns and the handlers reach through a global pointer. Injected input is followed by
 * Frame, which steps the engine, before the list is read. The raycast tests go around the input
 * and ask the event system directly what lies under a point.
 */
#include <cmath>
#include <string>
#include <vector>

#include "host/engine/core/time.h"
#include "host/engine/ui/event_trigger.h"
#include "host/engine/ui/image.h"
#include "tests/host/engine/ui/ui_fixture.h"

namespace engine::testing {
namespace {

// Components hold no reference to the fixture, so the running test's list is reached from here. It
// is null between tests, and Note then records nothing.
std::vector<std::string>* gEvents = nullptr;

// An entry reads like "child:Down", so a single list shows the order of events across several
// objects.
void Note(const Component* c, const std::string& what) {
  if (gEvents) gEvents->push_back(c->gameObject()->name() + ":" + what);
}

// Implements no drag interface, so a drag that starts on it goes to the parent that has one. The
// nested tests depend on this.
class PressRecorder : public MonoBehaviour,
                      public IPointerEnterHandler,
                      public IPointerExitHandler,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerClickHandler {
 public:
  void OnPointerEnter(PointerEventData&) override { Note(this, "Enter"); }
  void OnPointerExit(PointerEventData&) override { Note(this, "Exit"); }
  void OnPointerDown(PointerEventData&) override { Note(this, "Down"); }
  void OnPointerUp(PointerEventData&) override { Note(this, "Up"); }
  void OnPointerClick(PointerEventData& d) override {
    Note(this, "Click");
    clickCounts.push_back(d.clickCount);
  }
  std::vector<int> clickCounts;
};

// Implements neither down, up nor click, so a press on a child is not recorded here as well.
class DragRecorder : public MonoBehaviour,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler {
 public:
  void OnPointerEnter(PointerEventData&) override { Note(this, "Enter"); }
  void OnPointerExit(PointerEventData&) override { Note(this, "Exit"); }
  void OnInitializePotentialDrag(PointerEventData&) override { Note(this, "InitializePotentialDrag"); }
  void OnBeginDrag(PointerEventData& d) override {
    Note(this, "BeginDrag");
    // Measured from the press, so it includes the movement made before the threshold was passed.
    beginDelta = d.position - d.pressPosition;
  }
  void OnDrag(PointerEventData& d) override {
    Note(this, "Drag");
    lastDelta = d.delta;
  }
  void OnEndDrag(PointerEventData&) override { Note(this, "EndDrag"); }
  void OnDrop(PointerEventData&) override { Note(this, "Drop"); }
  Vector2 beginDelta, lastDelta;
};

class EventSystemTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    gEvents = &events;
    es = MakeEventSystem();
  }
  void TearDown() override {
    // Cleared before the base teardown, so that handlers run while the scene goes away add nothing
    // to the list.
    gEvents = nullptr;
    UiTest::TearDown();
  }
  // The position counts from the parent's bottom left corner: a child at {10, 10} in a parent at
  // {100, 100} starts at {110, 110} on the screen.
  Image* Box(const std::string& name, Transform* parent, Vector2 bl, Vector2 size) {
    RectTransform* rt = Rect(name, parent);
    Place(rt, bl, size);
    return rt->gameObject()->AddComponent<Image>();
  }
  // Returns the first hit, the one in front, or null if there is none.
  GameObject* Top(Vector2 p) {
    PointerEventData data(es);
    data.position = p;
    std::vector<RaycastResult> hits;
    es->RaycastAll(data, hits);
    return hits.empty() ? nullptr : hits.front().gameObject.get();
  }
  void Frame() { Engine::Step(0.05f); }
  // Press and release fall in separate frames, so a tap lasts two steps of 0.05 s, which the
  // double click test counts on.
  void Tap(Vector2 p) {
    InputInjection::TouchBegin(0, p);
    Frame();
    InputInjection::TouchEnd(0);
    Frame();
  }

  EventSystem* es = nullptr;
  std::vector<std::string> events;
};

TEST_F(EventSystemTest, RaycastOrderAcrossCanvasesAndHierarchy) {
  Canvas* a = MakeCanvas("A", 0);
  Canvas* b = MakeCanvas("B", 5);
  Image* ia = Box("a", a->transform(), {100, 100}, {200, 200});
  Image* ib = Box("b", b->transform(), {100, 100}, {200, 200});
  EXPECT_EQ(Top({150, 150}), ib->gameObject());  // higher sorting order on top
  // A goes from 0 to 10, past B's 5. No frame runs in between, so the raycast has to use the new
  // order at once.
  a->setSortingOrder(10);
  EXPECT_EQ(Top({150, 150}), ia->gameObject());
  // Same canvas: the later sibling draws later and is hit first.
  Image* later = Box("later", a->transform(), {120, 120}, {50, 50});
  EXPECT_EQ(Top({130, 130}), later->gameObject());
  later->setRaycastTarget(false);
  EXPECT_EQ(Top({130, 130}), ia->gameObject());
  // A canvas group that does not block raycasts lets the hit through to the lower canvas.
  auto* group = a->gameObject()->AddComponent<CanvasGroup>();
  group->setBlocksRaycasts(false);
  EXPECT_EQ(Top({150, 150}), ib->gameObject());
  // Outside every graphic: nothing.
  EXPECT_EQ(Top({50, 50}), nullptr);
  // A nested canvas that overrides sorting is raycast by its own raycaster.
  group->setBlocksRaycasts(true);
  RectTransform* nested = Rect("nested", a->transform());
  // The nested canvas spans the screen but has no graphic of its own, so only the 20 x 20 box can
  // be hit through it.
  Place(nested, {0, 0}, {800, 600});
  auto* nc = nested->gameObject()->AddComponent<Canvas>();
  nc->setOverrideSorting(true);
  nc->setSortingOrder(20);
  nested->gameObject()->AddComponent<GraphicRaycaster>();
  Image* top = Box("top", nested, {140, 140}, {20, 20});
  EXPECT_EQ(Top({145, 145}), top->gameObject());
  // At -1 it falls behind its own parent canvas, which has 10. The box named later covers this
  // point too, but it stopped being a raycast target above, so the hit goes to a.
  nc->setSortingOrder(-1);
  EXPECT_EQ(Top({145, 145}), ia->gameObject());
}

// The screen is 800 x 600; the graphic reaches 100 pixels past every edge.
TEST_F(EventSystemTest, PointsOffTheScreenHitNothing) {
  Canvas* canvas = MakeCanvas("canvas");
  Image* big = Box("big", canvas->transform(), {-100, -100}, {1000, 800});
  struct Case {
    Vector2 at;
    bool hit;
  };
  // Apart from the NaN, each point lies inside the graphic, so a miss is due to the screen's
  // bounds alone. The bounds themselves count as inside: {0, 0} and {800, 600} hit, -0.5 does not.
  const std::vector<Case> cases = {
      {{400, 300}, true},  {{0, 0}, true},      {{800, 600}, true},    {{-1, 300}, false},
      {{801, 300}, false}, {{400, -0.5f}, false}, {{400, 650}, false}, {{std::nanf(""), 300}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.at.x) + ", " + std::to_string(c.at.y));
    EXPECT_EQ(Top(c.at), c.hit ? big->gameObject() : nullptr);
  }
  // A press off the screen reaches no handler.
  big->gameObject()->AddComponent<PressRecorder>();
  InputInjection::TouchBegin(0, {850, 300});
  Frame();
  InputInjection::TouchEnd(0);
  Frame();
  EXPECT_TRUE(events.empty());
  // Shows that the recorder does work, so the empty list above is not due to a handler that cannot
  // be reached.
  Tap({400, 300});
  EXPECT_FALSE(events.empty());
}

TEST_F(EventSystemTest, DragSequenceOnNestedHandlers) {
  Canvas* canvas = MakeCanvas("canvas");
  Image* parentImage = Box("parent", canvas->transform(), {100, 100}, {200, 200});
  auto* drag = parentImage->gameObject()->AddComponent<DragRecorder>();
  Image* child = Box("child", parentImage->transform(), {10, 10}, {100, 100});
  child->gameObject()->AddComponent<PressRecorder>();

  InputInjection::TouchBegin(0, {150, 150});
  Frame();
  InputInjection::TouchMove(0, {155, 150});  // within the drag threshold (10)
  Frame();
  EXPECT_EQ(std::count(events.begin(), events.end(), "parent:BeginDrag"), 0);
  InputInjection::TouchMove(0, {170, 150});
  Frame();
  InputInjection::TouchEnd(0);
  Frame();
  // The press belongs to the child and the drag to the parent. When the drag begins, the child's
  // press is ended with Up before the first Drag, and no Click follows the release. Drop comes
  // before EndDrag.
  EXPECT_EQ(events, (std::vector<std::string>{"child:Enter", "parent:Enter", "child:Down",
                                               "parent:InitializePotentialDrag", "parent:BeginDrag", "child:Up",
                                               "parent:Drag", "parent:Drop", "parent:EndDrag", "child:Exit"}));
  // The first is 170 - 150, from the press; the second is 170 - 155, the last move alone.
  EXPECT_EQ(drag->beginDelta, Vector2(20, 0));
  EXPECT_EQ(drag->lastDelta, Vector2(15, 0));
}

TEST_F(EventSystemTest, TapClicksAndCountsDoubleClicks) {
  Canvas* canvas = MakeCanvas("canvas");
  Image* parentImage = Box("parent", canvas->transform(), {100, 100}, {200, 200});
  parentImage->gameObject()->AddComponent<DragRecorder>();
  Image* child = Box("child", parentImage->transform(), {10, 10}, {100, 100});
  auto* press = child->gameObject()->AddComponent<PressRecorder>();

  Tap({150, 150});
  // InitializePotentialDrag comes with the press even though no drag follows, and it does not keep
  // the child from being clicked.
  EXPECT_EQ(events, (std::vector<std::string>{"child:Enter", "parent:Enter", "child:Down",
                                               "parent:InitializePotentialDrag", "child:Up", "child:Click",
                                               "child:Exit"}));
  Tap({152, 151});  // 0.1 s later: a double click
  // Ten frames add 0.5 s, enough to set the click count back to 1.
  for (int i = 0; i < 10; ++i) Frame();
  Tap({150, 150});  // after the interval: a single click again
  EXPECT_EQ(press->clickCounts, (std::vector<int>{1, 2, 1}));

  // Released off the pressed object: no click.
  events.clear();
  InputInjection::TouchBegin(0, {150, 150});
  Frame();
  // In the same frame one finger lifts on the child and another lands on empty space. The click
  // must still arrive, so the second touch may not disturb the press of the first.
  InputInjection::TouchEnd(0, {150, 150});
  InputInjection::TouchBegin(1, {500, 500});
  Frame();
  EXPECT_EQ(std::count(events.begin(), events.end(), "child:Click"), 1);
  events.clear();
  InputInjection::TouchEnd(1);
  Frame();
  InputInjection::TouchBegin(0, {150, 150});
  Frame();
  InputInjection::TouchMove(0, {600, 500});  // leaves (and drags), then releases outside
  Frame();
  InputInjection::TouchEnd(0);
  Frame();
  EXPECT_EQ(std::count(events.begin(), events.end(), "child:Click"), 0);
}

TEST_F(EventSystemTest, MouseClickAndHandlerExceptions) {
  Canvas* canvas = MakeCanvas("canvas");
  Image* box = Box("box", canvas->transform(), {0, 0}, {100, 100});
  auto* press = box->gameObject()->AddComponent<PressRecorder>();
  auto* trigger = box->gameObject()->AddComponent<EventTrigger>();
  // Down adds 10 and Click adds 1, so the 11 expected below proves that each listener ran exactly
  // once.
  int triggered = 0;
  trigger->AddEntry(EventTriggerType::PointerClick).AddListener([&](BaseEventData&) {
    ++triggered;
    // The exception has to end up in the log and not leave Frame, or the test would break off at
    // the release.
    throw std::runtime_error("listener failed");
  });
  trigger->AddEntry(EventTriggerType::PointerDown).AddListener([&](BaseEventData&) { triggered += 10; });
  EXPECT_EQ(static_cast<int>(EventTriggerType::PointerEnter), 0);
  EXPECT_EQ(static_cast<int>(EventTriggerType::PointerClick), 4);

  InputInjection::MouseMove({50, 50});
  Frame();
  // Moving over the box is enough for Enter; no button is down yet.
  EXPECT_EQ(events, (std::vector<std::string>{"box:Enter"}));
  InputInjection::MouseButton(0, true);
  Frame();
  InputInjection::MouseButton(0, false);
  Frame();
  EXPECT_EQ(press->clickCounts, (std::vector<int>{1}));
  EXPECT_EQ(triggered, 11);
  ASSERT_FALSE(logs.empty());
  EXPECT_NE(logs.back().find("listener failed"), std::string::npos);
  // Pointer -1 follows the mouse here: over the box now, and off it after the move to {500, 500}.
  EXPECT_TRUE(es->IsPointerOverGameObject(-1));
  InputInjection::MouseMove({500, 500});
  Frame();
  EXPECT_EQ(events.back(), "box:Exit");
  EXPECT_FALSE(es->IsPointerOverGameObject(-1));
}

}  // namespace
}  // namespace engine::testing
