// The pull-to-refresh and load-more panels on the real list view: scripted pulls by exact
// distances, the tip rows' looks in each state, a load-more that grows the list in place, both
// tips at once, releases with the tip out of view, and requests that finish while the list shows
// nothing (the tip still goes back to idle). Every script ends with the tips idle.

#include <string>
#include <vector>

#include "host/engine/ui/selectable.h"
#include "src/samples/scroll/demo_pull_tips.h"
#include "src/samples/scroll/list_view_demo_pull.h"
#include "src/samples/scroll/names.h"
#include "tests/src/samples/scroll/pull_panel_fixture.h"

namespace shell::testing {
namespace {

using demo_pull::kArmed;
using demo_pull::kDone;
using demo_pull::kIdle;
using demo_pull::kLoading;

class PullPanelTest : public PanelTest {
 public:
  // The list with the tip pool and a pool of 100-high rows under that name.
  void MakeList(const std::string& rowPrefab) {
    MakeView(ListArrangement::TopToBottom,
             {Entry(TipTemplate(std::string(demo_names::kTipPrefab))), Entry(RowTemplate(rowPrefab, 100))});
  }
  template <class Panel>
  Panel* MakePanel(int records, const std::string& rowPrefab) {
    Source(records);
    MakeList(rowPrefab);
    auto* panel = engine::GameObject::Create("Panel")->AddComponent<Panel>();
    panel->List = view;
    Step(2);
    return panel;
  }
  ListViewDemo14* Demo14(int records) { return MakePanel<ListViewDemo14>(records, std::string(demo_names::kSecondRowPrefab)); }

  engine::Button* Button(std::string_view name) {
    return engine::GameObject::Create(std::string(name))->AddComponent<engine::Button>();
  }
  engine::InputField* Input(std::string_view name) {
    return engine::GameObject::Create(std::string(name))->AddComponent<engine::InputField>();
  }

  DemoLoadTipRow* TipAt(int index) const {
    RecycledListItem* item = view->FindVisibleItem(index);
    return item ? item->GetComponent<DemoLoadTipRow>() : nullptr;
  }
  float HeightAt(int index) const { return view->FindVisibleItem(index)->RectTransform()->rect().height; }
  std::string TextAt(int index) const { return TipAt(index)->TipText->text(); }
  // What a tip row shows: root, arrow, spinner.
  std::vector<bool> LooksAt(int index) const {
    DemoLoadTipRow* tip = TipAt(index);
    return {tip->Root->activeSelf(), tip->Arrow->activeSelf(), tip->Spinner->activeSelf()};
  }
  void Rest() {
    content->setAnchoredPosition({0, 0});
    Step(2);
  }
  // Scrolls to the end and pulls up until the last record's bottom lies `above` over the
  // viewport's bottom (keeping the finger down).
  void PullEndTo(int lastRecord, float above) {
    view->ScrollToItem(lastRecord + 1, 0);
    Step(2);
    RecycledListItem* last = view->FindVisibleItem(lastRecord);
    ASSERT_NE(last, nullptr);
    ASSERT_NE(view->FindVisibleItem(lastRecord + 1), nullptr);
    Pull(above - (view->ItemCornerInViewport(last, 0).y + view->ViewLength()), false);
  }
  // Seconds of frames.
  void Wait(float seconds) { Step(static_cast<int>(seconds * 60.0f) + 2); }
};

TEST_F(PullPanelTest, HeaderArmsBeyondItsHeightAndRefreshesOnRelease) {
  ListViewDemo14* panel = Demo14(30);
  struct Case {
    float pull;
    bool arms;
  };
  for (const Case c : {Case{-99, false}, Case{-101, true}}) {
    SCOPED_TRACE(c.pull);
    Rest();
    Pull(c.pull, false);
    ASSERT_FLOAT_EQ(content->anchoredPosition().y, c.pull);
    EXPECT_EQ(panel->HeaderState, c.arms ? kArmed : kIdle);
    if (c.arms) {
      EXPECT_EQ(TextAt(0), demo_names::kHeaderReleaseText);
      EXPECT_EQ(LooksAt(0), (std::vector<bool>{true, true, false}));
      EXPECT_FLOAT_EQ(HeightAt(0), 100);
      // The header moves up into the opened gap.
      EXPECT_FLOAT_EQ(view->FindVisibleItem(0)->RectTransform()->anchoredPosition().y, 100);
    }
    engine::InputInjection::TouchEnd(0);
    Step();
    EXPECT_EQ(panel->HeaderState, c.arms ? kLoading : kIdle);
    EXPECT_EQ(source->RefreshPending(), c.arms);
    EXPECT_FALSE(source->LoadMorePending());
    if (!c.arms) {
      EXPECT_FLOAT_EQ(HeightAt(0), 0);
      continue;
    }
    EXPECT_EQ(TextAt(0), demo_names::kTipLoadingText);
    EXPECT_EQ(LooksAt(0), (std::vector<bool>{true, false, true}));
    const std::string before = view->FindVisibleItem(1)->GetComponent<DemoItem11>()->NameText->text();
    source->GetItemByIndex(0)->Name = "stale";
    view->RefreshVisibleItems();
    Wait(1.0f);
    EXPECT_EQ(panel->HeaderState, kDone);
    EXPECT_EQ(TextAt(0), demo_names::kHeaderDoneText);
    EXPECT_EQ(LooksAt(0), (std::vector<bool>{true, false, false}));
    // The regenerated records show at once.
    EXPECT_EQ(view->FindVisibleItem(1)->GetComponent<DemoItem11>()->NameText->text(), before);
    Step(30);
    EXPECT_EQ(panel->HeaderState, kDone);
    Wait(0.7f);
    EXPECT_EQ(panel->HeaderState, kIdle);
    EXPECT_FLOAT_EQ(HeightAt(0), 0);
    EXPECT_FALSE(TipAt(0)->Root->activeSelf());
  }
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(PullPanelTest, AnElasticPullOpensTheHeaderAndClosesItAfterwards) {
  ListViewDemo14* panel = Demo14(30);
  engine::EventSystem::current()->setPixelDragThreshold(0);
  Drag({250, 450}, {0, -300}, 10, false);
  ASSERT_LT(content->anchoredPosition().y, -100);
  EXPECT_EQ(panel->HeaderState, kArmed);
  engine::InputInjection::TouchEnd(0);
  Step(60);
  // The content springs back with the open header above the first record.
  EXPECT_EQ(panel->HeaderState, kLoading);
  EXPECT_NEAR(content->anchoredPosition().y, 0, 1);
  EXPECT_NEAR(OffsetInView(view->FindVisibleItem(0)), 0, 1);
  EXPECT_NEAR(OffsetInView(view->FindVisibleItem(1)), 100, 1);
  Wait(1.0f);
  EXPECT_EQ(panel->HeaderState, kIdle);
  Step(30);
  EXPECT_NEAR(OffsetInView(view->FindVisibleItem(1)), 0, 1);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(PullPanelTest, PushingBackBeforeTheReleaseDisarms) {
  ListViewDemo14* panel = Demo14(30);
  Pull(-101, false);
  ASSERT_EQ(panel->HeaderState, kArmed);
  MoveFinger(51);
  ASSERT_FLOAT_EQ(content->anchoredPosition().y, -50);
  EXPECT_EQ(panel->HeaderState, kIdle);
  EXPECT_FLOAT_EQ(view->FindVisibleItem(0)->RectTransform()->anchoredPosition().y, 0);
  engine::InputInjection::TouchEnd(0);
  Step();
  EXPECT_EQ(panel->HeaderState, kIdle);
  EXPECT_FALSE(source->RefreshPending());
}

TEST_F(PullPanelTest, FooterLoadsMoreAndTheListGrowsInPlace) {
  ListViewDemo14* panel = Demo14(10000);
  // One short of the footer's height, then just beyond it.
  PullEndTo(10000, 99);
  EXPECT_EQ(panel->FooterState, kIdle);
  MoveFinger(2);
  EXPECT_EQ(panel->FooterState, kArmed);
  EXPECT_EQ(TextAt(10001), demo_names::kFooterReleaseText);
  engine::InputInjection::TouchEnd(0);
  Step();
  EXPECT_EQ(panel->FooterState, kLoading);
  EXPECT_EQ(TextAt(10001), demo_names::kTipLoadingText);
  const int firstShown = view->VisibleItems().front()->ItemIndex;

  // Another pull while loading changes nothing.
  Pull(30);
  EXPECT_EQ(panel->FooterState, kLoading);
  const float offsetAfterPull = OffsetInView(view->FindVisibleItem(firstShown));
  Wait(1.0f);
  EXPECT_EQ(panel->FooterState, kIdle);
  EXPECT_EQ(source->Count(), 10020);
  EXPECT_EQ(view->ItemCount(), 10022);
  // In place: the rows that were shown stay where they were; the old footer's place shows the
  // first new record.
  EXPECT_FLOAT_EQ(OffsetInView(view->FindVisibleItem(firstShown)), offsetAfterPull);
  ASSERT_NE(view->FindVisibleItem(10001), nullptr);
  EXPECT_EQ(view->FindVisibleItem(10001)->GetComponent<DemoItem11>()->ItemIndex, 10000);
  Wait(1.0f);
  EXPECT_EQ(source->Count(), 10020);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(PullPanelTest, HeaderAndFooterRunAtOnce) {
  // One record: pulling the header down still leaves the record's bottom far above the
  // viewport's bottom.
  ListViewDemo14* panel = Demo14(1);
  Pull(-101, false);
  EXPECT_EQ(panel->HeaderState, kArmed);
  EXPECT_EQ(panel->FooterState, kArmed);
  engine::InputInjection::TouchEnd(0);
  Step();
  EXPECT_EQ(panel->HeaderState, kLoading);
  EXPECT_EQ(panel->FooterState, kLoading);
  Wait(1.0f);
  EXPECT_EQ(panel->HeaderState, kDone);
  EXPECT_EQ(panel->FooterState, kIdle);
  EXPECT_EQ(source->Count(), 21);
  EXPECT_EQ(view->ItemCount(), 23);
  Wait(0.7f);
  EXPECT_EQ(panel->HeaderState, kIdle);
  EXPECT_EQ(panel->FooterState, kIdle);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(PullPanelTest, ReleasingWithTheTipOutOfViewDoesNothing) {
  ListViewDemo14* panel = Demo14(10000);
  view->ScrollToItem(5000, 0);
  Step(2);
  Pull(-150);
  Pull(150);
  EXPECT_EQ(panel->HeaderState, kIdle);
  EXPECT_EQ(panel->FooterState, kIdle);
  EXPECT_FALSE(source->RefreshPending());
  EXPECT_FALSE(source->LoadMorePending());
}

TEST_F(PullPanelTest, AFinishedRequestLeavesLoadingWhenNothingIsShown) {
  // A refresh that finishes while the list shows nothing still closes (here: the count is set to
  // 0 by the panel's own controls while it loads).
  auto* set = Button(demo_names::kSetCountButton);
  auto* count = Input(demo_names::kCountInput);
  auto* add = Button(demo_names::kAddButton);
  auto* addInput = Input(demo_names::kAddInput);
  ListViewDemo15* refresh = MakePanel<ListViewDemo15>(30, std::string(demo_names::kRowPrefab));
  Pull(-101);
  ASSERT_EQ(refresh->HeaderState, kLoading);
  addInput->setText("-31");
  add->onClick().Invoke();
  Step();
  ASSERT_EQ(view->VisibleItemCount(), 0);
  Wait(1.0f);
  EXPECT_EQ(refresh->HeaderState, kDone);
  Wait(0.7f);
  EXPECT_EQ(refresh->HeaderState, kIdle);
  count->setText("10");
  set->onClick().Invoke();
  Step(2);
  ASSERT_NE(TipAt(0), nullptr);
  EXPECT_FLOAT_EQ(HeightAt(0), 0);
  EXPECT_FALSE(TipAt(0)->Root->activeSelf());
}

TEST_F(PullPanelTest, AFinishedLoadMoreLeavesLoadingWhenNothingIsShown) {
  ListViewDemo13* panel = MakePanel<ListViewDemo13>(2, std::string(demo_names::kRowPrefab));
  Pull(101);
  ASSERT_EQ(panel->FooterState, kLoading);
  view->SetItemCount(0, false);
  Step();
  ASSERT_EQ(view->VisibleItemCount(), 0);
  Wait(1.0f);
  EXPECT_EQ(panel->FooterState, kIdle);
  EXPECT_EQ(view->ItemCount(), 23);
  Step(2);
  EXPECT_GT(view->VisibleItemCount(), 0);
  // And the panel pulls again.
  PullEndTo(21, 101);
  engine::InputInjection::TouchEnd(0);
  Step();
  EXPECT_EQ(panel->FooterState, kLoading);
  Wait(1.0f);
  EXPECT_EQ(panel->FooterState, kIdle);
  EXPECT_EQ(source->Count(), 42);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(PullPanelTest, JumpsSkipTheHeader) {
  auto* jump = Button(demo_names::kJumpButton);
  auto* input = Input(demo_names::kJumpInput);
  Demo14(10000);
  struct Case {
    std::string text;
    int first;
  };
  for (const Case& c : {Case{"0", 1}, Case{"250", 251}, Case{"-3", 251}, Case{"x", 251}, Case{"99999", 10001}}) {
    SCOPED_TRACE(c.text);
    input->setText(c.text);
    jump->onClick().Invoke();
    Step(2);
    RecycledListItem* item = view->FindVisibleItem(c.first);
    ASSERT_NE(item, nullptr);
    if (c.first < 10001) {
      EXPECT_FLOAT_EQ(OffsetInView(item), 0);
    }
  }
}

TEST_F(PullPanelTest, AddAndSetCountKeepTheHeader) {
  auto* set = Button(demo_names::kSetCountButton);
  auto* count = Input(demo_names::kCountInput);
  auto* add = Button(demo_names::kAddButton);
  auto* addInput = Input(demo_names::kAddInput);
  MakePanel<ListViewDemo15>(10000, std::string(demo_names::kRowPrefab));
  struct Case {
    engine::Button* button;
    engine::InputField* input;
    std::string text;
    int items;
  };
  const std::vector<Case> cases = {
      {set, count, "0", 1},        {set, count, "10001", 1}, {set, count, "-1", 1},
      {set, count, "10000", 10001}, {add, addInput, "1", 10001}, {add, addInput, "-10000", 1},
      {add, addInput, "-2", 1},    {add, addInput, "2147483647", 1}, {set, count, "12", 13},
      {set, count, "oops", 13},
  };
  for (const Case& c : cases) {
    c.input->setText(c.text);
    c.button->onClick().Invoke();
    Step();
    EXPECT_EQ(view->ItemCount(), c.items) << c.text;
  }
  // The header stays the first item.
  EXPECT_EQ(ShownIndexes().front(), 0);
  EXPECT_NE(TipAt(0), nullptr);
}

}  // namespace
}  // namespace shell::testing
