/*
 * Runs a month, day and hour picker on three lists without ends, using one modulo to turn item
 * indices into values. The lists fetch items through the OnGet methods, which build them in
 * PickerItem, and report the item nearest the snap point, which TakeNearest stores as the
 * selection and paints red. The value travels on the item's DemoItem16, so a selection reads it
 * back instead of deriving it from the index again. The selected month sets the length at which
 * the day list wraps, and the shown days are laid out anew once the month list has come to rest.
 */
#include "src/samples/scroll/list_view_demo19.h"

#include <algorithm>
#include <string>

#include "host/engine/core/game_object.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/math/color.h"
#include "host/engine/ui/text.h"
#include "src/samples/scroll/demo_items.h"
#include "src/samples/scroll/names.h"
#include "src/samples/scroll/scroll_demo_menu.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(ListViewDemo19, "ListViewDemo19", engine::MonoBehaviour) {
  t.Field("MonthList", &ListViewDemo19::MonthList)
      .Field("DayList", &ListViewDemo19::DayList)
      .Field("HourList", &ListViewDemo19::HourList)
      .Field("BackButton", &ListViewDemo19::BackButton);
}

namespace demo_picker {

// Counting down from 0 the result runs n - 1, n - 2 and so on, so a list scrolled backwards
// continues without a jump. For n = 12, m = -1 gives 11 - 0 = 11, m = -12 gives 11 - 11 = 0 and m
// = -13 gives 11 again; the callers add 1 to get 12, 1 and 12.
int PositiveModulo(int m, int n) {
  if (m >= 0) return m % n;
  // -(m + 1) cannot overflow, unlike -m.
  return n - 1 - (-(m + 1)) % n;
}

int HourOfIndex(int index) { return PositiveModulo(index, demo_names::kHoursPerDay) + 1; }

int MonthOfIndex(int index) { return PositiveModulo(index, static_cast<int>(demo_names::kMonthNames.size())) + 1; }

// Item 30 shows day 31 in a month of 31 days, but with 28 days it shows 30 mod 28 + 1 = 3. The
// check comes first because a modulo by 0 is undefined.
std::optional<int> DayOfIndex(int index, int days) {
  if (days <= 0) return std::nullopt;
  return PositiveModulo(index, days) + 1;
}

int DaysInMonth(int month) {
  // Months count from 1 and the table from 0, so both ends are checked before month - 1 becomes an
  // index.
  if (month < 1 || month > static_cast<int>(demo_names::kDaysPerMonth.size())) return 0;
  return demo_names::kDaysPerMonth[static_cast<size_t>(month - 1)];
}

std::string_view MonthName(int month) {
  if (month < 1 || month > static_cast<int>(demo_names::kMonthNames.size())) return {};
  return demo_names::kMonthNames[static_cast<size_t>(month - 1)];
}

// Without any days the day is kept, since lowering it would give day 0, which no item shows.
int ClampDay(int day, int days) { return days > 0 ? std::min(day, days) : day; }

}  // namespace demo_picker

ListViewDemo19::~ListViewDemo19() = default;

void ListViewDemo19::Start() {
  RecycledListView* month = MonthList.get();
  RecycledListView* day = DayList.get();
  RecycledListView* hour = HourList.get();
  // Set before Initialize, so that a change reported while a list is being filled already reaches
  // the selection.
  if (month) month->NearestChangedHandler = [this](RecycledListView* l, RecycledListItem* i) { OnMonthChanged(l, i); };
  if (day) day->NearestChangedHandler = [this](RecycledListView* l, RecycledListItem* i) { OnDayChanged(l, i); };
  if (hour) hour->NearestChangedHandler = [this](RecycledListView* l, RecycledListItem* i) { OnHourChanged(l, i); };
  // A negative count makes each list endless in both directions.
  if (month) month->Initialize(-1, [this](RecycledListView* l, int i) { return OnGetMonthByIndex(l, i); });
  if (day) day->Initialize(-1, [this](RecycledListView* l, int i) { return OnGetDayByIndex(l, i); });
  if (hour) hour->Initialize(-1, [this](RecycledListView* l, int i) { return OnGetHourByIndex(l, i); });
  if (month) month->SnapFinishedHandler = [this](RecycledListView* l, RecycledListItem* i) { OnMonthSnapFinished(l, i); };
  if (engine::Button* back = BackButton.get()) back->onClick().AddListener([this] { OnBackClicked(); });
}

RecycledListItem* ListViewDemo19::PickerItem(RecycledListView* list, int index, int value, std::string_view text) {
  RecycledListItem* item = list->NewItemByPrefab(std::string(demo_names::kRowPrefab));
  if (!item) return nullptr;
  auto* cell = item->gameObject()->GetComponent<DemoItem16>();
  if (!item->IsPrepared()) {
    item->SetIsPrepared(true);
    if (cell) cell->Init();
  }
  if (cell) {
    // Stored even when the cell has no label, because TakeNearest takes the selection from here.
    cell->Value = value;
    // A pooled object keeps the colour it last had: an item coming into view is drawn as the
    // highlight has it.
    if (engine::Text* label = cell->ValueText.get()) {
      label->setText(text);
      label->setColor(index == list->NearestItemIndex ? engine::Color::red() : engine::Color::black());
    }
  }
  return item;
}

RecycledListItem* ListViewDemo19::OnGetHourByIndex(RecycledListView* list, int index) {
  const int hour = demo_picker::HourOfIndex(index);
  return PickerItem(list, index, hour, std::to_string(hour));
}

RecycledListItem* ListViewDemo19::OnGetMonthByIndex(RecycledListView* list, int index) {
  const int month = demo_picker::MonthOfIndex(index);
  return PickerItem(list, index, month, demo_picker::MonthName(month));
}

RecycledListItem* ListViewDemo19::OnGetDayByIndex(RecycledListView* list, int index) {
  // The length comes from selectedMonth_ at the moment of the call, so days fetched while the
  // month list is still moving already follow its new nearest month.
  const std::optional<int> day = demo_picker::DayOfIndex(index, demo_picker::DaysInMonth(selectedMonth_));
  if (!day) return nullptr;
  return PickerItem(list, index, *day, std::to_string(*day));
}

bool ListViewDemo19::TakeNearest(RecycledListView* list, RecycledListItem* item, int& selection) {
  if (!list) return false;
  const int k = list->IndexOfVisibleItem(item);
  if (k < 0) return false;
  // An item without a DemoItem16 leaves the selection as it was, yet still counts as shown.
  if (auto* cell = item->gameObject()->GetComponent<DemoItem16>()) selection = cell->Value;
  // Repaints the whole run of shown items up to the first null, so the formerly red one turns
  // black without having to be remembered.
  for (int j = 0;; ++j) {
    RecycledListItem* shown = list->GetVisibleItemAt(j);
    if (!shown) break;
    auto* cell = shown->gameObject()->GetComponent<DemoItem16>();
    if (cell && cell->ValueText) cell->ValueText->setColor(j == k ? engine::Color::red() : engine::Color::black());
  }
  return true;
}

void ListViewDemo19::OnMonthChanged(RecycledListView* list, RecycledListItem* item) {
  if (!TakeNearest(list, item, selectedMonth_)) return;
  // Done here because the day list need not move, and so need not report a change, when the month
  // does: day 31 becomes 30 in a month of 30 days.
  selectedDay_ = demo_picker::ClampDay(selectedDay_, demo_picker::DaysInMonth(selectedMonth_));
}

void ListViewDemo19::OnDayChanged(RecycledListView* list, RecycledListItem* item) { TakeNearest(list, item, selectedDay_); }

void ListViewDemo19::OnHourChanged(RecycledListView* list, RecycledListItem* item) {
  TakeNearest(list, item, selectedHour_);
}

// Item index day - 1 shows that day again: a first day of 5 restarts at item 4, and 4 mod 30 + 1 =
// 5. A first day of 31 restarts at item 30, which a month of 30 days shows as day 1.
void ListViewDemo19::OnMonthSnapFinished(RecycledListView*, RecycledListItem*) {
  RecycledListView* day = DayList.get();
  if (!day) return;
  RecycledListItem* first = day->GetVisibleItemAt(0);
  if (!first) return;
  auto* cell = first->gameObject()->GetComponent<DemoItem16>();
  if (!cell) return;
  // The first day keeps its number when the new month has it; the days after it wrap at the new
  // month's length.
  day->RelayoutFrom(cell->Value - 1);
}

void ListViewDemo19::OnBackClicked() { ScrollDemoMenu::OpenScene(std::string(demo_names::kMenuScene)); }

}  // namespace shell
