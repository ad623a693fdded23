#include <string>
#include <vector>

#include "host/engine/core/type_registry.h"
#include "host/engine/ui/content_size_fitter.h"
#include "host/engine/ui/grid_layout_group.h"
#include "host/engine/ui/horizontal_layout_group.h"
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
