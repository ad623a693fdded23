#include "src/ui/scroll/scroll_item_event_listener.h"
#include "tests/src/samples/scroll/tree_list_fixture.h"

namespace shell::testing {
namespace {

TEST(DemoTreeRulesTest, JumpTargets) {
  DemoGroupEntry open{3, 30, true, 93, 123};
  DemoGroupEntry closed{3, 30, false, 93, 93};
  DemoGroupEntry empty{3, 0, true, 93, 93};
  struct Case {
    const DemoGroupEntry* entry;
    int child, row;
  };
  const Case cases[] = {
      {&open, 0, 93}, {&open, 1, 94}, {&open, 30, 123}, {&open, 99, 123},
      {&closed, 0, 93}, {&closed, 5, 93}, {&closed, 99, 93},
      {&empty, 0, 93}, {&empty, 4, 93},
  };
  for (const Case& c : cases)
    EXPECT_EQ(demo_tree::JumpTargetRow(*c.entry, c.child), c.row)
        << "expanded " << c.entry->Expanded << " children " << c.entry->ChildCount << " child " << c.child;
}

// Rows: group 0's header (40), three children (100 + a gap of 10), group 1's header, one child;
// group 2 collapsed, group 3 without children. The sticky header is 40 high.
TEST(DemoTreeRulesTest, StickyHeaderPlacement) {
  DemoItemList model;
  model.AddGroup(3, true);
  model.AddGroup(1, true);
  model.AddGroup(2, false);
  model.AddGroup(0, true);
  using demo_tree::StickyRow;
  const std::vector<StickyRow> rows = {{40, 0, 0}, {110, 10, 0}, {110, 10, 0}, {110, 10, 0}, {40, 0, 1}, {110, 10, 1}};
  struct Case {
    float firstTop;
    bool visible;
    int group;
    float pushUp;
  };
  const Case cases[] = {
      {0, false, -1, 0},     // at the start of the list
      {-12, false, -1, 0},   // pulled past the start
      {30, true, 0, 0},      // group 0's header straddles the edge, its children below it
      {50, true, 0, 0},      // the first child straddles the edge
      {260, true, 0, 0},     // the second child ends on the edge: the third holds the header
      {340, true, 0, 20},    // 30 of group 0 left below the edge, 10 of it the gap: pushed by 20
      {350, true, 0, 30},    // 20 left, 10 of it the gap
      {369, true, 0, 49},    // 1 left, all of it the gap: the header goes up past its height
      {375, true, 1, 0},     // group 1's header straddles the edge
      {2000, false, -1, 0},  // the shown rows end above the edge
  };
  for (const Case& c : cases) {
    auto at = demo_tree::PlaceStickyHeader(c.firstTop, rows, 40, model);
    EXPECT_EQ(at.Visible, c.visible) << "top " << c.firstTop;
    if (!c.visible) continue;
    EXPECT_EQ(at.Group, c.group) << "top " << c.firstTop;
    EXPECT_FLOAT_EQ(at.PushUp, c.pushUp) << "top " << c.firstTop;
  }
  EXPECT_FALSE(demo_tree::PlaceStickyHeader(10, {}, 40, model).Visible);
  // The rows of the last group run out below the edge: pushed by the part they do not cover.
  EXPECT_FLOAT_EQ(demo_tree::PlaceStickyHeader(495, rows, 40, model).PushUp, 25);
  // Collapsed, childless and unknown groups show no header.
  for (int g : {2, 3, 7}) {
    const std::vector<StickyRow> other = {{40, 0, g}, {110, 10, g}};
    EXPECT_FALSE(demo_tree::PlaceStickyHeader(60, other, 40, model).Visible) << "group " << g;
  }
}

TEST_F(TreeListTest, HeaderClicksKeepThePositionAndToggleRows) {
  MakePanel(false);
  EXPECT_EQ(view->ItemCount(), 620);
  ExpectRowsMatchModel("start");
  ASSERT_NE(Shown(0), nullptr);
  // A click on a shown header collapses its group.
  Shown(0)->GetComponent<DemoItem03>()->HeaderButton->onClick().Invoke();
  EXPECT_EQ(view->ItemCount(), 590);
  EXPECT_EQ(Shown(1)->GetComponent<DemoItem03>()->Value, 1);
  ExpectRowsMatchModel("group 0 collapsed");

  view->ScrollToItem(100, 0);
  Step(2);
  const engine::Vector2 at = content->anchoredPosition();
  panel->OnHeaderClicked(0);
  Step(1);
  EXPECT_EQ(view->ItemCount(), 620);
  EXPECT_EQ(content->anchoredPosition(), at);
  EXPECT_NE(Shown(100), nullptr);
  ExpectRowsMatchModel("group 0 expanded again");
  panel->OnHeaderClicked(0);
  Step(1);
  EXPECT_EQ(view->ItemCount(), 590);
  EXPECT_EQ(content->anchoredPosition(), at);
  ExpectRowsMatchModel("group 0 collapsed below the view");
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(TreeListTest, ExpandAndCollapseEveryGroup) {
  MakePanel(false);
  collapseAll->onClick().Invoke();
  Step(2);
  EXPECT_EQ(view->ItemCount(), 20);
  ExpectRowsMatchModel("collapsed");
  for (const auto& ref : view->VisibleItems()) EXPECT_NE(ref->GetComponent<DemoItem03>(), nullptr);
  panel->OnHeaderClicked(2);
  Step(1);
  EXPECT_EQ(view->ItemCount(), 50);
  ExpectRowsMatchModel("group 2 open");
  expandAll->onClick().Invoke();
  Step(2);
  EXPECT_EQ(view->ItemCount(), 620);
  ExpectRowsMatchModel("expanded");
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(TreeListTest, JumpByGroupAndChild) {
  MakePanel(false);
  struct Case {
    std::string group, child;
    int row;  // -1: no jump
  };
  const Case cases[] = {
      {"3", "0", 93}, {"3", "1", 94}, {"3", "99", 123}, {"3", "", 93}, {"3", "x", 93}, {"3", "-4", 93},
      {" 5 ", "2", 157}, {"20", "1", -1}, {"-1", "1", -1}, {"abc", "1", -1}, {"", "1", -1},
  };
  for (const Case& c : cases) {
    view->ScrollToItem(400, 0);
    Step(1);
    Type(jumpGroup, c.group);
    Type(jumpChild, c.child);
    jump->onClick().Invoke();
    Step(1);
    const int expected = c.row < 0 ? 400 : c.row;
    EXPECT_NE(Shown(expected), nullptr) << c.group << "/" << c.child;
    if (RecycledListItem* item = Shown(expected)) {
      EXPECT_NEAR(OffsetInView(item), 0, 0.01) << c.group << "/" << c.child;
    }
  }
  // In a collapsed group any child shows the header, whose row moved up by the rows hidden above.
  panel->OnHeaderClicked(1);
  panel->OnHeaderClicked(3);
  Type(jumpGroup, "3");
  Type(jumpChild, "7");
  jump->onClick().Invoke();
  Step(1);
  ASSERT_NE(Shown(63), nullptr);
  EXPECT_NEAR(OffsetInView(Shown(63)), 0, 0.01);
  EXPECT_EQ(Shown(63)->GetComponent<DemoItem03>()->Value, 3);
  ExpectRowsMatchModel("after the jumps");
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(TreeListTest, GroupsWithoutItemsShowOnlyHeadersAndNoStickyHeader) {
  MakePanel(true, 20, 0);
  EXPECT_EQ(view->ItemCount(), 20);
  for (int row : {5, 12, 0}) {
    view->ScrollToItem(row, 0);
    Step(2);
    ExpectRowsMatchModel("row " + std::to_string(row));
    EXPECT_FALSE(tree23->StickyHeader->gameObject()->activeSelf()) << "row " << row;
  }
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(TreeListTest, VariableRowsKeepTheirHeightOnceDrawn) {
  MakePanel(true);
  auto height = [&](int row) { return Shown(row)->RectTransform()->rect().height; };
  std::vector<float> first;
  for (int row = 1; row <= 2; ++row) {
    ASSERT_NE(Shown(row), nullptr);
    first.push_back(height(row));
    EXPECT_GE(first.back(), 200);
    EXPECT_LT(first.back(), 400);
    EXPECT_EQ(Shown(row)->UserIntA, 0);
    EXPECT_EQ(Shown(row)->UserIntB, row - 1);
  }
  EXPECT_EQ(Shown(0)->UserIntA, 0);
  EXPECT_EQ(Shown(0)->UserIntB, 0);
  // Scrolled far away and back, and redrawn by a refresh: the same heights.
  view->ScrollToItem(500, 0);
  Step(2);
  view->ScrollToItem(0, 0);
  Step(2);
  panel->OnHeaderClicked(5);
  Step(1);
  for (int row = 1; row <= 2; ++row) EXPECT_FLOAT_EQ(height(row), first[static_cast<size_t>(row - 1)]) << row;
  // A record inserted before them: the records keep their heights on their new rows.
  Type(addGroup, "0");
  Type(addIndex, "0");
  add->onClick().Invoke();
  Step(1);
  ASSERT_NE(Shown(2), nullptr);
  EXPECT_FLOAT_EQ(height(2), first[0]);
  EXPECT_EQ(Shown(2)->UserIntB, 1);
  EXPECT_FLOAT_EQ(tree23->RowHeightOf(*data->GetItem(0, 2)), first[1]);
  ExpectRowsMatchModel("after the insert");
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(TreeListTest, StickyHeaderFollowsTheGroupUnderTheTopEdge) {
  MakePanel(true);
  engine::GameObject* sticky = tree23->StickyHeader->gameObject();
  auto* stickyRect = sticky->GetComponent<engine::RectTransform>();
  EXPECT_FLOAT_EQ(tree23->StickyHeight, 40);
  EXPECT_FALSE(sticky->activeSelf());
  const int g2 = 62;  // group 2's header row
  // Group 2's children pass under the edge.
  view->ScrollToItem(g2 + 10, 15);
  Step(2);
  ASSERT_TRUE(sticky->activeSelf());
  EXPECT_EQ(tree23->StickyHeader->Value, 2);
  EXPECT_EQ(tree23->StickyHeader->TitleText->text(), "Item2");
  EXPECT_FLOAT_EQ(stickyRect->anchoredPosition().y, 0);
  // Group 3's header 25 below the edge: the header is pushed up by the 15 it would cover.
  view->ScrollToItem(g2 + 31, 25);
  Step(2);
  ASSERT_TRUE(sticky->activeSelf());
  EXPECT_EQ(tree23->StickyHeader->Value, 2);
  EXPECT_NEAR(stickyRect->anchoredPosition().y, 15, 0.01);
  // Group 3's header at the edge: group 3 shows, pinned again.
  view->ScrollToItem(g2 + 31, 0);
  Step(2);
  view->ScrollToItem(g2 + 32, 20);
  Step(2);
  ASSERT_TRUE(sticky->activeSelf());
  EXPECT_EQ(tree23->StickyHeader->Value, 3);
  EXPECT_EQ(tree23->StickyHeader->TitleText->text(), "Item3");
  EXPECT_FLOAT_EQ(stickyRect->anchoredPosition().y, 0);
  // The sticky header is a header: a click collapses group 3, and then no header shows for it.
  tree23->StickyHeader->HeaderButton->onClick().Invoke();
  Step(2);
  EXPECT_EQ(view->ItemCount(), 590);
  EXPECT_FALSE(panel->Model.IsExpanded(3));
  // Back at the very top: hidden.
  view->ScrollToItem(0, 0);
  Step(2);
  EXPECT_FALSE(sticky->activeSelf());
  ExpectRowsMatchModel("end");
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(TreeListTest, JumpsOfTheStickyListLandBelowTheHeader) {
  MakePanel(true);
  Type(jumpGroup, "4");
  Type(jumpChild, "5");
  jump->onClick().Invoke();
  Step(2);
  ASSERT_NE(Shown(129), nullptr);
  EXPECT_NEAR(OffsetInView(Shown(129)), 40, 0.01);
  EXPECT_TRUE(tree23->StickyHeader->gameObject()->activeSelf());
  EXPECT_EQ(tree23->StickyHeader->Value, 4);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(TreeListTest, AddItemInsertsIntoTheGroupAndAddsARow) {
  MakePanel(true);
  struct Case {
    std::string group, index;
    int rows;
    int position;  // where the new record lands in group 1, -1: nothing added
  };
  const Case cases[] = {
      {"1", "-3", 621, 0}, {"1", "5", 622, 5}, {"1", "500", 623, 32}, {"1", "y", 624, 0},
      {"20", "0", 624, -1}, {"-1", "0", 624, -1}, {"z", "0", 624, -1},
  };
  for (const Case& c : cases) {
    Type(addGroup, c.group);
    Type(addIndex, c.index);
    add->onClick().Invoke();
    Step(1);
    EXPECT_EQ(view->ItemCount(), c.rows) << c.group << "/" << c.index;
    if (c.position >= 0) {
      EXPECT_EQ(data->GetItem(1, c.position)->Name, "New1_" + std::to_string(c.position)) << c.group << "/" << c.index;
    }
  }
  EXPECT_EQ(panel->Model.GetGroup(1)->ChildCount, 34);
  ExpectRowsMatchModel("after adding");
  // The new first child of group 1 shows on group 1's first child row.
  view->ScrollToItem(32, 0);
  Step(2);
  EXPECT_EQ(Shown(32)->GetComponent<DemoItem04>()->NameText->text(), "New1_0");
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(TreeListTest, BackOpensTheMenu) {
  engine::SceneManager::RegisterSceneSource(std::string(demo_names::kMenuScene), [] {
    return std::string("{\"name\":\"Menu\",\"objects\":[{\"name\":\"InMenu\"}]}");
  });
  MakePanel(false);
  back->onClick().Invoke();
  EXPECT_EQ(engine::GameObject::Find("InMenu"), nullptr);
  Step(3);
  EXPECT_NE(engine::GameObject::Find("InMenu"), nullptr);
}

TEST_F(TreeListTest, ChildRowStarsChangeTheGroupRecord) {
  MakePanel(false);
  RecycledListItem* row = Shown(2);
  ASSERT_NE(row, nullptr);
  auto* item = row->GetComponent<DemoItem04>();
  DemoItemRecord* record = data->GetItem(0, 1);
  EXPECT_EQ(item->NameText->text(), record->Name);
  EXPECT_EQ(item->NumberText->text(), std::to_string(record->Number) + " pts");
  EXPECT_EQ(item->DescriptionText->text(), record->Description);
  EXPECT_EQ(item->Icon->sprite()->name(), record->IconName);
  auto click = [](engine::Image* star) {
    engine::PointerEventData e(nullptr);
    e.clickCount = 1;
    ScrollItemEventListener::GetOrAdd(star->gameObject())->HandlePointerClick(e);
  };
  auto lit = [&] {
    int n = 0;
    for (const auto& s : item->Stars) n += engine::Color32(s->color()) == demo_colors::kRowStarLit;
    return n;
  };
  click(item->Stars[3].get());
  EXPECT_EQ(record->StarCount, 4);
  EXPECT_EQ(lit(), 4);
  click(item->Stars[0].get());
  EXPECT_EQ(record->StarCount, 1);
  click(item->Stars[0].get());
  EXPECT_EQ(record->StarCount, 0);
  EXPECT_EQ(lit(), 0);
  // The rating lives in the record: the row drawn again shows it.
  view->ScrollToItem(300, 0);
  Step(2);
  view->ScrollToItem(0, 0);
  Step(2);
  record->StarCount = 2;
  view->RefreshVisibleItems();
  EXPECT_EQ(Shown(2)->GetComponent<DemoItem04>()->Stars.size(), 5u);
  item = Shown(2)->GetComponent<DemoItem04>();
  EXPECT_EQ(lit(), 2);
  // Once the data no longer has the record, a click changes nothing.
  data->ItemsPerGroup = 1;
  data->Regenerate();
  click(item->Stars[4].get());
  EXPECT_EQ(lit(), 2);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace shell::testing
