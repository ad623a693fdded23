// The control-panel lists with single-star cells and star rows: rows show their records, the
// jump, add and set-count controls keep to the record count, and the snapping variant lands two
// items early and fades its rows by their snap distance.

#include <cmath>

#include "host/engine/ui/canvas.h"
#include "src/samples/scroll/demo_items.h"
#include "src/samples/scroll/list_view_control_demos.h"
#include "src/samples/scroll/names.h"
#include "tests/src/samples/scroll/template_panel_fixture.h"

namespace shell::testing {
namespace {

namespace n = demo_names;

class ControlListTest : public DemoPanelTest {
 public:
  // A row template of 70 with the item script T (and a faded content object), the controls, and
  // the panel P started.
  template <class P, class T>
  P* Build(bool snapping = false) {
    engine::RectTransform* row = RowTemplate(std::string(n::kRowPrefab), 70);
    auto* script = row->gameObject()->AddComponent<T>();
    script->NameText = Child<engine::Text>("Name", row);
    engine::GameObject* contentObject = ChildObject("Content", row);
    contentObject->AddComponent<engine::CanvasGroup>();
    script->Content = contentObject;
    MakeView(ListArrangement::TopToBottom, {Entry(row->gameObject())});
    view->SnapEnabled = snapping;
    // Items snap with their top to the viewport's top.
    view->ViewportSnapPivot = {0, 1};
    view->ItemSnapPivot = {0, 1};
    jumpButton = MakeButton(n::kJumpButton);
    addButton = MakeButton(n::kAddButton);
    countButton = MakeButton(n::kSetCountButton);
    jumpInput = MakeInput(n::kJumpInput);
    addInput = MakeInput(n::kAddInput);
    countInput = MakeInput(n::kCountInput);
    auto* panel = engine::GameObject::Create("Panel")->AddComponent<P>();
    panel->List = view;
    Step(3);
    return panel;
  }
  template <class T>
  std::string NameOf(int index) {
    RecycledListItem* item = view->FindVisibleItem(index);
    return item ? item->GetComponent<T>()->NameText->text() : "(not shown)";
  }
  // The item at the top of the viewport.
  int AtTop() {
    for (const auto& ref : view->VisibleItems())
      if (std::abs(OffsetInView(ref.get())) < 0.01f) return ref->ItemIndex;
    return -1;
  }

  engine::Button *jumpButton = nullptr, *addButton = nullptr, *countButton = nullptr;
  engine::InputField *jumpInput = nullptr, *addInput = nullptr, *countInput = nullptr;
};

TEST_F(ControlListTest, RowsShowTheirRecordsInTheirItemScript) {
  Build<ListViewDemo18, DemoItem14>();
  EXPECT_EQ(view->ItemCount(), 10000);
  EXPECT_EQ(NameOf<DemoItem14>(0), "Item0");
  EXPECT_EQ(NameOf<DemoItem14>(3), "Item3");
  ExpectEveryObjectOnce(*view);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(ControlListTest, PlainJumpAddAndSetCount) {
  Build<ListViewDemo20, DemoItem11>();
  EXPECT_EQ(NameOf<DemoItem11>(1), "Item1");
  // Jumps: the item to the start; beyond the list the last item; negative or not a number: no move.
  Type(jumpInput, "20000");
  Click(jumpButton);
  Step(3);
  EXPECT_NE(view->FindVisibleItem(9999), nullptr);
  Type(jumpInput, "40");
  Click(jumpButton);
  Step(3);
  EXPECT_EQ(AtTop(), 40);
  for (const char* input : {"-3", "", "x12"}) {
    Type(jumpInput, input);
    Click(jumpButton);
    Step(2);
    EXPECT_EQ(AtTop(), 40) << input;
  }

  // Counts: a table of (action, input, count before, count after).
  struct Case {
    bool add;
    const char* input;
    int before, after;
  };
  const Case cases[] = {
      {true, "-5", 3, 3},         {true, "5", 9998, 9998}, {true, "2", 9998, 10000}, {true, "-2", 10, 8},
      {true, "many", 10, 10},     {false, "10000", 5, 10000}, {false, "10001", 5, 5}, {false, "-1", 5, 5},
      {false, "0", 5, 0},
  };
  for (const Case& c : cases) {
    view->SetItemCount(c.before, false);
    Type(c.add ? addInput : countInput, c.input);
    Click(c.add ? addButton : countButton);
    EXPECT_EQ(view->ItemCount(), c.after) << (c.add ? "add " : "set ") << c.input << " on " << c.before;
  }
  Step(3);
  ExpectEveryObjectOnce(*view);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(ControlListTest, SnappingListJumpsTwoEarlyAndFadesRowsBySnapDistance) {
  for (const auto& [d, v] : std::vector<std::pair<float, float>>{
           {0, 1}, {210, 0.7f}, {-210, 0.7f}, {420, 0.4f}, {-420, 0.4f}, {5000, 0.4f}})
    EXPECT_NEAR(ListViewDemo24::EffectFactor(d), v, 1e-5) << d;

  Build<ListViewDemo24, DemoItem11>(true);
  Type(jumpInput, "10");
  Click(jumpButton);
  // The snap is complete within the click.
  EXPECT_EQ(view->SnapInfo.Status, ListSnapStatus::Finished);
  EXPECT_EQ(view->NearestItemIndex, 8);
  Step(2);
  EXPECT_EQ(view->NearestItemIndex, 8);
  EXPECT_EQ(AtTop(), 8);
  for (const char* input : {"1", "0"}) {
    Type(jumpInput, input);
    Click(jumpButton);
    Step(2);
    EXPECT_EQ(view->NearestItemIndex, 0) << input;
  }
  // Every shown row: alpha and scale from its own snap distance.
  ASSERT_GT(view->VisibleItemCount(), 2);
  for (const auto& ref : view->VisibleItems()) {
    RecycledListItem* item = ref.get();
    engine::GameObject* c = item->GetComponent<DemoItem11>()->Content.get();
    const float v = ListViewDemo24::EffectFactor(item->SnapDistance);
    EXPECT_FLOAT_EQ(c->GetComponent<engine::CanvasGroup>()->alpha(), v) << item->ItemIndex;
    EXPECT_FLOAT_EQ(c->transform()->localScale().x, v);
    EXPECT_FLOAT_EQ(c->transform()->localScale().z, 1);
  }
  EXPECT_FLOAT_EQ(view->FindVisibleItem(0)->GetComponent<DemoItem11>()->Content->GetComponent<engine::CanvasGroup>()->alpha(), 1);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace shell::testing
