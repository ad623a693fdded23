/*
 * Exercises single list rows outside any list view and checks that what a row shows stays in step
 * with the record behind it. A test builds the row object, assigns its child fields, calls Init
 * (the chat row goes without) and then binds a record and its index. Clicks and toggles are fired
 * at the row's controls, and the outcome is read back from the data source, from the visuals or
 * from both. State has to live in the record, because the same row object is bound to one record
 * after another.
 */
#include "host/engine/ui/rect_transform.h"
#include "host/engine/ui/selectable.h"
#include "host/engine/ui/ui_types.h"
#include "src/samples/scroll/demo_chat_item.h"
#include "src/samples/scroll/demo_items.h"
#include "src/ui/scroll/scroll_item_event_listener.h"
#include "tests/src/samples/scroll/demo_fixture.h"

namespace shell::testing {
namespace {

class DemoItemsTest : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    engine::RegisterUiTypes();
    MakeTable(Names(30));
    source = engine::GameObject::Create("Data")->AddComponent<DemoDataSource>();
    // Ten records make 0 to 9 the valid indices the tests may bind.
    source->SetTotalCount(10);
  }
  // The RectTransform goes on first, so it is in place before the object is parented and before T
  // is added.
  template <class T>
  static T* Ui(const std::string& name, engine::Transform* parent = nullptr) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->AddComponent<engine::RectTransform>();
    if (parent) go->transform()->SetParent(parent);
    return go->AddComponent<T>();
  }
  // Init runs last so that it finds all five stars already in Stars.
  DemoItem11* StarRow() {
    auto* item = Ui<DemoItem11>("Row");
    for (int i = 0; i < 5; ++i) item->Stars.push_back(Ui<engine::Image>("Star" + std::to_string(i)));
    item->Init();
    return item;
  }
  // Hands the event straight to the listener on the object, with no pointer position or hit test
  // involved. The click count must be 1, since the listener drops the second click of a double.
  static void Click(engine::Component* c) {
    engine::PointerEventData e(nullptr);
    e.clickCount = 1;
    ScrollItemEventListener::GetOrAdd(c->gameObject())->HandlePointerClick(e);
  }
  // Compares as Color32, so the match is made on the stored 8-bit channels and not on floats.
  static int Lit(const DemoItem11& item) {
    int n = 0;
    for (const auto& s : item.Stars) n += engine::Color32(s->color()) == demo_colors::kRowStarLit;
    return n;
  }
  DemoDataSource* source = nullptr;
};

TEST_F(DemoItemsTest, StarRowRule) {
  struct Case {
    int before, star, after;
  };
  // Clicking star i sets the count to i + 1, whether that raises it (3, star 4, gives 5) or lowers
  // it (5, star 2, gives 3). The exception is the first star when it is the only one lit, which
  // clears the row: 1, star 0, gives 0. The last case shows that this does not extend to other
  // stars: 2, star 1, stays 2.
  const Case cases[] = {{1, 0, 0}, {0, 0, 1}, {3, 0, 1}, {3, 4, 5}, {5, 2, 3}, {2, 1, 2}};
  DemoItem11* row = StarRow();
  for (const Case& c : cases) {
    // The record is changed first and then bound again, because the row takes its lit stars from
    // the record at binding.
    source->GetItemByIndex(4)->StarCount = c.before;
    row->SetItemData(*source->GetItemByIndex(4), 4);
    EXPECT_EQ(Lit(*row), c.before);
    Click(row->Stars[static_cast<size_t>(c.star)].get());
    EXPECT_EQ(source->GetItemByIndex(4)->StarCount, c.after) << c.before << " star " << c.star;
    EXPECT_EQ(Lit(*row), c.after) << c.before << " star " << c.star;
  }
  // A record that is gone changes nothing.
  row->SetItemData(*source->GetItemByIndex(9), 9);
  // Record 9 keeps whatever count it was created with, so the number of lit stars is read here and
  // not assumed.
  int lit = Lit(*row);
  // Index 9 is the last one, so no other record slides into its place and the row is left pointing
  // past the end.
  source->RemoveAt(9);
  // Star 1 would normally give 2 lit stars, which proves nothing if 2 are lit already. In that
  // case star 3 is clicked, which would give 4.
  Click(row->Stars[lit == 2 ? 3 : 1].get());
  EXPECT_EQ(Lit(*row), lit);
}

TEST_F(DemoItemsTest, SingleStarCyclesAndIgnoresTheSecondClickOfADouble) {
  auto* cell = Ui<DemoItem14>("Cell");
  cell->Star = Ui<engine::Image>("Star");
  cell->CountText = Ui<engine::Text>("Count");
  cell->Init();
  // Starting at the full count of 5 makes the first click wrap to 0 and the next one go on to 1.
  source->GetItemByIndex(2)->StarCount = 5;
  cell->SetItemData(*source->GetItemByIndex(2), 2);
  Click(cell->Star.get());
  EXPECT_EQ(source->GetItemByIndex(2)->StarCount, 0);
  EXPECT_EQ(cell->CountText->text(), "0");
  EXPECT_EQ(engine::Color32(cell->Star->color()), demo_colors::kSingleStarUnlit);
  Click(cell->Star.get());
  EXPECT_EQ(cell->CountText->text(), "1");
  EXPECT_EQ(engine::Color32(cell->Star->color()), demo_colors::kSingleStarLit);
  // Second click of a double click: not passed on.
  engine::PointerEventData second(nullptr);
  // Had this click been passed on, the count would have moved from 1 to 2.
  second.clickCount = 2;
  ScrollItemEventListener::GetOrAdd(cell->Star->gameObject())->HandlePointerClick(second);
  EXPECT_EQ(source->GetItemByIndex(2)->StarCount, 1);
}

TEST_F(DemoItemsTest, CheckStateLivesInTheRecordAcrossPooledObjects) {
  auto make = [&] {
    auto* row = Ui<DemoItem12>("CheckRow");
    row->CheckToggle = Ui<engine::Toggle>("Toggle");
    // Puts the toggle in a known off state before Init, without raising a change event.
    row->CheckToggle->SetIsOnWithoutNotify(false);
    row->Init();
    return row;
  };
  DemoItem12* a = make();
  DemoItem12* b = make();
  a->SetItemData(*source->GetItemByIndex(3), 3);
  a->CheckToggle->setIsOn(true);
  EXPECT_TRUE(source->GetItemByIndex(3)->IsChecked);
  // The object shows another record (scrolled out), the record returns on the other object.
  a->SetItemData(*source->GetItemByIndex(5), 5);
  EXPECT_FALSE(a->CheckToggle->isOn());
  // Binding record 5 switched the toggle off. That must not be taken for a user's click and
  // written back, either to record 3, which the object showed before, or to record 5.
  EXPECT_TRUE(source->GetItemByIndex(3)->IsChecked);
  EXPECT_FALSE(source->GetItemByIndex(5)->IsChecked);
  b->SetItemData(*source->GetItemByIndex(3), 3);
  EXPECT_TRUE(b->CheckToggle->isOn());
  b->CheckToggle->setIsOn(false);
  a->SetItemData(*source->GetItemByIndex(3), 3);
  EXPECT_FALSE(a->CheckToggle->isOn());
}

TEST_F(DemoItemsTest, ExpandableRowHeightFollowsTheRecord) {
  auto* row = Ui<DemoItem17>("Expandable");
  row->ExpandButton = Ui<engine::Button>("Button");
  row->ExpandButtonText = Ui<engine::Text>("ButtonText");
  row->Detail = Ui<engine::RectTransform>("Detail")->gameObject();
  row->Init();
  row->SetItemData(*source->GetItemByIndex(1), 1);
  auto* rect = row->GetComponent<engine::RectTransform>();
  EXPECT_FLOAT_EQ(rect->rect().height, 143);
  EXPECT_FALSE(row->Detail->activeSelf());
  row->ExpandButton->onClick().Invoke();
  EXPECT_FLOAT_EQ(rect->rect().height, 284);
  EXPECT_TRUE(row->Detail->activeSelf());
  EXPECT_TRUE(source->GetItemByIndex(1)->IsExpanded);
  // The same object now shows a collapsed record and must shrink from 284 to 143. Binding record 1
  // again brings back 284, because the expanded flag was stored there.
  row->SetItemData(*source->GetItemByIndex(2), 2);
  EXPECT_FLOAT_EQ(rect->rect().height, 143);
  row->SetItemData(*source->GetItemByIndex(1), 1);
  EXPECT_FLOAT_EQ(rect->rect().height, 284);
}

TEST_F(DemoItemsTest, ChatBubbleSizes) {
  auto* chat = engine::GameObject::Create("Chat")->AddComponent<DemoChatDataSource>();
  auto* item = Ui<DemoItem13>("ChatRow");
  item->MessageText = Ui<engine::Text>("Message", item->transform());
  item->Picture = Ui<engine::Image>("Picture", item->transform());
  item->Bubble = Ui<engine::Image>("Bubble", item->transform());
  struct Case {
    float textHeight, bubble, row;
  };
  // The bubble is the text plus 20 in each direction, so a width of 200 gives 220. The row is as
  // high as its bubble but not below 75: text 30 gives bubble 50 and row 75, text 100 gives 120
  // for both.
  for (const Case& c : {Case{30, 50, 75}, Case{100, 120, 120}}) {
    item->MessageText->GetComponent<engine::RectTransform>()->setSizeDelta(engine::Vector2(200, c.textHeight));
    DemoChatMessage m{1, 0, "hello", "picture0"};
    item->SetItemData(m, 0);
    EXPECT_FLOAT_EQ(item->Bubble->GetComponent<engine::RectTransform>()->rect().height, c.bubble);
    EXPECT_FLOAT_EQ(item->Bubble->GetComponent<engine::RectTransform>()->rect().width, 220);
    EXPECT_FLOAT_EQ(item->GetComponent<engine::RectTransform>()->rect().height, c.row);
    EXPECT_EQ(engine::Color32(item->Bubble->color()), demo_colors::kBubbleOther);
  }
  // An unknown speaker: the text shows, the row keeps its height.
  item->MessageText->GetComponent<engine::RectTransform>()->setSizeDelta(engine::Vector2(200, 300));
  DemoChatMessage stranger{7, 0, "who?", "picture0"};
  item->SetItemData(stranger, 1);
  EXPECT_EQ(item->MessageText->text(), "who?");
  // 120 is left over from the previous case. Sizing to the new 300 high text would have given 320.
  EXPECT_FLOAT_EQ(item->GetComponent<engine::RectTransform>()->rect().height, 120);
  (void)chat;
}

TEST_F(DemoItemsTest, HeaderArrowAndClick) {
  auto* header = Ui<DemoItem03>("Header");
  header->Arrow = Ui<engine::RectTransform>("Arrow")->gameObject();
  header->HeaderButton = Ui<engine::Button>("Button");
  // Starts at a value the header is not given, so a 4 can only have come through the handler.
  int got = -1;
  header->ClickHandler = [&](int v) { got = v; };
  header->Init();
  header->SetData(4, true);
  // A z angle of 270 is the same turn as -90. The tolerance allows for rounding in the rotation.
  EXPECT_NEAR(header->Arrow->transform()->localEulerAngles().z, 270, 1e-3);
  header->HeaderButton->onClick().Invoke();
  EXPECT_EQ(got, 4);
}

}  // namespace
}  // namespace shell::testing
