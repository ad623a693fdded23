// The pull-to-refresh grid: cells per row from the viewport's width, the header and footer tip
// machines driven by the list's drag hooks at set content positions (and once by injected
// touches), the answers of the data source, and the jump.

#include <climits>

#include "src/samples/scroll/demo_items.h"
#include "src/samples/scroll/list_view_demo17.h"
#include "src/samples/scroll/names.h"
#include "tests/src/samples/scroll/template_panel_fixture.h"

namespace shell::testing {
namespace {

namespace n = demo_names;

class GridRefreshTest : public DemoPanelTest {
 public:
  // The list `width` wide and 400 high, the three templates, the panel started and the viewport
  // filled. Cells are 200 x 100; rows 100 high.
  void Build(float width, int cells = 1) {
    header = Template(std::string(n::kGridHeaderPrefab));
    headerTip = header->gameObject()->AddComponent<DemoItem08>();
    headerTip->IdleHint = ChildObject("Idle", header);
    headerTip->TipRoot = ChildObject("TipRoot", header);
    headerTip->TipText = Child<engine::Text>("TipText", header);
    headerTip->Arrow = ChildObject("Arrow", header);
    headerTip->Spinner = ChildObject("Spinner", header);
    rowTemplate = Part(std::string(n::kGridRowPrefab), nullptr, {0, 100});
    rowTemplate->setAnchorMin({0, 0.5f});
    rowTemplate->setAnchorMax({1, 0.5f});
    rowScript = rowTemplate->gameObject()->AddComponent<DemoItem15>();
    for (int i = 0; i < cells; ++i) {
      auto* rt = Part("Cell" + std::to_string(i), rowTemplate, {200, 100});
      auto* cell = rt->gameObject()->AddComponent<DemoItem14>();
      rt->setAnchorMin({0, 0.5f});
      rt->setAnchorMax({0, 0.5f});
      rt->setPivot({0, 0.5f});
      cell->NameText = Part("Name", rt, {100, 20})->gameObject()->AddComponent<engine::Text>();
      rowScript->Cells.push_back(cell);
    }
    footer = Template(std::string(n::kGridFooterPrefab));
    footerTip = footer->gameObject()->AddComponent<DemoLoadTipRow>();
    footerTip->Root = ChildObject("Root", footer);
    footerTip->TipText = Child<engine::Text>("TipText", footer);
    footerTip->Arrow = ChildObject("Arrow", footer);
    footerTip->Spinner = ChildObject("Spinner", footer);

    MakeView(ListArrangement::TopToBottom,
             {Entry(header->gameObject()), Entry(rowTemplate->gameObject()), Entry(footer->gameObject())});
    auto* listRect = view->GetComponent<engine::RectTransform>();
    listRect->setAnchoredPosition({50, 100});
    listRect->setSizeDelta({width, 400});
    jumpButton = MakeButton(n::kJumpButton);
    jumpInput = MakeInput(n::kJumpInput);
    panel = engine::GameObject::Create("Panel")->AddComponent<ListViewDemo17>();
    panel->List = view;
    Step(3);
  }
  // A part of the row template: a scene object under the canvas, or with assetRow a template.
  engine::RectTransform* Part(const std::string& name, engine::Transform* parent, engine::Vector2 size) {
    if (!assetRow) return parent ? Rect(name, parent, size) : RowTemplate(name, size.y);
    engine::GameObject* go = engine::GameObject::CreateTemplate(name);
    auto* rt = go->AddComponent<engine::RectTransform>();
    if (parent) rt->SetParent(parent, false);
    rt->setSizeDelta(size);
    return rt;
  }
  engine::RectTransform* Template(const std::string& name) {
    engine::RectTransform* rt = RowTemplate(name, 40);
    return rt;
  }

  DemoItem08* HeaderTip() {
    RecycledListItem* item = view->FindVisibleItem(0);
    return item ? item->GetComponent<DemoItem08>() : nullptr;
  }
  float HeaderHeight() { return view->FindVisibleItem(0)->RectTransform()->rect().height; }
  // A drag step with the content at y, as the list reports it.
  void DragAt(float y) {
    SetContentY(y);
    panel->OnDrag();
  }
  // Scrolls to the end and pulls the last row's bottom `by` above the viewport's bottom.
  void PullEnd(float by) {
    view->ScrollToItem(view->ItemCount() - 1, 0);
    Step(3);
    RecycledListItem* last = view->FindVisibleItem(panel->RowCount());
    ASSERT_NE(last, nullptr);
    float bottom = view->ItemCornerInViewport(last, 0).y + view->ViewLength();
    SetContentY(ContentY() + by - bottom);
    panel->OnDrag();
  }
  std::vector<bool> CellsShown(RecycledListItem* row) {
    std::vector<bool> out;
    for (auto& c : row->GetComponent<DemoItem15>()->Cells) out.push_back(c->gameObject()->activeSelf());
    return out;
  }

  engine::RectTransform *header = nullptr, *rowTemplate = nullptr, *footer = nullptr;
  DemoItem08* headerTip = nullptr;
  DemoLoadTipRow* footerTip = nullptr;
  DemoItem15* rowScript = nullptr;
  engine::Button* jumpButton = nullptr;
  engine::InputField* jumpInput = nullptr;
  ListViewDemo17* panel = nullptr;
  bool assetRow = false;
};

TEST_F(GridRefreshTest, CellsPerRowFollowTheViewportWidth) {
  Build(700);
  EXPECT_EQ(panel->ItemsPerRow, 3);
  EXPECT_EQ(view->ItemCount(), 3336);
  ASSERT_EQ(rowScript->Cells.size(), 3u);
  const float xs[] = {25, 250, 475};
  for (int i = 0; i < 3; ++i)
    EXPECT_FLOAT_EQ(rowScript->Cells[static_cast<size_t>(i)]->GetComponent<engine::RectTransform>()->anchoredPosition().x,
                    xs[i]);
  EXPECT_FLOAT_EQ(rowTemplate->rect().width, 700);
  // Rows made after the change carry three cells with records 3a-3 .. 3a-1.
  RecycledListItem* row = view->FindVisibleItem(2);
  ASSERT_NE(row, nullptr);
  auto* script = row->GetComponent<DemoItem15>();
  ASSERT_EQ(script->Cells.size(), 3u);
  EXPECT_EQ(script->Cells[0]->NameText->text(), "Item3");
  EXPECT_EQ(script->Cells[2]->NameText->text(), "Item5");
  // The last row holds record 9999 and two hidden cells.
  view->ScrollToItem(3335, 0);
  Step(3);
  RecycledListItem* last = view->FindVisibleItem(3334);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(CellsShown(last), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(last->GetComponent<DemoItem15>()->Cells[0]->NameText->text(), "Item9999");
  ExpectEveryObjectOnce(*view);

  // Narrower than one cell: one per row, no gap; the extra cells are gone from the template.
  view->GetComponent<engine::RectTransform>()->setSizeDelta({150, 400});
  panel->OnViewResized();
  Step(3);
  EXPECT_EQ(panel->ItemsPerRow, 1);
  ASSERT_EQ(rowScript->Cells.size(), 1u);
  EXPECT_EQ(rowTemplate->childCount(), 1);
  EXPECT_FLOAT_EQ(rowScript->Cells[0]->GetComponent<engine::RectTransform>()->anchoredPosition().x, 0);
  EXPECT_EQ(view->ItemCount(), 10002);
  for (const auto& ref : view->VisibleItems())
    if (auto* r = ref->GetComponent<DemoItem15>()) {
      EXPECT_EQ(r->Cells.size(), 1u);
    }
  ExpectEveryObjectOnce(*view);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(GridRefreshTest, PullDownRefreshesAndTheHeaderClosesAfterTheRefreshedTime) {
  Build(700);
  DragAt(-60);
  EXPECT_EQ(panel->HeaderState, 1);
  EXPECT_TRUE(HeaderTip()->IdleHint->activeSelf());
  EXPECT_FALSE(HeaderTip()->TipRoot->activeSelf());
  EXPECT_FLOAT_EQ(HeaderHeight(), 0);
  // Releasing at 60 changes nothing.
  panel->OnEndDrag();
  EXPECT_EQ(panel->HeaderState, 1);
  EXPECT_FALSE(source->RefreshPending());

  DragAt(-120);
  EXPECT_EQ(panel->HeaderState, 2);
  EXPECT_EQ(HeaderTip()->TipText->text(), n::kHeaderReleaseText);
  EXPECT_TRUE(HeaderTip()->Arrow->activeSelf());
  EXPECT_FLOAT_EQ(HeaderHeight(), 100);
  EXPECT_FLOAT_EQ(view->FindVisibleItem(0)->RectTransform()->anchoredPosition().y, 100);
  // Back below the header height, then past it again.
  DragAt(-80);
  EXPECT_EQ(panel->HeaderState, 1);
  DragAt(-120);
  EXPECT_EQ(panel->HeaderState, 2);

  panel->OnEndDrag();
  EXPECT_EQ(panel->HeaderState, 3);
  EXPECT_TRUE(source->RefreshPending());
  EXPECT_EQ(HeaderTip()->TipText->text(), n::kTipLoadingText);
  EXPECT_TRUE(HeaderTip()->Spinner->activeSelf());
  EXPECT_FALSE(HeaderTip()->Arrow->activeSelf());
  // Drags are ignored while refreshing.
  DragAt(0);
  EXPECT_EQ(panel->HeaderState, 3);

  Step(65);  // the source answers after one second
  EXPECT_EQ(panel->HeaderState, 4);
  ASSERT_NE(HeaderTip(), nullptr);
  EXPECT_EQ(HeaderTip()->TipText->text(), n::kHeaderDoneText);
  EXPECT_FALSE(HeaderTip()->Spinner->activeSelf());
  EXPECT_FLOAT_EQ(HeaderHeight(), 100);
  Step(30);
  EXPECT_EQ(panel->HeaderState, 4);
  Step(15);
  EXPECT_EQ(panel->HeaderState, 0);
  EXPECT_FLOAT_EQ(HeaderHeight(), 0);
  EXPECT_FALSE(HeaderTip()->TipRoot->activeSelf());
  ExpectEveryObjectOnce(*view);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(GridRefreshTest, PullingByTouchPastTheHeaderStartsARefresh) {
  Build(700);
  // A long slow pull down from the middle of the list (elastic: the content follows less).
  Drag({400, 400}, {0, -400}, 40);
  EXPECT_EQ(panel->HeaderState, 3);
  EXPECT_TRUE(source->RefreshPending());
  Step(120);
  EXPECT_EQ(panel->HeaderState, 0);
  ExpectEveryObjectOnce(*view);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(GridRefreshTest, LoadMoreGrowsTheListOnceTheSourceAnswers) {
  Build(700);
  ASSERT_EQ(view->ItemCount(), 3336);
  PullEnd(60);
  EXPECT_EQ(panel->FooterState, 0);
  PullEnd(120);
  EXPECT_EQ(panel->FooterState, 2);
  RecycledListItem* footerItem = view->FindVisibleItem(3335);
  ASSERT_NE(footerItem, nullptr);
  EXPECT_EQ(footerTip->TipText.get() != nullptr, true);
  auto* tip = footerItem->GetComponent<DemoLoadTipRow>();
  EXPECT_TRUE(tip->Root->activeSelf());
  EXPECT_EQ(tip->TipText->text(), n::kFooterReleaseText);
  EXPECT_FLOAT_EQ(footerItem->RectTransform()->rect().height, 100);
  // Pushed back: idle again; pulled again and released: loading.
  panel->OnDrag();
  SetContentY(ContentY() - 100);
  panel->OnDrag();
  EXPECT_EQ(panel->FooterState, 0);
  PullEnd(120);
  panel->OnEndDrag();
  EXPECT_EQ(panel->FooterState, 3);
  EXPECT_TRUE(source->LoadMorePending());
  EXPECT_EQ(tip->TipText->text(), n::kTipLoadingText);
  EXPECT_TRUE(tip->Spinner->activeSelf());
  Step(65);
  EXPECT_EQ(source->Count(), 10020);
  EXPECT_EQ(panel->FooterState, 0);
  EXPECT_EQ(view->ItemCount(), 3342);
  Step(3);
  ExpectEveryObjectOnce(*view);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(GridRefreshTest, AnAnswerWhileNothingIsShownStillEndsTheRequest) {
  Build(700);
  DragAt(-60);
  DragAt(-120);
  panel->OnEndDrag();
  PullEnd(120);
  panel->OnEndDrag();
  ASSERT_EQ(panel->HeaderState, 3);
  ASSERT_EQ(panel->FooterState, 3);
  // The list shows nothing when the source answers.
  view->SetItemCount(0, false);
  Step(2);
  ASSERT_EQ(view->VisibleItemCount(), 0);
  Step(65);
  EXPECT_EQ(panel->FooterState, 0);
  EXPECT_EQ(view->ItemCount(), 3342);
  Step(60);
  EXPECT_EQ(panel->HeaderState, 0);
  // Both tips answer the next pull.
  view->ScrollToItem(0, 0);
  Step(3);
  DragAt(-60);
  DragAt(-120);
  EXPECT_EQ(panel->HeaderState, 2);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(GridRefreshTest, JumpTargetsTheRowOfTheRecord) {
  struct Case {
    int value, perRow, item;
  };
  for (const Case& c : {Case{0, 3, 1}, Case{-5, 3, 1}, Case{7, 3, 3}, Case{2, 3, 1}, Case{3, 3, 2}, Case{5, 1, 6},
                        Case{INT_MAX, 3, 715827883}, Case{INT_MIN, 3, 1}})
    EXPECT_EQ(ListViewDemo17::JumpTarget(c.value, c.perRow), c.item) << c.value << " / " << c.perRow;

  Build(700);
  Type(jumpInput, "7");
  Click(jumpButton);
  Step(3);
  ASSERT_NE(view->FindVisibleItem(3), nullptr);
  EXPECT_NEAR(OffsetInView(view->FindVisibleItem(3)), 0, 0.01);
  // Not a number: nothing moves.
  float y = ContentY();
  Type(jumpInput, "seven");
  Click(jumpButton);
  Step(2);
  EXPECT_FLOAT_EQ(ContentY(), y);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(GridRefreshTest, SpareTemplateCellsAreRemoved) {
  Build(700, 5);
  EXPECT_EQ(panel->ItemsPerRow, 3);
  EXPECT_EQ(rowScript->Cells.size(), 3u);
  EXPECT_EQ(rowTemplate->childCount(), 3);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(GridRefreshTest, AnAssetRowTemplateKeepsItsCellsAndShowsEveryRecord) {
  // Rows from a prefab asset with two cells: nothing can be parented under an asset, so the rows
  // keep two cells and hold two records each.
  assetRow = true;
  Build(700, 2);
  EXPECT_EQ(panel->ItemsPerRow, 2);
  EXPECT_EQ(rowScript->Cells.size(), 2u);
  EXPECT_EQ(view->ItemCount(), 5002);
  RecycledListItem* row = view->FindVisibleItem(2);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->GetComponent<DemoItem15>()->Cells[0]->NameText->text(), "Item2");
  EXPECT_EQ(row->GetComponent<DemoItem15>()->Cells[1]->NameText->text(), "Item3");
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace shell::testing
