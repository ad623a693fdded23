#include <algorithm>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "host/engine/core/type_registry.h"
#include "host/engine/ui/content_size_fitter.h"
#include "host/engine/ui/grid_layout_group.h"
#include "host/engine/ui/horizontal_layout_group.h"
#include "host/engine/ui/image.h"
#include "host/engine/ui/layout_element.h"
#include "host/engine/ui/layout_types.h"
#include "host/engine/ui/text.h"
#include "host/engine/ui/vertical_layout_group.h"
#include "tests/host/engine/ui/ui_fixture.h"

namespace engine::testing {
namespace {

// A child's box in its parent: left and top insets from the parent's top-left corner, size.
struct Box {
  float left, top, width, height;
};

Box BoxIn(RectTransform* child) {
  Vector3 c[4], p[4];
  child->GetWorldCorners(c);
  child->parentRect()->GetWorldCorners(p);
  return {c[1].x - p[1].x, p[1].y - c[1].y, c[2].x - c[1].x, c[1].y - c[0].y};
}

void ExpectBox(RectTransform* child, Box want, const std::string& what) {
  Box got = BoxIn(child);
  EXPECT_NEAR(got.left, want.left, 1e-3) << what << " left";
  EXPECT_NEAR(got.top, want.top, 1e-3) << what << " top";
  EXPECT_NEAR(got.width, want.width, 1e-3) << what << " width";
  EXPECT_NEAR(got.height, want.height, 1e-3) << what << " height";
}

class LayoutTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas = MakeCanvas("Canvas");
  }
  RectTransform* Panel(Vector2 size) {
    RectTransform* rt = Rect("Panel", canvas->transform(), size);
    return rt;
  }
  // A child with a layout element: min and preferred sizes (negative: unset).
  static RectTransform* Child(RectTransform* parent, const std::string& name, Vector2 min, Vector2 preferred,
                              Vector2 size = {10, 10}) {
    RectTransform* rt = Rect(name, parent, size);
    auto* le = rt->gameObject()->AddComponent<LayoutElement>();
    le->setMinWidth(min.x);
    le->setMinHeight(min.y);
    le->setPreferredWidth(preferred.x);
    le->setPreferredHeight(preferred.y);
    return rt;
  }
  Canvas* canvas = nullptr;
};

// Vertical group of 200 x 300, padding left 10 right 20 top 30 bottom 40, spacing 5; children
// min (0, 20) and preferred (80, 50 / 60 / 70). Totals: min height 30+40 + 60 + 10 = 140,
// preferred height 70 + 180 + 10 = 260.
TEST_F(LayoutTest, VerticalGroupTable) {
  struct Case {
    const char* name;
    float height;
    TextAnchor alignment;
    bool expandWidth, expandHeight;
    bool reverse;
    Box want[3];
  };
  const float third = 40.0f / 3.0f;
  const float lerp = 10.0f / 120.0f;  // (150 - 140) / (260 - 140)
  auto L = [&](float pref) { return 20 + (pref - 20) * lerp; };
  std::vector<Case> cases = {
      {"upper left", 300, TextAnchor::UpperLeft, false, false, false,
       {{10, 30, 80, 50}, {10, 85, 80, 60}, {10, 150, 80, 70}}},
      {"middle center", 300, TextAnchor::MiddleCenter, false, false, false,
       {{55, 50, 80, 50}, {55, 105, 80, 60}, {55, 170, 80, 70}}},
      {"lower right", 300, TextAnchor::LowerRight, false, false, false,
       {{100, 70, 80, 50}, {100, 125, 80, 60}, {100, 190, 80, 70}}},
      {"force expand", 300, TextAnchor::MiddleCenter, true, true, false,
       {{10, 30, 170, 50 + third}, {10, 85 + third, 170, 60 + third}, {10, 150 + 2 * third, 170, 70 + third}}},
      {"between min and preferred", 150, TextAnchor::UpperLeft, false, false, false,
       {{10, 30, 80, L(50)}, {10, 35 + L(50), 80, L(60)}, {10, 40 + L(50) + L(60), 80, L(70)}}},
      {"below min", 100, TextAnchor::UpperLeft, false, false, false,
       {{10, 30, 80, 20}, {10, 55, 80, 20}, {10, 80, 80, 20}}},
      {"reversed", 300, TextAnchor::UpperLeft, false, false, true,
       {{10, 170, 80, 50}, {10, 105, 80, 60}, {10, 30, 80, 70}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RectTransform* panel = Panel({200, c.height});
    auto* g = panel->gameObject()->AddComponent<VerticalLayoutGroup>();
    g->setPadding(RectOffset(10, 20, 30, 40));
    g->setSpacing(5);
    g->setChildAlignment(c.alignment);
    g->setChildForceExpandWidth(c.expandWidth);
    g->setChildForceExpandHeight(c.expandHeight);
    g->setReverseArrangement(c.reverse);
    RectTransform* kids[3] = {Child(panel, "a", {0, 20}, {80, 50}), Child(panel, "b", {0, 20}, {80, 60}),
                              Child(panel, "c", {0, 20}, {80, 70})};
    LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
    EXPECT_FLOAT_EQ(g->minHeight(), 140);
    EXPECT_FLOAT_EQ(g->preferredHeight(), 260);
    EXPECT_FLOAT_EQ(g->preferredWidth(), 110);
    for (int i = 0; i < 3; ++i) ExpectBox(kids[i], c.want[i], kids[i]->gameObject()->name());
    GameObject::DestroyImmediate(panel->gameObject());
  }
}

// Horizontal group of 300 x 100, padding 5 on every side, spacing 10; children preferred
// (40 / 60, 30) or their own sizes when the group does not control them.
TEST_F(LayoutTest, HorizontalGroupTable) {
  struct Case {
    const char* name;
    bool controlWidth, controlHeight, expandWidth, expandHeight;
    TextAnchor alignment;
    Box want[2];
  };
  std::vector<Case> cases = {
      // preferred total width 10 + 100 + 10 = 120: surplus 180 moves the block (middle center: 90)
      {"control, no expand", true, true, false, false, TextAnchor::MiddleCenter, {{95, 35, 40, 30}, {145, 35, 60, 30}}},
      // surplus 180 split over two flexible children, height stretched to the inner 90
      {"control, expand", true, true, true, true, TextAnchor::MiddleCenter, {{5, 5, 130, 90}, {145, 5, 150, 90}}},
      // sizes not controlled: own sizes 25 x 15 and 35 x 45 are kept
      {"own sizes, upper left", false, false, false, false, TextAnchor::UpperLeft, {{5, 5, 25, 15}, {40, 5, 35, 45}}},
      // own sizes in flexible slots: surplus 300 - 80 = 220 gives slots 135 and 145, each child
      // centred in its slot; across, centred in the inner 90
      {"own sizes, expand, middle", false, false, true, true, TextAnchor::MiddleCenter,
       {{5 + 55, 5 + 37.5f, 25, 15}, {5 + 135 + 10 + 55, 5 + 22.5f, 35, 45}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RectTransform* panel = Panel({300, 100});
    auto* g = panel->gameObject()->AddComponent<HorizontalLayoutGroup>();
    g->setPadding(RectOffset(5, 5, 5, 5));
    g->setSpacing(10);
    g->setChildAlignment(c.alignment);
    g->setChildControlWidth(c.controlWidth);
    g->setChildControlHeight(c.controlHeight);
    g->setChildForceExpandWidth(c.expandWidth);
    g->setChildForceExpandHeight(c.expandHeight);
    RectTransform* a = Child(panel, "a", {-1, -1}, {40, 30}, {25, 15});
    RectTransform* b = Child(panel, "b", {-1, -1}, {60, 30}, {35, 45});
    LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
    ExpectBox(a, c.want[0], "a");
    ExpectBox(b, c.want[1], "b");
    GameObject::DestroyImmediate(panel->gameObject());
  }
}

TEST_F(LayoutTest, InactiveAndIgnoredChildrenAreSkippedAndFlexibleSharesSurplus) {
  RectTransform* panel = Panel({300, 50});
  auto* g = panel->gameObject()->AddComponent<HorizontalLayoutGroup>();
  g->setChildForceExpandWidth(false);
  RectTransform* a = Child(panel, "a", {-1, -1}, {50, 50});
  RectTransform* off = Child(panel, "off", {-1, -1}, {50, 50});
  RectTransform* ignored = Child(panel, "ignored", {-1, -1}, {50, 50});
  RectTransform* b = Child(panel, "b", {-1, -1}, {50, 50});
  off->gameObject()->SetActive(false);
  ignored->GetComponent<LayoutElement>()->setIgnoreLayout(true);
  ignored->setAnchoredPosition({7, 7});
  b->GetComponent<LayoutElement>()->setFlexibleWidth(2);
  a->GetComponent<LayoutElement>()->setFlexibleWidth(1);
  LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
  // surplus 200: a gets 1/3, b 2/3
  ExpectBox(a, {0, 0, 50 + 200.0f / 3, 50}, "a");
  ExpectBox(b, {50 + 200.0f / 3, 0, 50 + 400.0f / 3, 50}, "b");
  EXPECT_EQ(ignored->anchoredPosition(), Vector2(7, 7));
  EXPECT_EQ(g->rectChildren().size(), 2u);

  // Turning a child on is picked up by the next frame's layout pass.
  off->gameObject()->SetActive(true);
  Engine::Step(0.016f);
  EXPECT_EQ(g->rectChildren().size(), 3u);
  EXPECT_NEAR(BoxIn(off).left, BoxIn(a).width, 1e-3);
}

// Changes to a group's set of children that only the group's own watch sees (children without
// layout components, an element that is switched off), each made after quiet frames: the next
// frame lays the group out with the new set.
// An ignorer whose answer is read as it is (no change of it is told to anyone).
class PlainIgnorer : public MonoBehaviour, public ILayoutIgnorer {
 public:
  bool ignoreLayout() const override { return ignore; }
  bool ignore = false;
};

TEST_F(LayoutTest, ChildSetChangesAfterQuietFramesAreLaidOut) {
  RectTransform* panel = Panel({300, 50});
  auto* g = panel->gameObject()->AddComponent<HorizontalLayoutGroup>();
  g->setChildControlWidth(false);
  g->setChildForceExpandWidth(false);
  RectTransform* elsewhere = Panel({10, 10});
  RectTransform* a = Rect("a", panel, {10, 10});
  RectTransform* b = Rect("b", panel, {20, 10});
  RectTransform* c = Rect("c", panel, {30, 10});
  RectTransform* d = Rect("d", elsewhere, {40, 10});
  auto* cElement = c->gameObject()->AddComponent<LayoutElement>();
  cElement->setEnabled(false);
  struct Case {
    const char* what;
    std::function<void()> change;
    std::vector<RectTransform*> laidOut;
  };
  const std::vector<Case> cases = {
      {"built", [] {}, {a, b, c}},
      {"reordered", [&] { c->SetSiblingIndex(0); }, {c, a, b}},
      {"deactivated", [&] { a->gameObject()->SetActive(false); }, {c, b}},
      {"activated", [&] { a->gameObject()->SetActive(true); }, {c, a, b}},
      {"added", [&] { d->SetParent(panel, false); }, {c, a, b, d}},
      {"taken away", [&] { b->SetParent(elsewhere, false); }, {c, a, d}},
      {"ignored by a switched-off element", [&] { cElement->setIgnoreLayout(true); }, {a, d}},
      {"put in front",
       [&] {
         b->SetParent(panel, false);
         b->SetSiblingIndex(0);
       },
       {b, a, d}},
      {"first taken away", [&] { b->SetParent(elsewhere, false); }, {a, d}},
      {"ignored by an ignorer read as it is, and the layout marked",
       [&] {
         d->gameObject()->AddComponent<PlainIgnorer>();
         Engine::Step(0.016f);
         d->gameObject()->GetComponent<PlainIgnorer>()->ignore = true;
         LayoutRebuilder::MarkLayoutForRebuild(panel);
       },
       {a}},
  };
  for (const Case& k : cases) {
    for (int quiet = 0; quiet < 2; ++quiet) Engine::Step(0.016f);
    k.change();
    Engine::Step(0.016f);
    ASSERT_EQ(g->rectChildren(), k.laidOut) << k.what;
    float left = 0;
    for (RectTransform* rt : k.laidOut) {
      EXPECT_NEAR(BoxIn(rt).left, left, 1e-3) << k.what << ", " << rt->gameObject()->name();
      left += rt->sizeDelta().x;
    }
  }
}

TEST_F(LayoutTest, ChildScaleCountsInSizesAndPositions) {
  RectTransform* panel = Panel({300, 100});
  auto* g = panel->gameObject()->AddComponent<HorizontalLayoutGroup>();
  g->setChildForceExpandWidth(false);
  g->setChildForceExpandHeight(false);
  g->setChildScaleWidth(true);
  g->setSpacing(10);
  RectTransform* a = Child(panel, "a", {-1, -1}, {40, 20});
  RectTransform* b = Child(panel, "b", {-1, -1}, {60, 20});
  a->setLocalScale({0.5f, 1, 1});
  LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
  EXPECT_FLOAT_EQ(g->preferredWidth(), 20 + 10 + 60);
  EXPECT_FLOAT_EQ(a->rect().width, 40);          // the size stays unscaled
  EXPECT_NEAR(BoxIn(a).width, 20, 1e-3);         // it covers half of it
  EXPECT_NEAR(BoxIn(b).left, 20 + 10, 1e-3);     // the next child follows the scaled width
}

// A list content as the recycled scroll rect builds it: top-stretched, a vertical group with
// spacing, padding and force-expand on, cells sized by their minimum height, an empty padder
// switched off, and the content's height set by the list.
TEST_F(LayoutTest, ListContentPlacesCellsAtTheirOffsets) {
  RectTransform* content = Panel({300, 10});
  content->setAnchorMin({0, 1});
  content->setAnchorMax({1, 1});
  content->setPivot({0.5f, 1});
  auto* g = content->gameObject()->AddComponent<VerticalLayoutGroup>();
  g->setSpacing(10);
  g->setPadding(RectOffset(0, 0, 20, 30));
  g->setChildAlignment(TextAnchor::UpperLeft);
  RectTransform* padder = Child(content, "first padder", {-1, 0}, {-1, -1});
  padder->gameObject()->SetActive(false);
  std::vector<RectTransform*> cells;
  for (int i = 0; i < 5; ++i) cells.push_back(Child(content, "cell", {-1, 100}, {-1, -1}));
  content->setSizeDelta({0, 590});
  Engine::Step(0.016f);
  for (int i = 0; i < 5; ++i) ExpectBox(cells[i], {0, 20 + 110.0f * i, content->rect().width, 100}, "cell");
  // The padder grows and pushes the cells down by its height plus a spacing.
  padder->gameObject()->SetActive(true);
  padder->GetComponent<LayoutElement>()->setMinHeight(110 - 10);
  content->setSizeDelta({0, 700});
  Engine::Step(0.016f);
  ExpectBox(cells[0], {0, 20 + 110, content->rect().width, 100}, "cell 0");
}

// A horizontal or vertical group described as data, so that the same state can be reached step
// by step on one live panel (frames of layout passes in between, each only over what was marked)
// and built afresh on a new panel laid out once: both must place and size every child alike,
// to the last bit.
struct GroupSetup {
  bool vertical = true;
  RectOffset padding{3, 7, 5, 11};
  float spacing = 4;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool controlWidth = true, controlHeight = true;
  bool expandWidth = false, expandHeight = false;
  bool reverse = false;
  struct Kid {
    std::string name;
    bool element = true;  // has a layout element
    Vector2 min{-1, -1}, preferred{-1, -1}, flexible{-1, -1};
    Vector2 size{20, 10};  // its own size (what an uncontrolled axis keeps)
    bool active = true, ignored = false;
  };
  std::vector<Kid> kids;
};

class GroupEquivalence : public LayoutTest {
 protected:
  RectTransform* Build(const GroupSetup& setup, const std::string& name) {
    RectTransform* panel = Rect(name, canvas->transform(), {240, 260});
    HorizontalOrVerticalLayoutGroup* g = nullptr;
    if (setup.vertical)
      g = panel->gameObject()->AddComponent<VerticalLayoutGroup>();
    else
      g = panel->gameObject()->AddComponent<HorizontalLayoutGroup>();
    Configure(g, setup);
    for (const GroupSetup::Kid& k : setup.kids) AddKid(panel, k);
    return panel;
  }
  static void Configure(HorizontalOrVerticalLayoutGroup* g, const GroupSetup& setup) {
    g->setPadding(setup.padding);
    g->setSpacing(setup.spacing);
    g->setChildAlignment(setup.alignment);
    g->setChildControlWidth(setup.controlWidth);
    g->setChildControlHeight(setup.controlHeight);
    g->setChildForceExpandWidth(setup.expandWidth);
    g->setChildForceExpandHeight(setup.expandHeight);
    g->setReverseArrangement(setup.reverse);
  }
  static void SetElement(LayoutElement* le, const GroupSetup::Kid& k) {
    le->setMinWidth(k.min.x);
    le->setMinHeight(k.min.y);
    le->setPreferredWidth(k.preferred.x);
    le->setPreferredHeight(k.preferred.y);
    le->setFlexibleWidth(k.flexible.x);
    le->setFlexibleHeight(k.flexible.y);
    le->setIgnoreLayout(k.ignored);
  }
  static RectTransform* AddKid(RectTransform* panel, const GroupSetup::Kid& k) {
    RectTransform* rt = Rect(k.name, panel, k.size);
    if (k.element) SetElement(rt->gameObject()->AddComponent<LayoutElement>(), k);
    rt->gameObject()->SetActive(k.active);
    return rt;
  }
  static RectTransform* Kid(RectTransform* panel, const std::string& name) {
    for (int i = 0; i < panel->childCount(); ++i)
      if (panel->GetChild(i)->gameObject()->name() == name) return dynamic_cast<RectTransform*>(panel->GetChild(i));
    return nullptr;
  }
  // Equal to the bit (the vectors' own comparison allows a tolerance).
  static void Same(Vector2 a, Vector2 b, const std::string& what) {
    EXPECT_EQ(a.x, b.x) << what;
    EXPECT_EQ(a.y, b.y) << what;
  }
  // Every laid-out child of the live panel has exactly the anchors, position, size and rect of
  // its namesake on a panel built afresh from the setup; the group reports the same totals.
  void ExpectSameAsFresh(RectTransform* live, const GroupSetup& setup, const std::string& step) {
    SCOPED_TRACE(step);
    RectTransform* fresh = Build(setup, "Fresh");
    LayoutRebuilder::ForceRebuildLayoutImmediate(fresh);
    auto* lg = live->GetComponent<HorizontalOrVerticalLayoutGroup>();
    auto* fg = fresh->GetComponent<HorizontalOrVerticalLayoutGroup>();
    EXPECT_EQ(lg->minWidth(), fg->minWidth());
    EXPECT_EQ(lg->preferredWidth(), fg->preferredWidth());
    EXPECT_EQ(lg->flexibleWidth(), fg->flexibleWidth());
    EXPECT_EQ(lg->minHeight(), fg->minHeight());
    EXPECT_EQ(lg->preferredHeight(), fg->preferredHeight());
    EXPECT_EQ(lg->flexibleHeight(), fg->flexibleHeight());
    std::vector<RectTransform*> laidOut = lg->rectChildren();
    ASSERT_EQ(laidOut.size(), fg->rectChildren().size());
    for (size_t i = 0; i < laidOut.size(); ++i) {
      RectTransform* a = laidOut[i];
      RectTransform* b = fg->rectChildren()[i];
      const std::string& name = a->gameObject()->name();
      ASSERT_EQ(name, b->gameObject()->name());
      Same(a->anchorMin(), b->anchorMin(), name + " anchorMin");
      Same(a->anchorMax(), b->anchorMax(), name + " anchorMax");
      Same(a->anchoredPosition(), b->anchoredPosition(), name + " anchoredPosition");
      Same(a->sizeDelta(), b->sizeDelta(), name + " sizeDelta");
      EXPECT_EQ(a->rect(), b->rect()) << name;
      Vector3 pa = a->localPosition(), pb = b->localPosition();
      Same({pa.x, pa.y}, {pb.x, pb.y}, name + " localPosition");
    }
    GameObject::DestroyImmediate(fresh->gameObject());
  }
};

TEST_F(GroupEquivalence, LaidOutStepByStepAsWhenBuiltAfresh) {
  for (bool vertical : {true, false}) {
    SCOPED_TRACE(vertical ? "vertical" : "horizontal");
    GroupSetup setup;
    setup.vertical = vertical;
    for (int i = 0; i < 5; ++i) {
      GroupSetup::Kid k;
      k.name = "k" + std::to_string(i);
      k.min = {10.0f + i, 8.0f + 3 * i};
      k.preferred = {30.0f + 7 * i, 25.5f + 5 * i};
      setup.kids.push_back(k);
    }
    RectTransform* live = Build(setup, "Live");
    auto* g = live->GetComponent<HorizontalOrVerticalLayoutGroup>();
    Engine::Step(0.016f);
    ExpectSameAsFresh(live, setup, "built");

    auto kid = [&](const std::string& name) -> GroupSetup::Kid& {
      for (auto& k : setup.kids)
        if (k.name == name) return k;
      throw std::runtime_error("no kid " + name);
    };
    auto element = [&](const std::string& name) { return Kid(live, name)->GetComponent<LayoutElement>(); };
    struct Step {
      const char* what;
      std::function<void()> change;
      int frames = 1;  // until the layout shows the change
    };
    std::vector<Step> steps = {
        {"a child added",
         [&] {
           GroupSetup::Kid k;
           k.name = "k5";
           k.min = {12, 14};
           k.preferred = {44, 33};
           setup.kids.push_back(k);
           AddKid(live, k);
         }},
        {"a child resized",
         [&] {
           kid("k1").preferred = {61, 47.25f};
           element("k1")->setPreferredWidth(61);
           element("k1")->setPreferredHeight(47.25f);
         }},
        {"a child deactivated",
         [&] {
           kid("k2").active = false;
           Kid(live, "k2")->gameObject()->SetActive(false);
         }},
        {"children reordered",
         [&] {
           std::swap(setup.kids[0], setup.kids[4]);
           Kid(live, "k4")->SetSiblingIndex(0);
           Kid(live, "k0")->SetSiblingIndex(4);
         }},
        {"a child ignored",
         [&] {
           kid("k3").ignored = true;
           element("k3")->setIgnoreLayout(true);
         }},
        {"a child's element destroyed at once (its own size counts)",
         [&] {
           kid("k5").element = false;
           GameObject::DestroyImmediate(element("k5"));
         }},
        {"an element added to a child without one",
         [&] {
           GroupSetup::Kid& k = kid("k5");
           k.element = true;
           k.min = {5, 6};
           k.preferred = {70, 20};
           k.flexible = {1, 2};
           SetElement(Kid(live, "k5")->gameObject()->AddComponent<LayoutElement>(), k);
         }},
        {"a child destroyed at the end of the frame",
         [&] {
           std::string name = "k1";
           setup.kids.erase(std::find_if(setup.kids.begin(), setup.kids.end(), [&](auto& k) { return k.name == name; }));
           GameObject::Destroy(Kid(live, name)->gameObject());
         },
         2},  // gone after the frame's layout pass: the next frame's pass lays out the rest
        {"a child's element disabled",
         [&] {
           kid("k0").element = false;
           element("k0")->setEnabled(false);
         }},
        {"padding and spacing",
         [&] {
           setup.padding = RectOffset(9, 2, 13, 1);
           setup.spacing = 6.5f;
           Configure(g, setup);
         }},
        {"alignment and force-expand",
         [&] {
           setup.alignment = TextAnchor::LowerRight;
           setup.expandWidth = setup.expandHeight = true;
           Configure(g, setup);
         }},
        {"sizes not controlled",
         [&] {
           setup.controlWidth = false;
           setup.alignment = TextAnchor::MiddleCenter;
           Configure(g, setup);
           // An uncontrolled width is the child's own: give the live children theirs back.
           for (const auto& k : setup.kids) Kid(live, k.name)->setSizeDelta(k.size);
         }},
        {"an uncontrolled child's own size",
         [&] {
           kid("k4").size = {35, 12};
           Kid(live, "k4")->setSizeDelta({35, 12});
           // (a rect's own size marks no layout: whoever changes it marks it)
           LayoutRebuilder::MarkLayoutForRebuild(Kid(live, "k4"));
         }},
        {"reversed, both sizes controlled again",
         [&] {
           setup.reverse = true;
           setup.controlWidth = true;
           setup.expandWidth = false;
           Configure(g, setup);
         }},
        {"the deactivated child back",
         [&] {
           kid("k2").active = true;
           Kid(live, "k2")->gameObject()->SetActive(true);
         }},
    };
    for (const Step& st : steps) {
      st.change();
      for (int f = 0; f < st.frames; ++f) Engine::Step(0.016f);
      ExpectSameAsFresh(live, setup, st.what);
      // A frame without changes leaves every child where it is.
      Engine::Step(0.016f);
      ExpectSameAsFresh(live, setup, std::string(st.what) + ", a frame later");
    }
    GameObject::DestroyImmediate(live->gameObject());
  }
}

// Widens a rect the first time its own rect changes once armed.
class WidenOnChange : public UIBehaviour {
 public:
  RectTransform* target = nullptr;
  float width = 0;
  void OnRectTransformDimensionsChange() override {
    if (!target) return;
    RectTransform* t = target;
    target = nullptr;
    t->setSizeDelta({width, t->sizeDelta().y});
  }
};

// Placing a child tells its components, and one of them may resize the group: the children
// placed after it are aligned in the group's new size.
TEST_F(LayoutTest, ChildrenPlacedAfterTheGroupWasResizedAlignInItsNewSize) {
  RectTransform* panel = Panel({200, 300});
  auto* g = panel->gameObject()->AddComponent<VerticalLayoutGroup>();
  g->setChildControlWidth(false);
  g->setChildForceExpandWidth(false);
  RectTransform* a = Rect("a", panel, {40, 20});
  RectTransform* b = Rect("b", panel, {60, 20});
  auto* widen = a->gameObject()->AddComponent<WidenOnChange>();
  Engine::Step(0.016f);
  EXPECT_NEAR(BoxIn(b).left, 0, 1e-3);

  widen->target = panel;
  widen->width = 300;
  g->setChildAlignment(TextAnchor::UpperCenter);
  Engine::Step(0.016f);
  EXPECT_FLOAT_EQ(panel->rect().width, 300);
  EXPECT_NEAR(BoxIn(a).left, (200 - 40) / 2.0f, 1e-3);  // placed before the group grew
  EXPECT_NEAR(BoxIn(b).left, (300 - 60) / 2.0f, 1e-3);
}

TEST_F(LayoutTest, GridTable) {
  struct Case {
    const char* name;
    GridLayoutGroup::Corner corner;
    GridLayoutGroup::Axis axis;
    GridLayoutGroup::Constraint constraint;
    int count;
    TextAnchor alignment;
    std::vector<Vector2> cells;  // (left, top) of children 0..4
  };
  // 200 x 200, cells 50 x 40, spacing (10, 5): flexible fits 3 columns and 4 rows
  std::vector<Case> cases = {
      {"rows from upper left", GridLayoutGroup::Corner::UpperLeft, GridLayoutGroup::Axis::Horizontal,
       GridLayoutGroup::Constraint::Flexible, 2, TextAnchor::UpperLeft,
       {{0, 0}, {60, 0}, {120, 0}, {0, 45}, {60, 45}}},
      {"rows from lower right", GridLayoutGroup::Corner::LowerRight, GridLayoutGroup::Axis::Horizontal,
       GridLayoutGroup::Constraint::Flexible, 2, TextAnchor::UpperLeft,
       {{120, 45}, {60, 45}, {0, 45}, {120, 0}, {60, 0}}},
      {"columns from upper left", GridLayoutGroup::Corner::UpperLeft, GridLayoutGroup::Axis::Vertical,
       GridLayoutGroup::Constraint::Flexible, 2, TextAnchor::UpperLeft,
       {{0, 0}, {0, 45}, {0, 90}, {0, 135}, {60, 0}}},
      {"two fixed columns, centred", GridLayoutGroup::Corner::UpperLeft, GridLayoutGroup::Axis::Horizontal,
       GridLayoutGroup::Constraint::FixedColumnCount, 2, TextAnchor::MiddleCenter,
       // block 110 x 130 centred: start (45, 35)
       {{45, 35}, {105, 35}, {45, 80}, {105, 80}, {45, 125}}},
      {"two fixed rows", GridLayoutGroup::Corner::UpperLeft, GridLayoutGroup::Axis::Vertical,
       GridLayoutGroup::Constraint::FixedRowCount, 2, TextAnchor::UpperLeft,
       {{0, 0}, {0, 45}, {60, 0}, {60, 45}, {120, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RectTransform* panel = Panel({200, 200});
    auto* g = panel->gameObject()->AddComponent<GridLayoutGroup>();
    g->setCellSize({50, 40});
    g->setSpacing({10, 5});
    g->setStartCorner(c.corner);
    g->setStartAxis(c.axis);
    g->setConstraint(c.constraint);
    g->setConstraintCount(c.count);
    g->setChildAlignment(c.alignment);
    std::vector<RectTransform*> kids;
    for (int i = 0; i < 5; ++i) {
      std::string name = "c";
      name += std::to_string(i);
      kids.push_back(Rect(name, panel, {7, 7}));
    }
    LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
    for (int i = 0; i < 5; ++i)
      ExpectBox(kids[i], {c.cells[i].x, c.cells[i].y, 50, 40}, "child " + std::to_string(i));
    GameObject::DestroyImmediate(panel->gameObject());
  }
}

TEST_F(LayoutTest, GridPreferredSizes) {
  RectTransform* panel = Panel({200, 200});
  auto* g = panel->gameObject()->AddComponent<GridLayoutGroup>();
  g->setCellSize({50, 40});
  g->setSpacing({10, 5});
  g->setPadding(RectOffset(1, 2, 3, 4));
  for (int i = 0; i < 5; ++i) Rect("c", panel);
  LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
  // ceil(sqrt(5)) = 3 columns preferred, 1 column min; rows at width 200: 3 columns -> 2 rows
  EXPECT_FLOAT_EQ(g->preferredWidth(), 3 + 3 * 60 - 10);
  EXPECT_FLOAT_EQ(g->minWidth(), 3 + 60 - 10);
  EXPECT_FLOAT_EQ(g->preferredHeight(), 7 + 2 * 45 - 5);
  g->setConstraintCount(0);
  EXPECT_EQ(g->constraintCount(), 1);
}

TEST_F(LayoutTest, ContentSizeFitterGrowsToChildrenWhicheverComponentComesFirst) {
  for (bool fitterFirst : {true, false}) {
    SCOPED_TRACE(fitterFirst ? "fitter first" : "group first");
    RectTransform* content = Panel({100, 10});
    content->setPivot({0.5f, 1});
    ContentSizeFitter* fitter = nullptr;
    if (fitterFirst) fitter = content->gameObject()->AddComponent<ContentSizeFitter>();
    auto* g = content->gameObject()->AddComponent<VerticalLayoutGroup>();
    if (!fitterFirst) fitter = content->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->setVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    fitter->setHorizontalFit(ContentSizeFitter::FitMode::MinSize);
    g->setPadding(RectOffset(0, 0, 10, 10));
    g->setSpacing(4);
    g->setChildForceExpandHeight(false);
    RectTransform* a = Child(content, "a", {30, 20}, {60, 50});
    RectTransform* b = Child(content, "b", {40, 20}, {70, 50});
    Engine::Step(0.016f);
    EXPECT_FLOAT_EQ(content->rect().height, 10 + 50 + 4 + 50 + 10);
    EXPECT_FLOAT_EQ(content->rect().width, 40);
    ExpectBox(a, {0, 10, 40, 50}, "a");
    ExpectBox(b, {0, 64, 40, 50}, "b");

    // A third child grows it in the next layout pass.
    Child(content, "c", {0, 0}, {10, 30});
    Engine::Step(0.016f);
    EXPECT_FLOAT_EQ(content->rect().height, 10 + 50 + 4 + 50 + 4 + 30 + 10);
    GameObject::DestroyImmediate(content->gameObject());
  }
}

TEST_F(LayoutTest, NestedGroupsAndTextSizes) {
  // A vertical group of two rows; each row is a horizontal group of fixed-size children.
  RectTransform* outer = Panel({400, 300});
  auto* v = outer->gameObject()->AddComponent<VerticalLayoutGroup>();
  v->setSpacing(10);
  v->setChildForceExpandWidth(false);
  v->setChildForceExpandHeight(false);
  std::vector<RectTransform*> rows;
  for (int r = 0; r < 2; ++r) {
    RectTransform* row = Rect("row" + std::to_string(r), outer);
    auto* h = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    h->setSpacing(5);
    h->setPadding(RectOffset(2, 2, 1, 1));
    h->setChildForceExpandWidth(false);
    h->setChildForceExpandHeight(false);
    for (int i = 0; i <= r; ++i) Child(row, "cell", {-1, -1}, {30, 20 + 10.0f * r});
    rows.push_back(row);
  }
  auto* label = Rect("label", outer)->gameObject()->AddComponent<Text>();
  label->setText("Hello");
  Engine::Step(0.016f);
  // row 0: one 30 x 20 cell + padding -> 34 x 22; row 1: two 30 x 30 cells -> 69 x 32
  ExpectBox(rows[0], {0, 0, 34, 22}, "row 0");
  ExpectBox(rows[1], {0, 32, 69, 32}, "row 1");
  ExpectBox(dynamic_cast<RectTransform*>(rows[1]->GetChild(1)), {37, 1, 30, 30}, "row 1 cell 1");
  RectTransform* lt = label->rectTransform();
  EXPECT_GT(label->preferredWidth(), 0);
  EXPECT_NEAR(lt->rect().width, label->preferredWidth(), 1e-3);
  EXPECT_NEAR(BoxIn(lt).top, 22 + 10 + 32 + 10, 1e-3);
  EXPECT_FLOAT_EQ(v->preferredHeight(), 22 + 10 + 32 + 10 + label->preferredHeight());

  // A longer text re-lays out the whole chain in the next frame's layout pass.
  float before = lt->rect().width;
  label->setText("Hello, longer world");
  EXPECT_FLOAT_EQ(lt->rect().width, before);
  Engine::Step(0.016f);
  EXPECT_GT(lt->rect().width, before);
  EXPECT_NEAR(lt->rect().width, label->preferredWidth(), 1e-3);
}

TEST_F(LayoutTest, FittedTextRectFollowsItsTextAtOnceWhenForced) {
  RectTransform* rt = Panel({120, 10});
  auto* text = rt->gameObject()->AddComponent<Text>();
  auto* fitter = rt->gameObject()->AddComponent<ContentSizeFitter>();
  fitter->setVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
  text->setText("one");
  Canvas::ForceUpdateCanvases();
  float oneLine = rt->rect().height;
  EXPECT_GT(oneLine, 0);
  EXPECT_FLOAT_EQ(oneLine, text->preferredHeight());
  text->setText("a text long enough to wrap over several lines in a rect this narrow");
  Canvas::ForceUpdateCanvases();
  EXPECT_GT(rt->rect().height, oneLine * 2);
  EXPECT_FLOAT_EQ(rt->rect().height, text->preferredHeight());
  EXPECT_FLOAT_EQ(rt->rect().width, 120);  // unconstrained axis kept
  text->setText("one");
  LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
  EXPECT_FLOAT_EQ(rt->rect().height, oneLine);
}

// The layout pass runs after LateUpdate of the frame that changed something, or at once when forced.
class LateProbe : public MonoBehaviour {
 public:
  RectTransform* watched = nullptr;
  float seenHeight = -1;
  void LateUpdate() override { seenHeight = watched->rect().height; }
};

TEST_F(LayoutTest, LayoutRunsAfterLateUpdateOrWhenForced) {
  RectTransform* panel = Panel({100, 200});
  auto* g = panel->gameObject()->AddComponent<VerticalLayoutGroup>();
  g->setChildForceExpandHeight(false);
  RectTransform* a = Child(panel, "a", {-1, -1}, {10, 40});
  Engine::Step(0.016f);
  EXPECT_FLOAT_EQ(a->rect().height, 40);
  auto* probe = panel->gameObject()->AddComponent<LateProbe>();
  probe->watched = a;
  a->GetComponent<LayoutElement>()->setPreferredHeight(70);
  EXPECT_FLOAT_EQ(a->rect().height, 40);  // only marked
  Engine::Step(0.016f);
  EXPECT_FLOAT_EQ(probe->seenHeight, 40);  // LateUpdate saw the old layout
  EXPECT_FLOAT_EQ(a->rect().height, 70);   // the pass after it applied the new one

  a->GetComponent<LayoutElement>()->setPreferredHeight(90);
  LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
  EXPECT_FLOAT_EQ(a->rect().height, 90);
  a->GetComponent<LayoutElement>()->setPreferredHeight(95);
  Canvas::ForceUpdateCanvases();
  EXPECT_FLOAT_EQ(a->rect().height, 95);
}

// Counts the horizontal input passes that reach its object.
class InputCounter : public MonoBehaviour, public ILayoutElement {
 public:
  void CalculateLayoutInputHorizontal() override { ++passes; }
  int passes = 0;
};

// A rect whose parent has no layout group is its own layout root: marking it queues a rebuild
// only while a layout controller on it is in force (so a rect moved under an inactive parent,
// or one that only reports sizes, costs the layout pass nothing).
TEST_F(LayoutTest, MarkingAnOwnRootQueuesARebuildOnlyWithAControllerInForce) {
  RectTransform* panel = Panel({100, 100});
  auto* counter = panel->gameObject()->AddComponent<InputCounter>();
  Engine::Step(0.016f);
  auto passesAfterMark = [&] {
    counter->passes = 0;
    LayoutRebuilder::MarkLayoutForRebuild(panel);
    Engine::Step(0.016f);
    return counter->passes;
  };
  EXPECT_EQ(passesAfterMark(), 0);  // an element alone
  auto* fitter = panel->gameObject()->AddComponent<ContentSizeFitter>();
  EXPECT_EQ(passesAfterMark(), 1);
  fitter->setEnabled(false);
  EXPECT_EQ(passesAfterMark(), 0);
  fitter->setEnabled(true);
  EXPECT_EQ(passesAfterMark(), 1);

  // Under an inactive parent nothing on the rect is in force.
  RectTransform* pool = Panel({10, 10});
  pool->gameObject()->SetActive(false);
  panel->SetParent(pool, false);
  EXPECT_EQ(passesAfterMark(), 0);
  // Under a group the group is the root, and the rect is reached through it.
  RectTransform* group = Panel({100, 100});
  group->gameObject()->AddComponent<VerticalLayoutGroup>();
  fitter->setEnabled(false);
  panel->SetParent(group, false);
  EXPECT_EQ(passesAfterMark(), 1);
}

// An element is asked for its input whatever elements share its object (an image, a layout
// element and a scroll rect compute none of their own), once per pass, and again after such an
// element was added beside it.
TEST_F(LayoutTest, AnElementBesideOthersIsAskedForItsInput) {
  RectTransform* group = Panel({100, 100});
  group->gameObject()->AddComponent<VerticalLayoutGroup>()->setChildForceExpandHeight(false);
  RectTransform* child = Rect("child", group, {10, 10});
  auto* counter = child->gameObject()->AddComponent<InputCounter>();
  auto passesAfterMark = [&] {
    counter->passes = 0;
    LayoutRebuilder::MarkLayoutForRebuild(child);
    Engine::Step(0.016f);
    return counter->passes;
  };
  EXPECT_EQ(passesAfterMark(), 1);
  child->gameObject()->AddComponent<Image>();
  EXPECT_EQ(passesAfterMark(), 1);
  child->gameObject()->AddComponent<LayoutElement>()->setMinHeight(30);
  EXPECT_EQ(passesAfterMark(), 1);
  EXPECT_FLOAT_EQ(child->rect().height, 30);
}

// A self controller that destroys an object when it lays out, and counts its calls.
class DestroyingController : public MonoBehaviour, public ILayoutSelfController {
 public:
  void SetLayoutHorizontal() override {
    ++calls;
    if (victim) GameObject::DestroyImmediate(victim);
    victim = nullptr;
  }
  void SetLayoutVertical() override { ++calls; }
  GameObject* victim = nullptr;
  int calls = 0;
};

// Rects destroyed by a layout callback during the pass are not walked any further: the pass goes
// on with the rects that live, by index among the children as they are then (the sibling after a
// destroyed one moves into its place and is passed over once, as the engine walks them).
TEST_F(LayoutTest, RectsDestroyedDuringThePassAreLeftOut) {
  RectTransform* root = Panel({100, 100});
  RectTransform* a = Rect("a", root, {10, 10});
  RectTransform* aKid = Rect("aKid", a, {10, 10});
  RectTransform* b = Rect("b", root, {10, 10});
  auto* own = a->gameObject()->AddComponent<DestroyingController>();
  own->victim = a->gameObject();  // destroys its own object (and its child) at once
  auto* kidController = aKid->gameObject()->AddComponent<DestroyingController>();
  auto* other = b->gameObject()->AddComponent<DestroyingController>();
  RectTransform* c = Rect("c", root, {10, 10});
  auto* last = c->gameObject()->AddComponent<DestroyingController>();
  LayoutRebuilder::ForceRebuildLayoutImmediate(root);
  EXPECT_EQ(other->calls, 1);  // passed over in the horizontal pass, reached in the vertical one
  EXPECT_EQ(last->calls, 2);
  EXPECT_EQ(root->childCount(), 2);
  (void)kidController;  // destroyed with its object before it was reached
}

// A self controller that switches an object on when it lays out horizontally.
class SwitchingOnController : public MonoBehaviour, public ILayoutSelfController {
 public:
  void SetLayoutHorizontal() override {
    if (target) target->SetActive(true);
  }
  void SetLayoutVertical() override {}
  GameObject* target = nullptr;
};

// A child switched on by a callback of the pass is walked by the steps after it (its children
// had nothing to call until then).
TEST_F(LayoutTest, AChildSwitchedOnDuringThePassGetsTheStepsAfter) {
  RectTransform* root = Panel({100, 100});
  Rect("a", root, {10, 10});
  RectTransform* b = Rect("b", root, {10, 10});
  auto* counter = b->gameObject()->AddComponent<DestroyingController>();
  b->gameObject()->SetActive(false);
  root->gameObject()->AddComponent<SwitchingOnController>()->target = b->gameObject();
  LayoutRebuilder::ForceRebuildLayoutImmediate(root);
  EXPECT_EQ(counter->calls, 2);  // its horizontal and its vertical step
}

// A group reads a child whose one layout element is a plain LayoutElement as LayoutUtility does:
// for one child along the group's axis (no padding, spacing or expansion) its totals are the
// child's sizes, across the axis too.
TEST_F(LayoutTest, GroupReadsAPlainLayoutElementAsLayoutUtilityDoes) {
  struct Case {
    const char* name;
    float min, preferred, flexible;
    int priority;
    bool enabled;
  };
  const int lowest = std::numeric_limits<int>::min();
  const std::vector<Case> cases = {
      {"unset", -1, -1, -1, 1, true},
      {"min only", 30, -1, -1, 1, true},
      {"preferred below min", 30, 20, 2, 1, true},
      {"zeros", 0, 0, 0, 1, true},
      {"negative zeros", -0.0f, -0.0f, -0.0f, 1, true},
      {"lowest priority", 30, 40, 2, lowest, true},
      {"lowest priority, zeros", 0, 0, 0, lowest, true},
      {"negative priority", 30, 40, 2, -5, true},
      {"disabled", 30, 40, 2, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RectTransform* panel = Panel({200, 300});
    auto* g = panel->gameObject()->AddComponent<VerticalLayoutGroup>();
    g->setChildForceExpandWidth(false);
    g->setChildForceExpandHeight(false);
    RectTransform* child = Rect("child", panel, {10, 10});
    auto* le = child->gameObject()->AddComponent<LayoutElement>();
    le->setMinWidth(c.min);
    le->setMinHeight(c.min);
    le->setPreferredWidth(c.preferred);
    le->setPreferredHeight(c.preferred);
    le->setFlexibleWidth(c.flexible);
    le->setFlexibleHeight(c.flexible);
    le->setLayoutPriority(c.priority);
    le->setEnabled(c.enabled);
    LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
    float min, preferred, flexible;
    LayoutUtility::GetSizes(child, 1, min, preferred, flexible);
    EXPECT_EQ(g->minHeight(), min);
    EXPECT_EQ(g->preferredHeight(), preferred);
    EXPECT_EQ(g->flexibleHeight(), flexible);
    LayoutUtility::GetSizes(child, 0, min, preferred, flexible);
    EXPECT_EQ(g->minWidth(), min);
    EXPECT_EQ(g->preferredWidth(), preferred);
    EXPECT_EQ(g->flexibleWidth(), flexible);
    GameObject::DestroyImmediate(panel->gameObject());
  }
}

// Runs a change when it lays out its rect vertically, or horizontally (a self controller runs
// before the group on the same rect: vertically after the group took its children's heights for
// its totals, horizontally before).
class ChangingController : public MonoBehaviour, public ILayoutSelfController {
 public:
  void SetLayoutHorizontal() override {
    if (horizontal && change) std::exchange(change, nullptr)();
  }
  void SetLayoutVertical() override {
    if (change) std::exchange(change, nullptr)();
  }
  std::function<void()> change;
  bool horizontal = false;
};

// What changes between the group's reading of its children's sizes and its placing of them is
// what the placing sees; what changes between its horizontal and its vertical reading is what
// its vertical totals count.
TEST_F(LayoutTest, SizesChangedAfterTheGroupsTotalsArePlacedAsTheyAreThen) {
  struct Case {
    const char* name;
    std::function<void(LayoutElement*)> change;
    float height;  // the child's height after the pass
  };
  const std::vector<Case> cases = {
      {"min height raised", [](LayoutElement* le) { le->setMinHeight(80); }, 80},
      {"element disabled", [](LayoutElement* le) { le->setEnabled(false); }, 0},
      {"element's object deactivated and activated again",
       [](LayoutElement* le) {
         le->gameObject()->SetActive(false);
         le->setMinHeight(70);
         le->gameObject()->SetActive(true);
       },
       70},
      {"element destroyed", [](LayoutElement* le) { Object::DestroyImmediate(le); }, 0},
  };
  for (const Case& c : cases)
    for (const bool horizontal : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (horizontal ? ", horizontally" : ", vertically"));
      RectTransform* panel = Panel({200, 300});
      auto* g = panel->gameObject()->AddComponent<VerticalLayoutGroup>();
      g->setChildForceExpandHeight(false);
      auto* controller = panel->gameObject()->AddComponent<ChangingController>();
      controller->horizontal = horizontal;
      RectTransform* child = Child(panel, "child", {-1, 50}, {-1, 50});
      LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
      EXPECT_FLOAT_EQ(child->rect().height, 50);
      auto* le = child->GetComponent<LayoutElement>();
      controller->change = [&] { c.change(le); };
      LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
      EXPECT_FLOAT_EQ(child->rect().height, c.height);
      EXPECT_FLOAT_EQ(g->preferredHeight(), horizontal ? c.height : 50);
      GameObject::DestroyImmediate(panel->gameObject());
    }
}

TEST_F(LayoutTest, LayoutUtilityPriorities) {
  RectTransform* rt = Panel({10, 10});
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(rt), 0);
  EXPECT_FLOAT_EQ(LayoutUtility::GetFlexibleWidth(rt), 0);
  auto* text = rt->gameObject()->AddComponent<Text>();
  text->setText("abc");
  float textWidth = text->preferredWidth();
  EXPECT_GT(textWidth, 0);
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(rt), textWidth);
  auto* le = rt->gameObject()->AddComponent<LayoutElement>();
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(rt), textWidth);  // unset values fall through
  le->setPreferredWidth(5);
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(rt), 5);  // priority 1 beats the text's 0
  le->setMinWidth(8);
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(rt), 8);  // never below the minimum
  le->setEnabled(false);
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(rt), textWidth);
}

TEST_F(LayoutTest, TypesAreRegisteredWithFields) {
  RegisterLayoutTypes();
  auto& reg = TypeRegistry::Instance();
  for (const char* name : {"ScrollRect", "HorizontalLayoutGroup", "VerticalLayoutGroup", "GridLayoutGroup",
                           "LayoutElement", "ContentSizeFitter"})
    EXPECT_NE(reg.Find(name), nullptr) << name;
  GameObject* go = GameObject::Create("g");
  go->AddComponent<RectTransform>();
  auto* g = dynamic_cast<VerticalLayoutGroup*>(go->AddComponent("VerticalLayoutGroup"));
  ASSERT_NE(g, nullptr);
  SerializeContext ctx;
  ReadFields(*g, nlohmann::json{{"padding", {1, 2, 3, 4}}, {"spacing", 6}, {"childAlignment", 4},
                                {"childForceExpandHeight", false}, {"reverseArrangement", true}},
             ctx);
  EXPECT_EQ(g->padding(), RectOffset(1, 2, 3, 4));
  EXPECT_FLOAT_EQ(g->spacing(), 6);
  EXPECT_EQ(g->childAlignment(), TextAnchor::MiddleCenter);
  EXPECT_FALSE(g->childForceExpandHeight());
  EXPECT_TRUE(g->reverseArrangement());
  nlohmann::json out = WriteFields(*g, ctx);
  EXPECT_EQ(out["padding"], nlohmann::json({1, 2, 3, 4}));
  EXPECT_THROW(ReadFields(*g, nlohmann::json{{"childAlignment", 12}}, ctx), FieldError);
  EXPECT_THROW(ReadFields(*g, nlohmann::json{{"padding", "wide"}}, ctx), FieldError);
}

}  // namespace
}  // namespace engine::testing
