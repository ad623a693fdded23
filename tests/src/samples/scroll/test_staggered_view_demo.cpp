/*
 * Runs the two staggered demo panels on a grid built in code, where lengths, counts and scroll
 * positions can be compared exactly. MakePanel creates the records, the cell prefab, the grid and
 * the named controls, and only then the panel that ties them together. Tests then press buttons
 * through Press or call the panel directly, and read the result from the grid. The fixture's
 * pointers always refer to the latest panel, so a second one in the same test needs a Restart
 * first.
 */
#include <cmath>
#include <string>

#include "host/engine/math/random.h"
#include "host/engine/ui/selectable.h"
#include "host/engine/ui/ui_types.h"
#include "src/samples/scroll/demo_data_source.h"
#include "src/samples/scroll/demo_items.h"
#include "src/samples/scroll/names.h"
#include "src/samples/scroll/staggered_view_demo.h"
#include "tests/src/ui/scroll/staggered_fixture.h"

namespace shell::testing {
namespace {

// A staggered grid of the panel's direction big enough for its lanes, 250 demo records, the
// control panel's buttons and inputs by their names, and the panel.
class StaggeredDemoTest : public StaggeredTest {
 protected:
  template <class Panel>
  Panel* MakePanel(bool vertical, int records = 250) {
    engine::RegisterUiTypes();
    // A fixed seed makes anything drawn at random the same on every run.
    engine::Random::InitState(11);
    source = engine::GameObject::Create("Data")->AddComponent<DemoDataSource>();
    source->SetTotalCount(records);
    const std::string prefab(vertical ? demo_names::kSecondRowPrefab : demo_names::kRowPrefab);
    engine::GameObject* cell = Cell(prefab, vertical);
    cell->AddComponent<DemoItem14>();
    MakeGrid(vertical ? ListArrangement::TopToBottom : ListArrangement::LeftToRight, {Entry(cell)});
    gridRect->setSizeDelta(vertical ? engine::Vector2(700, 450) : engine::Vector2(650, 480));
    gridRect->setAnchoredPosition({20, 20});
    // The panel is handed nothing but its View, so the controls must exist under these names
    // before it starts looking for them.
    for (auto name : {demo_names::kJumpButton, demo_names::kAddButton, demo_names::kSetCountButton, demo_names::kBackButton})
      buttons[std::string(name)] = engine::GameObject::Create(std::string(name))->AddComponent<engine::Button>();
    for (auto name : {demo_names::kJumpInput, demo_names::kAddInput, demo_names::kCountInput})
      inputs[std::string(name)] = engine::GameObject::Create(std::string(name))->AddComponent<engine::InputField>();
    auto* panel = engine::GameObject::Create("Panel")->AddComponent<Panel>();
    // Set after the component is added but before the first frame, so a panel may use its View
    // from its first frame on and not earlier.
    panel->View = grid;
    demo = panel;
    Step(3);
    return panel;
  }

  void Press(std::string_view button, std::string_view input, std::string_view text) {
    inputs[std::string(input)]->setText(text);
    buttons[std::string(button)]->onClick().Invoke();
    Step(2);
  }

  float LengthOf(StaggeredGridItem* item) const {
    engine::Vector2 size = item->RectTransform()->rect().size();
    // The length runs along the scroll direction; the other side is the lane's fixed width.
    return grid->IsVertical() ? size.y : size.x;
  }

  DemoDataSource* source = nullptr;
  StaggeredViewDemo* demo = nullptr;
  std::map<std::string, engine::Button*> buttons;
  std::map<std::string, engine::InputField*> inputs;
};

TEST_F(StaggeredDemoTest, LengthsRepeatEveryHundredInStepsOfTenWithinTheRange) {
  struct Case {
    bool vertical;
    int lanes;
    float width, base;
  };
  // The lanes fit the sizes given in MakePanel: 2 * 219 plus 20 of padding is 458 of 480, and 3 *
  // 217 plus 20 is 671 of 700. The rest is left for the gaps.
  for (const Case& c : {Case{false, 2, 219, 390}, Case{true, 3, 217, 300}}) {
    SCOPED_TRACE(c.vertical ? "second panel" : "first panel");
    Restart();
    StaggeredViewDemo* panel = c.vertical ? static_cast<StaggeredViewDemo*>(MakePanel<StaggeredViewDemo02>(true))
                                          : MakePanel<StaggeredViewDemo01>(false);
    ASSERT_TRUE(grid->IsInitialized());
    EXPECT_EQ(grid->IsVertical(), c.vertical);
    EXPECT_EQ(grid->ItemCount(), source->Count());
    ASSERT_NE(grid->LayoutParams(), nullptr);
    EXPECT_EQ(grid->ColumnCount(), c.lanes);
    EXPECT_EQ(grid->LayoutParams()->ItemCrossSize, c.width);
    EXPECT_EQ(grid->LayoutParams()->PaddingStart, 10);
    EXPECT_EQ(grid->LayoutParams()->PaddingEnd, 10);
    bool varied = false;
    // i + 100 goes up to 249, the last of the 250 records, and i itself passes 100, so the repeat
    // is also seen from the second hundred.
    for (int i = 0; i < 150; ++i) {
      const float length = panel->ItemLength(i);
      EXPECT_EQ(length, panel->ItemLength(i + 100)) << i;
      EXPECT_EQ(std::fmod(length, 10.0f), 0.0f) << i;
      EXPECT_GE(length, c.base) << i;
      // Twenty lengths are possible, the base plus 0 to 19 steps of ten: 300 to 490 for the second
      // panel.
      EXPECT_LE(length, c.base + 190) << i;
      varied |= length != panel->ItemLength(0);
    }
    // One constant length would satisfy all the checks in the loop, so at least one has to differ
    // from item 0.
    EXPECT_TRUE(varied);
    // The shown items carry their lengths; item 100 is as long as item 0 once it is shown.
    ASSERT_GT(ShownCount(), 0);
    for (const auto& lane : grid->ColumnGroups())
      for (const auto& item : lane->ShownItems()) EXPECT_EQ(LengthOf(item.get()), panel->ItemLength(item->ItemIndex));
    StaggeredGridItem* first = grid->GetShownItemByIndex(0);
    ASSERT_NE(first, nullptr);
    // Kept as a number, because the object may be reused for another index once item 0 has
    // scrolled out of view.
    const float length0 = LengthOf(first);
    // Scrolled on until item 100 is placed and shown.
    for (int i = 0; i < 200 && !grid->GetShownItemByIndex(100); ++i) {
      // Item 100 has no start before it is placed, so the view moves on by 200 until then and
      // afterwards goes straight to it. The 200 rounds could cover 40000, while about 100 items of
      // at most 580 in two lanes take roughly 29000.
      SetScrolled(grid->AssignedItemCount() > 100 ? grid->GetItemStart(100) : Scrolled() + 200);
      Step(2);
    }
    StaggeredGridItem* hundredth = grid->GetShownItemByIndex(100);
    ASSERT_NE(hundredth, nullptr);
    EXPECT_EQ(LengthOf(hundredth), length0);
    ExpectEachStaggeredObjectOnce(*grid);
    ExpectLanesCoverViewport();
    EXPECT_TRUE(errors.empty()) << errors.front();
  }
}

TEST_F(StaggeredDemoTest, ControlPanelKeepsTheCountWithinTheRecords) {
  MakePanel<StaggeredViewDemo02>(true);
  using namespace demo_names;
  // A jump goes to a placed item (the grid places items in order as they come near the view).
  const int last = grid->AssignedItemCount() - 1;
  // If the last placed item began at 0, a jump to it would not move the view and the next check
  // could not tell a jump from none.
  ASSERT_GT(grid->GetItemStart(last), 0);
  Press(kJumpButton, kJumpInput, std::to_string(last));
  EXPECT_GT(Scrolled(), 0);
  Press(kJumpButton, kJumpInput, "-7");
  EXPECT_EQ(Scrolled(), 0);
  EXPECT_NE(grid->GetShownItemByIndex(0), nullptr);
  Press(kJumpButton, kJumpInput, "abc");
  EXPECT_EQ(Scrolled(), 0);

  struct Case {
    std::string_view button, input, text;
    int count;
  };
  const int all = source->Count();
  // The cases share one grid and each starts from the count the one before left, so their order
  // matters. 1 - 2 is refused, 1 + 9 gives 10, 251 is over the 250 records and leaves 10, 250 + 1
  // is refused, 250 - 3 gives 247, and from 0 a -1 is refused while 5 gives 5.
  const Case cases[] = {
      {kSetCountButton, kCountInput, "1", 1},       {kAddButton, kAddInput, "-2", 1},
      {kAddButton, kAddInput, "x", 1},             {kAddButton, kAddInput, "9", 10},
      {kSetCountButton, kCountInput, "-1", 10},     {kSetCountButton, kCountInput, "251", 10},
      {kSetCountButton, kCountInput, "250", all},   {kAddButton, kAddInput, "1", all},
      {kAddButton, kAddInput, "-3", all - 3},      {kSetCountButton, kCountInput, "0", 0},
      {kAddButton, kAddInput, "-1", 0},            {kAddButton, kAddInput, "5", 5},
  };
  for (const Case& c : cases) {
    Press(c.button, c.input, c.text);
    EXPECT_EQ(grid->ItemCount(), c.count) << c.button << " " << c.text;
    // Checked after every change, since both shrinking and growing move objects between the lanes
    // and the pools.
    ExpectEachStaggeredObjectOnce(*grid, std::string(c.button) + " " + std::string(c.text));
  }
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(StaggeredDemoTest, IndexesWithoutARecordGetNoItem) {
  MakePanel<StaggeredViewDemo01>(false, 30);
  // The callback is called directly with the nearest indexes outside the valid 0 to 29. Null is a
  // normal answer there and must not log an error.
  EXPECT_EQ(demo->OnGetItemByIndex(grid, -1), nullptr);
  EXPECT_EQ(demo->OnGetItemByIndex(grid, 30), nullptr);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace shell::testing
