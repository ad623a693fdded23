// The control-panel lists on the real list view: the jump, add and set-count controls driven from
// input tables, the snapping list's jump and its fade-and-shrink by snap distance, and the
// expandable rows telling the list their new height.

#include <string>
#include <vector>

#include "host/engine/ui/canvas.h"
#include "src/samples/scroll/demo_control_panel_lists.h"
#include "src/samples/scroll/demo_items.h"
#include "tests/src/samples/scroll/panel_fixture.h"

namespace shell::testing {
namespace {

namespace n = demo_names;

// A row template of the row pool, `length` high, carrying the item script with a name text and a
// content object (with a canvas group) below it.
template <class Script>
engine::GameObject* RowTemplate(float length) {
  engine::GameObject* row = ListTest::Template(std::string(n::kRowPrefab), length);
  auto* script = row->AddComponent<Script>();
  script->NameText = DemoPanelTest::ChildWith<engine::Text>(row, "Name");
  engine::GameObject* content = DemoPanelTest::Child(row, "Content");
  content->AddComponent<engine::CanvasGroup>();
  script->Content = content;
  return row;
}

struct Action {
  std::string_view button;
  char input;  // 'j' jump, 'a' add, 'c' count
  std::string text;
  int count;  // the list's item count afterwards
  int first;  // the item shown at the view's start afterwards (-1: not checked)
};

template <class Panel, class Script>
struct Variant {
  using PanelType = Panel;
  using ScriptType = Script;
};

template <class V>
class ControlPanelTest : public DemoPanelTest {
 protected:
  void Run(const std::vector<Action>& steps) {
    MakeView(ListArrangement::TopToBottom, {Entry(RowTemplate<typename V::ScriptType>(50))});
    panel = AddPanel<typename V::PanelType>();
    ListTest::Step(2);
    ASSERT_EQ(view->ItemCount(), 10000);
    ASSERT_EQ(ShownIndexes().front(), 0);
    for (const Action& s : steps) {
      engine::InputField* in = s.input == 'j' ? jumpInput : s.input == 'a' ? addInput : countInput;
      Press(s.button, in, s.text);
      ListTest::Step(2);
      SCOPED_TRACE(std::string(s.button) + " \"" + s.text + "\"");
      EXPECT_EQ(view->ItemCount(), s.count);
      if (s.first >= 0) {
        RecycledListItem* first = view->FindVisibleItem(s.first);
        ASSERT_NE(first, nullptr);
        EXPECT_NEAR(OffsetInView(first), 0, 0.01);
        EXPECT_EQ(first->GetComponent<typename V::ScriptType>()->NameText->text(), "Item" + std::to_string(s.first));
      }
      ExpectEveryObjectOnce(*view, s.text);
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
  }
  typename V::PanelType* panel = nullptr;
};

using PlainVariants = ::testing::Types<Variant<ListViewDemo01, DemoItem11>, Variant<ListViewDemo02, DemoItem17>,
                                       Variant<ListViewDemo11, DemoItem14>>;
TYPED_TEST_SUITE(ControlPanelTest, PlainVariants);

TYPED_TEST(ControlPanelTest, JumpAddAndSetCountTable) {
  const auto J = n::kJumpButton, A = n::kAddButton, C = n::kSetCountButton;
  this->Run({
      {J, 'j', "7", 10000, 7},
      {J, 'j', "", 10000, 7},
      {J, 'j', "seven", 10000, 7},
      {J, 'j', "-3", 10000, 7},  // only stops the list
      {J, 'j', "20000", 10000, -1},
      {C, 'c', "10001", 10000, -1},
      {C, 'c', "-1", 10000, -1},
      {C, 'c', "x", 10000, -1},
      {C, 'c', "3", 3, -1},
      {A, 'a', "-5", 3, -1},  // would be -2
      {A, 'a', "", 3, -1},
      {A, 'a', "-1", 2, 0},
      {C, 'c', "9998", 9998, -1},
      {A, 'a', "5", 9998, -1},  // 10003 is above the records
      {A, 'a', "2", 10000, -1},
      {C, 'c', "10000", 10000, -1},
      {C, 'c', "0", 0, -1},
      {J, 'j', "4", 0, -1},
      {A, 'a', "4", 4, 0},
  });
  // A jump past the end shows the last item.
  this->Press(n::kJumpButton, this->jumpInput, "20000");
  this->ListTest::Step(2);
  EXPECT_EQ(this->ShownIndexes().back(), 3);
}

TYPED_TEST(ControlPanelTest, JumpPastTheEndShowsTheLastItem) {
  this->Run({{n::kJumpButton, 'j', "20000", 10000, -1}});
  EXPECT_EQ(this->ShownIndexes().back(), 9999);
}

class SnapListTest : public DemoPanelTest {
 protected:
  void Make(float rowLength) {
    MakeView(ListArrangement::TopToBottom, {Entry(RowTemplate<DemoItem14>(rowLength))});
    view->SnapEnabled = true;
    view->ViewportSnapPivot = {0.5f, 1};
    view->ItemSnapPivot = {0.5f, 1};
    panel = AddPanel<ListViewDemo10>();
    ListTest::Step(2);
  }
  RecycledListItem* Shown(int index) const { return view->FindVisibleItem(index); }
  static float Scale(RecycledListItem* item) {
    return item->GetComponent<DemoItem14>()->Content->transform()->localScale().x;
  }
  static float Alpha(RecycledListItem* item) {
    return item->GetComponent<DemoItem14>()->Content->GetComponent<engine::CanvasGroup>()->alpha();
  }
  ListViewDemo10* panel = nullptr;
};

TEST_F(SnapListTest, JumpLandsTwoItemsBeforeAndFinishesTheSnap) {
  Make(50);
  struct Case {
    std::string text;
    int first;
  };
  const Case cases[] = {{"10", 8}, {"1", 0}, {"30", 28}, {"0", 0}, {"2", 0}, {"-4", 0}, {"40", 38}, {"", 38}, {"x", 38}};
  for (const Case& c : cases) {
    jumpInput->setText(c.text);
    Press(n::kJumpButton);
    // Already there within the click: the snap does not move the list afterwards.
    ASSERT_NE(Shown(c.first), nullptr) << c.text;
    EXPECT_NEAR(OffsetInView(Shown(c.first)), 0, 0.01) << c.text;
    ListTest::Step(30);
    ASSERT_NE(Shown(c.first), nullptr) << c.text;
    EXPECT_NEAR(OffsetInView(Shown(c.first)), 0, 0.01) << c.text;
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(SnapListTest, FadeTable) {
  const std::pair<float, float> table[] = {{0, 1},      {210, 0.7f}, {-210, 0.7f}, {350, 0.5f},
                                           {420, 0.4f}, {-420, 0.4f}, {700, 0.4f},  {5000, 0.4f}};
  for (auto [d, v] : table) EXPECT_NEAR(DemoSnapFade(d), v, 1e-5) << d;
}

TEST_F(SnapListTest, RowsFadeAndShrinkByTheirDistanceFromTheSnapPoint) {
  Make(210);
  ASSERT_TRUE(Shown(0) && Shown(1) && Shown(2));
  EXPECT_NEAR(Alpha(Shown(0)), 1, 1e-4);
  EXPECT_NEAR(Scale(Shown(0)), 1, 1e-4);
  EXPECT_NEAR(Alpha(Shown(1)), 0.7f, 1e-4);
  EXPECT_NEAR(Scale(Shown(1)), 0.7f, 1e-4);
  EXPECT_NEAR(Alpha(Shown(2)), 0.4f, 1e-4);
  EXPECT_NEAR(Scale(Shown(2)), 0.4f, 1e-4);
  EXPECT_FLOAT_EQ(Shown(2)->GetComponent<DemoItem14>()->Content->transform()->localScale().z, 1);
  // The other direction: rows above the snap point.
  jumpInput->setText("4");
  Press(n::kJumpButton);
  ListTest::Step(2);
  ASSERT_TRUE(Shown(1) && Shown(2));
  EXPECT_NEAR(Alpha(Shown(2)), 1, 1e-4);
  EXPECT_NEAR(Alpha(Shown(1)), 0.7f, 1e-4);
  EXPECT_NEAR(Scale(Shown(1)), 0.7f, 1e-4);
  if (Shown(0)) {
    EXPECT_NEAR(Alpha(Shown(0)), 0.4f, 1e-4);
  }
  EXPECT_TRUE(errors.empty());
}

class ExpandListTest : public DemoPanelTest {};

TEST_F(ExpandListTest, ExpandTellsTheListAndSurvivesRecycling) {
  engine::GameObject* row = ListTest::Template(std::string(n::kRowPrefab), 143);
  auto* script = row->AddComponent<DemoItem17>();
  script->NameText = ChildWith<engine::Text>(row, "Name");
  script->ExpandButton = ChildWith<engine::Button>(row, "Expand");
  script->ExpandButtonText = ChildWith<engine::Text>(row, "ExpandText");
  script->Detail = Child(row, "Detail");
  MakeView(ListArrangement::TopToBottom, {Entry(row)});
  AddPanel<ListViewDemo02>();
  ListTest::Step(2);
  auto offsetOf = [&](int index) { return OffsetInView(view->FindVisibleItem(index)); };
  ASSERT_NE(view->FindVisibleItem(2), nullptr);
  EXPECT_NEAR(offsetOf(1), 143, 0.01);
  EXPECT_NEAR(offsetOf(2), 286, 0.01);
  view->FindVisibleItem(1)->GetComponent<DemoItem17>()->ExpandButton->onClick().Invoke();
  EXPECT_TRUE(source->GetItemByIndex(1)->IsExpanded);
  // Item 1 is 284 high now and the items below it moved down by the difference at once.
  EXPECT_NEAR(view->FindVisibleItem(1)->ItemSize(), 284, 0.01);
  EXPECT_NEAR(offsetOf(2), 143 + 284, 0.01);
  EXPECT_NEAR(offsetOf(3), 143 + 284 + 143, 0.01);
  ListTest::Step(2);
  EXPECT_NEAR(offsetOf(2), 143 + 284, 0.01);
  // Away and back: the row (likely another pooled object) is still expanded.
  jumpInput->setText("500");
  Press(n::kJumpButton);
  ListTest::Step(2);
  jumpInput->setText("0");
  Press(n::kJumpButton);
  ListTest::Step(2);
  EXPECT_NEAR(view->FindVisibleItem(1)->ItemSize(), 284, 0.01);
  EXPECT_TRUE(view->FindVisibleItem(1)->GetComponent<DemoItem17>()->Detail->activeSelf());
  EXPECT_NEAR(offsetOf(2), 143 + 284, 0.01);
  // Collapsing moves them back.
  view->FindVisibleItem(1)->GetComponent<DemoItem17>()->ExpandButton->onClick().Invoke();
  EXPECT_NEAR(offsetOf(2), 286, 0.01);
  ExpectEveryObjectOnce(*view);
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace shell::testing
