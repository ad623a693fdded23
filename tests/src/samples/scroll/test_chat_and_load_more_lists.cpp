// The chat lists and the load-more list on the real list view.

#include <string>

#include "src/samples/scroll/demo_chat_item.h"
#include "src/samples/scroll/demo_chat_lists.h"
#include "src/samples/scroll/demo_items.h"
#include "src/samples/scroll/demo_support.h"
#include "src/samples/scroll/list_view_demo05.h"
#include "tests/src/samples/scroll/panel_fixture.h"

namespace shell::testing {
namespace {

namespace n = demo_names;

// These tests run chat and load-more panels on a real list view. A fixture builds two row
// templates, makes the view from them, attaches a panel to the view's object and steps frames so
// the panel starts. The tests then press named controls or call handlers directly, step again
// where the result needs a frame, and check which indexes are shown, at what offset and with which
// template. The view must exist before the panel is added, because the panel is attached to its
// object.
engine::GameObject* ChatRow(std::string_view prefab) {
  engine::GameObject* row = ListTest::Template(std::string(prefab), 75);
  auto* script = row->AddComponent<DemoItem13>();
  script->IndexText = DemoPanelTest::ChildWith<engine::Text>(row, "Index");
  return row;
}

class ChatListTest : public DemoPanelTest {
 protected:
  template <class Panel>
  Panel* Make() {
    MakeView(ListArrangement::TopToBottom, {Entry(ChatRow(n::kRowPrefab)), Entry(ChatRow(n::kSecondRowPrefab))});
    auto* panel = AddPanel<Panel>();
    ListTest::Step(2);
    return panel;
  }
  // Checks each visible row against the message at its own index, so a row reused after a jump
  // with stale text or the wrong template fails. Speaker 0 takes the first template and any other
  // speaker the second.
  void ExpectRowsBySpeaker() {
    ASSERT_FALSE(view->VisibleItems().empty());
    for (const auto& item : view->VisibleItems()) {
      const DemoChatMessage* m = chat->GetMessage(item->ItemIndex);
      ASSERT_NE(m, nullptr);
      EXPECT_EQ(item->PrefabName, m->SpeakerId == 0 ? n::kRowPrefab : n::kSecondRowPrefab) << item->ItemIndex;
      EXPECT_EQ(item->GetComponent<DemoItem13>()->IndexText->text(), std::to_string(item->ItemIndex));
    }
  }
};

TEST_F(ChatListTest, RowsBySpeakerJumpAndAppend) {
  Make<ListViewDemo04>();
  EXPECT_EQ(view->ItemCount(), 100);
  ExpectRowsBySpeaker();
  struct Case {
    std::string text;
    int first;
  };
  // The cases share one list and run in order: "-1", "" and "abc" must leave it where "50" put it,
  // so their expected first row depends on the case before them. "3" then shows that valid input
  // still works.
  for (const Case& c : {Case{"50", 50}, Case{"-1", 50}, Case{"", 50}, Case{"abc", 50}, Case{"3", 3}}) {
    jumpInput->setText(c.text);
    Press(n::kJumpButton);
    ListTest::Step(2);
    ASSERT_NE(view->FindVisibleItem(c.first), nullptr) << c.text;
    EXPECT_NEAR(OffsetInView(view->FindVisibleItem(c.first)), 0, 0.01) << c.text;
    ExpectRowsBySpeaker();
  }
  Press(n::kAppendButton);
  EXPECT_EQ(chat->Count(), 101);
  EXPECT_EQ(view->ItemCount(), 101);
  // No frame is stepped after the press, so the new message, index 100 of 101, has to be in view
  // by the time the click returns.
  ASSERT_NE(view->FindVisibleItem(100), nullptr);
  // The list ends with it: the view keeps the last message inside the viewport.
  EXPECT_EQ(ShownIndexes().back(), 100);
  // The row's bottom edge meets the end of the 400-high viewport; a 75-high row, for example,
  // would start at 325.
  EXPECT_NEAR(OffsetInView(view->FindVisibleItem(100)) + view->FindVisibleItem(100)->ItemSize(), 400, 0.01);
  ListTest::Step(2);
  ExpectRowsBySpeaker();
  ExpectEveryObjectOnce(*view);
  EXPECT_TRUE(errors.empty());
}

TEST_F(ChatListTest, ResizedViewportIsFilledAfterTheDrag) {
  MakeView(ListArrangement::TopToBottom, {Entry(ChatRow(n::kRowPrefab)), Entry(ChatRow(n::kSecondRowPrefab))});
  auto* resize = viewport->gameObject()->AddComponent<DemoResizeHandle>();
  resize->IsVertical = true;
  resize->EndDragAction = [] { ADD_FAILURE() << "the panel replaces the scene's action"; };
  auto* panel = AddPanel<ListViewDemo03>();
  // Set before the first step, because the panel starts in that frame and has to find the handle
  // to replace its failing action.
  panel->ResizeHandle = resize;
  ListTest::Step(2);
  // Bottom edge of the last visible row, measured from the view's start. It needs at least one
  // visible row, since it takes the back of the list.
  auto lastBottom = [&] {
    RecycledListItem* last = view->VisibleItems().back().get();
    return OffsetInView(last) + last->ItemSize();
  };
  const int shownBefore = view->VisibleItemCount();
  EXPECT_GE(lastBottom(), 400);
  // The viewport grows to 900 high (as a drag would make it), then the drag ends.
  viewport->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, 900);
  engine::PointerEventData e(nullptr);
  // The handler is called directly, without a real drag, so only the end-of-drag action can tell
  // the panel about the new height.
  resize->OnEndDrag(e);
  EXPECT_FALSE(resize->IsDragging);
  ListTest::Step(3);
  EXPECT_GT(view->VisibleItemCount(), shownBefore);
  EXPECT_GE(lastBottom(), 900);
  EXPECT_NEAR(OffsetInView(view->FindVisibleItem(0)), 0, 0.01);
  ExpectEveryObjectOnce(*view);
  EXPECT_TRUE(errors.empty());
}

class LoadMoreTest : public DemoPanelTest {
 protected:
  void SetUp() override {
    DemoPanelTest::SetUp();
    engine::GameObject* row = ListTest::Template(std::string(n::kRowPrefab), 50);
    row->AddComponent<DemoItem11>()->NameText = ChildWith<engine::Text>(row, "Name");
    engine::GameObject* more = ListTest::Template(std::string(n::kThirdPrefab), 60);
    auto* tip = more->AddComponent<DemoItem02>();
    tip->LoadButton = ChildWith<engine::Button>(more, "LoadButton");
    tip->TipText = ChildWith<engine::Text>(more, "Tip");
    tip->Spinner = Child(more, "Spinner");
    MakeView(ListArrangement::TopToBottom, {Entry(row), Entry(more)});
    panel = AddPanel<ListViewDemo05>();
    ListTest::Step(2);
  }
  void Jump(const std::string& text) {
    jumpInput->setText(text);
    Press(n::kJumpButton);
    ListTest::Step(2);
  }
  // Records fill indexes 0 to Count() - 1, so the load row sits at Count() and moves down by 20
  // when a load completes. The result is null while that row is out of view, so callers jump to it
  // before using it.
  DemoItem02* LoadRow() {
    RecycledListItem* item = view->FindVisibleItem(source->Count());
    return item ? item->GetComponent<DemoItem02>() : nullptr;
  }
  void ExpectIdleRowAfter(int records) {
    Jump(std::to_string(records));
    DemoItem02* row = LoadRow();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->TipText->text(), n::kLoadMoreIdleText);
    EXPECT_FALSE(row->Spinner->activeSelf());
    EXPECT_EQ(ShownIndexes().back(), records);
  }
  ListViewDemo05* panel = nullptr;
};

TEST_F(LoadMoreTest, LoadsTwentyRecordsAfterASecondAndIgnoresClicksMeanwhile) {
  // The 10000 records plus the load row.
  EXPECT_EQ(view->ItemCount(), 10001);
  ExpectIdleRowAfter(10000);
  EXPECT_EQ(panel->LoadState, 0);
  LoadRow()->LoadButton->onClick().Invoke();
  EXPECT_EQ(panel->LoadState, 3);
  EXPECT_TRUE(source->LoadMorePending());
  EXPECT_EQ(LoadRow()->TipText->text(), n::kLoadMoreLoadingText);
  EXPECT_TRUE(LoadRow()->Spinner->activeSelf());
  // A second click half-way through changes nothing (it would restart the second).
  ListTest::Step(30);
  LoadRow()->LoadButton->onClick().Invoke();
  EXPECT_EQ(source->Count(), 10000);
  // 62 frames have now passed since the first click, just over a second at 60 a second. Had the
  // second click restarted the wait, only 32 would count and the load would still be pending.
  ListTest::Step(32);
  EXPECT_FALSE(source->LoadMorePending());
  EXPECT_EQ(source->Count(), 10020);
  EXPECT_EQ(panel->LoadState, 0);
  EXPECT_EQ(view->ItemCount(), 10021);
  // The former load-more place shows the first new record.
  RecycledListItem* first = view->FindVisibleItem(10000);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->GetComponent<DemoItem11>(), nullptr);
  EXPECT_EQ(first->GetComponent<DemoItem11>()->NameText->text(), "Item10000");
  ExpectIdleRowAfter(10020);
  ExpectEveryObjectOnce(*view);
  EXPECT_TRUE(errors.empty());
}

TEST_F(LoadMoreTest, FinishedLoadReturnsToIdleWhateverIsShown) {
  // Scrolled away from the row while loading.
  Jump("10000");
  LoadRow()->LoadButton->onClick().Invoke();
  Jump("0");
  // With the row out of view, the finished load has to reset the panel's state without a row to
  // update.
  ASSERT_EQ(LoadRow(), nullptr);
  ListTest::Step(70);
  EXPECT_EQ(panel->LoadState, 0);
  EXPECT_EQ(view->ItemCount(), 10021);
  ExpectIdleRowAfter(10020);
  // Nothing shown at all when the load completes.
  LoadRow()->LoadButton->onClick().Invoke();
  view->SetItemCount(0);
  ASSERT_EQ(view->VisibleItemCount(), 0);
  ListTest::Step(70);
  EXPECT_EQ(panel->LoadState, 0);
  // The count is rebuilt from the source, 10040 records plus the load row, and not by adding 20 to
  // the emptied list's zero.
  EXPECT_EQ(view->ItemCount(), 10041);
  ExpectIdleRowAfter(10040);
  // And the row loads again.
  LoadRow()->LoadButton->onClick().Invoke();
  EXPECT_EQ(panel->LoadState, 3);
  ListTest::Step(70);
  EXPECT_EQ(source->Count(), 10060);
  ExpectEveryObjectOnce(*view);
  EXPECT_TRUE(errors.empty());
}

TEST_F(LoadMoreTest, ClickNeedsTheShownRowAndJumpIgnoresBadInput) {
  // A click reaching the panel while the row is not shown starts nothing.
  panel->OnLoadMoreClicked();
  EXPECT_EQ(panel->LoadState, 0);
  EXPECT_FALSE(source->LoadMorePending());
  // The last text is one more than a 32-bit signed integer can hold, so it must be refused like
  // the words and not wrap to some other index.
  for (const char* text : {"-1", "", "many", "2147483648"}) {
    Jump(text);
    ASSERT_NE(view->FindVisibleItem(0), nullptr) << text;
    EXPECT_NEAR(OffsetInView(view->FindVisibleItem(0)), 0, 0.01) << text;
  }
  // A jump past the end is still obeyed: it stops at the last item, which is the load row.
  Jump("20000");
  EXPECT_NE(LoadRow(), nullptr);
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace shell::testing
