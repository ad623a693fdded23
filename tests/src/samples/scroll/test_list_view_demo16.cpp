// The adaptive grid rows: the fit of cells to the view's width (a table, a first cell of no
// width included), the refitted template and pooled rows at start and after a resize, and the
// jump, add and set-count controls over the rows of a vertical list.

#include <string>
#include <vector>

#include "host/engine/ui/selectable.h"
#include "src/samples/scroll/demo_support.h"
#include "src/samples/scroll/list_view_demo16.h"
#include "src/samples/scroll/names.h"
#include "tests/src/samples/scroll/pull_panel_fixture.h"

namespace shell::testing {
namespace {

// As many whole cells as fit, at least one and at most kMaxCellsPerRow, with the leftover width
// shared equally between the gaps before, between and after them.
TEST(RowFitTest, CellsAndGapsForTheViewWidth) {
  struct Case {
    float view, cell;
    int cells;
    float gap;
  };
  // For 700 and 200, three cells leave 100 over four gaps, so 25 each; for 799 they leave 199, so
  // 49.75. A view narrower than its cell keeps one cell and a gap of 0, not a negative one. A cell
  // width of zero or less counts as 0, giving one cell with 700 / 2 = 350 on either side.
  const Case cases[] = {
      {700, 200, 3, 25}, {150, 200, 1, 0},  {900, 200, 4, 20}, {800, 200, 4, 0},  {799, 200, 3, 49.75f},
      {700, 0, 1, 350},  {700, -5, 1, 350}, {0, 200, 1, 0},    {1e9f, 1e-3f, demo_names::kMaxCellsPerRow, 0},
  };
  for (const Case& c : cases) {
    const ListViewDemo16::RowFit fit = ListViewDemo16::FitRow(c.view, c.cell);
    EXPECT_EQ(fit.Cells, c.cells) << c.view << " / " << c.cell;
    // In the capped case only the cell count is checked; the 0 in its gap column is a filler.
    if (c.cells != demo_names::kMaxCellsPerRow) {
      EXPECT_FLOAT_EQ(fit.Gap, c.gap) << c.view << " / " << c.cell;
    }
  }
}

class AdaptiveRowsTest : public PanelTest {
 public:
  // The template gets a single cell, so further cells seen in a test were added by the panel. The
  // view's width and the panel's fields are set before the first Step, so that the panel's start
  // already works with them.
  void Make(float viewWidth, float cellWidth, int records = 10000) {
    Source(records);
    // The row template is an inactive scene object (the panel changes it, which a prefab asset
    // would not allow).
    engine::RectTransform* rt = Rect(std::string(demo_names::kRowPrefab), nullptr);
    row = rt->gameObject();
    row->SetActive(false);
    // With both anchors on one point the size delta is the row's actual size, not an offset from
    // its parent's.
    rt->setAnchorMin({0, 1});
    rt->setAnchorMax({0, 1});
    rt->setSizeDelta({100, 100});
    auto* script = row->AddComponent<DemoItem15>();
    engine::RectTransform* cell = Rect("Cell", rt, {cellWidth, 100});
    // Anchor and pivot on the left edge make anchoredPosition.x the distance from the row's left
    // side to the cell's, which CellXs can compare with the gaps directly.
    cell->setAnchorMin({0, 0.5f});
    cell->setAnchorMax({0, 0.5f});
    cell->setPivot({0, 0.5f});
    auto* item = cell->gameObject()->AddComponent<DemoItem14>();
    item->NameText = Rect("Name", cell)->gameObject()->AddComponent<engine::Text>();
    script->Cells.push_back(item);
    MakeView(ListArrangement::TopToBottom, {Entry(row)});
    view->GetComponent<engine::RectTransform>()->setSizeDelta({viewWidth, 400});
    handle = view->gameObject()->AddComponent<DemoResizeHandle>();
    panel = engine::GameObject::Create("Panel")->AddComponent<ListViewDemo16>();
    panel->List = view;
    panel->ResizeHandle = handle;
    Step(3);
  }
  // Stands in for a finished drag of the handle by invoking its callback directly. The viewport
  // bounds are refreshed first, because the panel refits its rows to that width in the callback.
  // Needs Make to have started the panel.
  void Resize(float width) {
    view->GetComponent<engine::RectTransform>()->setSizeDelta({width, 400});
    view->RefreshViewportBounds(false);
    handle->EndDragAction();
    Step(2);
  }
  static std::vector<float> CellXs(DemoItem15* r) {
    std::vector<float> out;
    for (auto& c : r->Cells) out.push_back(c->GetComponent<engine::RectTransform>()->anchoredPosition().x);
    return out;
  }
  DemoItem15* RowScript() const { return row->GetComponent<DemoItem15>(); }
  // Null when row r is not shown; Names needs a row that is.
  DemoItem15* Shown(int r) const {
    RecycledListItem* item = view->FindVisibleItem(r);
    return item ? item->GetComponent<DemoItem15>() : nullptr;
  }
  // Each cell of a shown row: its record's name, "-" when hidden.
  std::vector<std::string> Names(int r) const {
    std::vector<std::string> out;
    for (auto& c : Shown(r)->Cells) out.push_back(c->gameObject()->activeSelf() ? c->NameText->text() : "-");
    return out;
  }
  engine::Button* Button(std::string_view name) {
    return engine::GameObject::Create(std::string(name))->AddComponent<engine::Button>();
  }
  engine::InputField* Input(std::string_view name) {
    return engine::GameObject::Create(std::string(name))->AddComponent<engine::InputField>();
  }

  engine::GameObject* row = nullptr;
  DemoResizeHandle* handle = nullptr;
  ListViewDemo16* panel = nullptr;
};

TEST_F(AdaptiveRowsTest, StartFitsTheTemplateToTheView) {
  Make(700, 200);
  EXPECT_EQ(panel->ItemsPerRow, 3);
  // Each cell starts one gap after the previous one ends: 25, then 25 + 200 + 25 = 250, then 475,
  // which leaves 25 on the right.
  EXPECT_EQ(CellXs(RowScript()), (std::vector<float>{25, 250, 475}));
  EXPECT_FLOAT_EQ(row->GetComponent<engine::RectTransform>()->rect().width, 700);
  // 10000 records in threes need 3333 full rows and one more for the last record.
  EXPECT_EQ(view->ItemCount(), 3334);
  ASSERT_NE(Shown(1), nullptr);
  EXPECT_EQ(CellXs(Shown(1)), (std::vector<float>{25, 250, 475}));
  EXPECT_EQ(Names(1), (std::vector<std::string>{"Item3", "Item4", "Item5"}));
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(AdaptiveRowsTest, AFinishedResizeRefitsTheRows) {
  Make(700, 200);
  Resize(900);
  EXPECT_EQ(panel->ItemsPerRow, 4);
  EXPECT_EQ(CellXs(RowScript()), (std::vector<float>{20, 240, 460, 680}));
  EXPECT_EQ(view->ItemCount(), 2500);
  // A resize changes only how items are split into rows, not how many there are.
  EXPECT_EQ(panel->TotalItems, 10000);
  EXPECT_EQ(Names(0), (std::vector<std::string>{"Item0", "Item1", "Item2", "Item3"}));
  Resize(150);
  EXPECT_EQ(panel->ItemsPerRow, 1);
  EXPECT_EQ(CellXs(RowScript()), std::vector<float>{0});
  // Rows already made must be refitted along with the template, or recycled rows would keep the
  // four cells of the wider layout.
  EXPECT_EQ(CellXs(Shown(0)), std::vector<float>{0});
  EXPECT_EQ(view->ItemCount(), 10000);
  EXPECT_EQ(Names(2), std::vector<std::string>{"Item2"});
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(AdaptiveRowsTest, AFirstCellWithoutWidthGivesOneCellARow) {
  Make(700, 0);
  EXPECT_EQ(panel->ItemsPerRow, 1);
  EXPECT_EQ(RowScript()->Cells.size(), 1u);
  EXPECT_EQ(view->ItemCount(), 10000);
  EXPECT_EQ(Names(0), std::vector<std::string>{"Item0"});
}

// The panel reports one error and keeps the asset's single cell, though 700 would fit three. It
// must then also count one item per row, giving 30 rows for 30 records; counting three would leave
// records without a cell.
TEST_F(AdaptiveRowsTest, APrefabAssetTemplateIsLeftAsItIs) {
  Source(30);
  engine::GameObject* asset = ListTest::Template(std::string(demo_names::kRowPrefab), 100);
  auto* script = asset->AddComponent<DemoItem15>();
  engine::RectTransform* cell = Child("Cell", asset->transform(), {200, 100});
  script->Cells.push_back(cell->gameObject()->AddComponent<DemoItem14>());
  MakeView(ListArrangement::TopToBottom, {Entry(asset)});
  view->GetComponent<engine::RectTransform>()->setSizeDelta({700, 400});
  panel = engine::GameObject::Create("Panel")->AddComponent<ListViewDemo16>();
  panel->List = view;
  Step(3);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(script->Cells.size(), 1u);
  EXPECT_EQ(panel->ItemsPerRow, 1);
  EXPECT_EQ(view->ItemCount(), 30);
}

TEST_F(AdaptiveRowsTest, ControlsCountItemsNotRows) {
  // The controls are created before Make because nothing hands them to the panel: it has to find
  // them by name when it starts.
  auto* jump = Button(demo_names::kJumpButton);
  auto* jumpInput = Input(demo_names::kJumpInput);
  auto* add = Button(demo_names::kAddButton);
  auto* addInput = Input(demo_names::kAddInput);
  auto* set = Button(demo_names::kSetCountButton);
  auto* count = Input(demo_names::kCountInput);
  Make(700, 200);
  auto press = [this](engine::Button* b, engine::InputField* in, const std::string& text) {
    in->setText(text);
    b->onClick().Invoke();
    Step(2);
  };
  struct Jump {
    std::string text;
    int row;
  };
  // The row is the item index divided by three: 7 and 8 are in row 2, 9 opens row 3. A negative
  // index goes to row 0, and one past the end to the last item, 9999 / 3 = 3333.
  for (const Jump& j : {Jump{"7", 2}, Jump{"-5", 0}, Jump{"8", 2}, Jump{"9", 3}, Jump{"2147483647", 3333}}) {
    press(jump, jumpInput, j.text);
    RecycledListItem* item = view->FindVisibleItem(j.row);
    ASSERT_NE(item, nullptr) << j.text;
    // The last row has no content below it to scroll up, so it is only required to be visible, not
    // to reach the top.
    if (j.row != 3333) {
      EXPECT_FLOAT_EQ(OffsetInView(item), 0) << j.text;
    }
  }
  press(set, count, "10");
  EXPECT_EQ(view->ItemCount(), 4);
  EXPECT_EQ(Names(3), (std::vector<std::string>{"Item9", "-", "-"}));
  struct Count {
    engine::Button* button;
    engine::InputField* input;
    std::string text;
    int items, rows;
  };
  // The cases run in order, each starting from the count the one before left. Out-of-range
  // requests are clamped to 0 or 10000, not refused. Adding 2147483647 to 5 must give 10000 too,
  // although the plain int sum would overflow.
  const std::vector<Count> counts = {
      {set, count, "20000", 10000, 3334},    {add, addInput, "-20000", 0, 0},   {add, addInput, "5", 5, 2},
      {add, addInput, "2147483647", 10000, 3334}, {set, count, "-3", 0, 0}, {set, count, "nope", 0, 0},
  };
  for (const Count& c : counts) {
    press(c.button, c.input, c.text);
    EXPECT_EQ(panel->TotalItems, c.items) << c.text;
    EXPECT_EQ(view->ItemCount(), c.rows) << c.text;
  }
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace shell::testing
