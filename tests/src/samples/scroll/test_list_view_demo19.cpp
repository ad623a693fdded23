#include <climits>
#include <string>
#include <vector>

#include "host/engine/ui/text.h"
#include "host/engine/ui/ui_types.h"
#include "src/samples/scroll/demo_items.h"
#include "src/samples/scroll/list_view_demo19.h"
#include "src/samples/scroll/names.h"
#include "tests/src/ui/scroll/list_fixture.h"

namespace shell::testing {
namespace {

namespace pk = demo_picker;

TEST(DemoPickerValues, PositiveModuloAndTheColumnsValues) {
  struct Case {
    int m, n, mod;
  };
  const Case cases[] = {{0, 24, 0},   {23, 24, 23}, {24, 24, 0},          {-1, 24, 23},         {-24, 24, 0},
                        {-25, 24, 23}, {-1, 12, 11}, {INT_MIN, 12, 4},     {INT_MAX, 12, 7},     {-7, 1, 0}};
  for (const Case& c : cases) EXPECT_EQ(pk::PositiveModulo(c.m, c.n), c.mod) << c.m << " mod " << c.n;

  EXPECT_EQ(pk::HourOfIndex(-1), 24);
  EXPECT_EQ(pk::HourOfIndex(24), 1);
  EXPECT_EQ(pk::HourOfIndex(0), 1);
  EXPECT_EQ(pk::MonthOfIndex(-1), 12);
  EXPECT_EQ(pk::MonthName(pk::MonthOfIndex(-1)), demo_names::kMonthNames[11]);
  EXPECT_EQ(pk::MonthOfIndex(12), 1);
  EXPECT_EQ(pk::DayOfIndex(-1, pk::DaysInMonth(2)), pk::DaysInMonth(2));
  EXPECT_EQ(pk::DayOfIndex(30, 30), 1);
  EXPECT_EQ(pk::DayOfIndex(30, 31), 31);
  // A month without days has no day to show (and divides nothing by zero).
  EXPECT_EQ(pk::DayOfIndex(5, 0), std::nullopt);
  EXPECT_EQ(pk::DaysInMonth(0), 0);
  EXPECT_EQ(pk::DaysInMonth(13), 0);
  EXPECT_EQ(pk::MonthName(13), "");
  EXPECT_EQ(pk::ClampDay(31, 30), 30);
  EXPECT_EQ(pk::ClampDay(12, 30), 12);
  EXPECT_EQ(pk::ClampDay(31, 0), 31);
}

// Three snapping endless lists side by side, 250 x 400, with 50 high picker items whose centre
// is snapped to the viewport's centre, and the panel over them.
class PickerTest : public ListTest {
 protected:
  void SetUp() override {
    ListTest::SetUp();
    engine::RegisterUiTypes();
    for (int i = 0; i < 3; ++i) {
      RecycledListView* list = MakeView(ListArrangement::TopToBottom, {Entry(PickerTemplate())});
      auto* rt = static_cast<engine::RectTransform*>(list->transform());
      rt->setSizeDelta({250, 400});
      rt->setAnchoredPosition({10.0f + 260.0f * static_cast<float>(i), 100});
      list->SnapEnabled = true;
      list->ViewportSnapPivot = {0.5f, 0.5f};
      list->ItemSnapPivot = {0.5f, 0.5f};
      lists.push_back(list);
    }
    panel = engine::GameObject::Create("Picker")->AddComponent<ListViewDemo19>();
    panel->MonthList = lists[0];
    panel->DayList = lists[1];
    panel->HourList = lists[2];
  }

  static engine::GameObject* PickerTemplate() {
    engine::GameObject* go = Template(std::string(demo_names::kRowPrefab), 50);
    auto* label = engine::GameObject::CreateTemplate("Value");
    auto* lrt = label->AddComponent<engine::RectTransform>();
    lrt->SetParent(go->transform(), false);
    auto* cell = go->AddComponent<DemoItem16>();
    cell->ValueText = label->AddComponent<engine::Text>();
    return go;
  }

  static DemoItem16* Cell(RecycledListItem* item) { return item ? item->gameObject()->GetComponent<DemoItem16>() : nullptr; }
  static std::vector<int> Values(RecycledListView* list) {
    std::vector<int> out;
    for (const auto& item : list->VisibleItems()) out.push_back(Cell(item.get())->Value);
    return out;
  }
  // Centres item index in the list: a jump reports the nearest item at once.
  static void Centre(RecycledListView* list, int index) { list->ScrollToItem(index, 175); }
  static RecycledListItem* Nearest(RecycledListView* list) { return list->FindVisibleItem(list->NearestItemIndex); }

  // The nearest item of the list is red, every other shown item black.
  static void ExpectHighlight(RecycledListView* list, const std::string& where) {
    SCOPED_TRACE(where);
    ASSERT_NE(Nearest(list), nullptr);
    for (const auto& item : list->VisibleItems()) {
      const engine::Color expected = item->ItemIndex == list->NearestItemIndex ? engine::Color::red() : engine::Color::black();
      EXPECT_EQ(Cell(item.get())->ValueText->color(), expected) << "item " << item->ItemIndex;
    }
  }
  static std::vector<engine::Color> Colours(RecycledListView* list) {
    std::vector<engine::Color> out;
    for (const auto& item : list->VisibleItems()) out.push_back(Cell(item.get())->ValueText->color());
    return out;
  }

  std::vector<RecycledListView*> lists;
  ListViewDemo19* panel = nullptr;
};

TEST_F(PickerTest, ColumnsRunEndlesslyAndTheNearestItemIsTheSelection) {
  EXPECT_EQ(panel->SelectedMonth(), 2);
  EXPECT_EQ(panel->SelectedDay(), 2);
  EXPECT_EQ(panel->SelectedHour(), 2);
  // Long enough for the month list to come to rest (and the days to be shown again).
  Step(180);
  const int lengths[] = {12, pk::DaysInMonth(panel->SelectedMonth()), 24};
  for (int c = 0; c < 3; ++c) {
    RecycledListView* list = lists[static_cast<size_t>(c)];
    SCOPED_TRACE("column " + std::to_string(c));
    ASSERT_GT(list->VisibleItemCount(), 8);
    // Items before index 0 are shown as well: the list is endless both ways (the days were
    // shown again from their first number when the months came to rest).
    if (c != 1) {
      EXPECT_LT(list->VisibleItems().front()->ItemIndex, 0);
    }
    for (const auto& item : list->VisibleItems())
      EXPECT_EQ(Cell(item.get())->Value, pk::PositiveModulo(item->ItemIndex, lengths[c]) + 1) << item->ItemIndex;
    ExpectHighlight(list, "after start");
  }
  EXPECT_EQ(panel->SelectedMonth(), Cell(Nearest(lists[0]))->Value);
  EXPECT_EQ(panel->SelectedDay(), Cell(Nearest(lists[1]))->Value);
  EXPECT_EQ(panel->SelectedHour(), Cell(Nearest(lists[2]))->Value);

  // Index -1: hour 24, month 12 by its name, and with month 2 the last day of month 2.
  const std::vector<engine::Color> monthColours = Colours(lists[0]);
  const std::vector<engine::Color> dayColours = Colours(lists[1]);
  Centre(lists[2], -1);
  EXPECT_EQ(panel->SelectedHour(), 24);
  ExpectHighlight(lists[2], "hour -1");
  EXPECT_EQ(Colours(lists[0]), monthColours);
  EXPECT_EQ(Colours(lists[1]), dayColours);
  Centre(lists[2], 24);
  EXPECT_EQ(panel->SelectedHour(), 1);

  Centre(lists[0], 1);
  ASSERT_EQ(panel->SelectedMonth(), 2);
  Centre(lists[1], -1);
  EXPECT_EQ(panel->SelectedDay(), pk::DaysInMonth(2));
  Centre(lists[0], -1);
  EXPECT_EQ(panel->SelectedMonth(), 12);
  EXPECT_EQ(Cell(Nearest(lists[0]))->ValueText->text(), demo_names::kMonthNames[11]);
  Centre(lists[0], 12);
  EXPECT_EQ(panel->SelectedMonth(), 1);
  ExpectHighlight(lists[0], "month 12");
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(PickerTest, AMonthChangeClampsTheDayAndTheDaysWrapAtTheNewLength) {
  Step(3);
  Centre(lists[0], 0);  // January, 31 days
  ASSERT_EQ(panel->SelectedMonth(), 1);
  Centre(lists[1], 30);
  ASSERT_EQ(panel->SelectedDay(), 31);
  Centre(lists[0], 3);  // April, 30 days
  ASSERT_EQ(panel->SelectedMonth(), 4);
  EXPECT_EQ(panel->SelectedDay(), 30);

  // Day 31 shown first in January; the month comes to rest on April: the days are shown again
  // from index 30, which is April's day 1, then 2, 3, ...
  Centre(lists[0], 0);
  RecycledListView* days = lists[1];
  Centre(days, 40);
  const int first = days->VisibleItems().front()->ItemIndex;
  Centre(days, 40 + pk::PositiveModulo(30 - first, 31));
  RecycledListItem* head = days->GetVisibleItemAt(0);
  ASSERT_EQ(Cell(head)->Value, 31);
  const engine::Vector2 place = head->RectTransform()->anchoredPosition();
  const int shown = days->VisibleItemCount();
  // The jump puts April on the snap point: the month list is at rest at once and reports it.
  Centre(lists[0], 3);
  ASSERT_EQ(days->VisibleItemCount(), shown);
  EXPECT_EQ(days->VisibleItems().front()->ItemIndex, 30);
  EXPECT_EQ(days->VisibleItems().front()->RectTransform()->anchoredPosition(), place);
  std::vector<int> expected;
  for (int i = 0; i < shown; ++i) expected.push_back(i % 30 + 1);
  EXPECT_EQ(Values(days), expected);
  ExpectEveryObjectOnce(*days, "after the relayout");
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(PickerTest, TheMonthsSnapReshowsTheDaysForTheNewMonth) {
  Step(3);
  int finished = 0;
  RecycledListView::ItemHandler own = lists[0]->SnapFinishedHandler;
  ASSERT_TRUE(own);
  lists[0]->SnapFinishedHandler = [&](RecycledListView* l, RecycledListItem* i) {
    ++finished;
    own(l, i);
  };
  Centre(lists[0], 0);
  Centre(lists[1], 29);  // January's 30 and 31 among the shown days
  finished = 0;
  lists[0]->SnapTo(1);  // to February
  for (int i = 0; i < 120 && finished == 0; ++i) Step();
  ASSERT_GT(finished, 0);
  ASSERT_EQ(panel->SelectedMonth(), 2);
  Step(30);
  for (const auto& item : lists[1]->VisibleItems())
    EXPECT_EQ(Cell(item.get())->Value, *pk::DayOfIndex(item->ItemIndex, 28)) << item->ItemIndex;
  EXPECT_LE(panel->SelectedDay(), 28);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(PickerTest, RestingWithNoDayShownOrOnAMonthWithoutDaysIsHarmless) {
  // Before the first frame no day item is shown.
  panel->OnMonthSnapFinished(lists[0], nullptr);
  EXPECT_EQ(lists[1]->VisibleItemCount(), 0);
  Step(3);
  // A month item whose value has no entry in the table: the day column ends instead of dividing
  // by zero, and the selected day stays.
  RecycledListItem* month = Nearest(lists[0]);
  ASSERT_NE(month, nullptr);
  const int day = panel->SelectedDay();
  Cell(month)->Value = 0;
  panel->OnMonthChanged(lists[0], month);
  EXPECT_EQ(panel->SelectedMonth(), 0);
  EXPECT_EQ(panel->SelectedDay(), day);
  panel->OnMonthSnapFinished(lists[0], month);
  EXPECT_EQ(lists[1]->VisibleItemCount(), 0);
  Step(5);
  EXPECT_EQ(lists[1]->VisibleItemCount(), 0);
  // Not an item of the list: nothing changes.
  panel->OnHourChanged(lists[2], Nearest(lists[0]));
  EXPECT_EQ(panel->SelectedHour(), Cell(Nearest(lists[2]))->Value);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace shell::testing
