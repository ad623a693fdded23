#pragma once
// ListViewDemo19: a month / day / hour picker made of three endless, snapping list views. Every
// item index, of either sign, maps onto a value by a positive modulo; the item nearest each list's
// snap point is that list's selection and is drawn red, the other shown items black. When the
// month list comes to rest the day list is shown again from its first item's number, so that the
// days wrap at the new month's length.
//
// Beyond the bare picker: a month change lowers the selected day to the new month's last day, a
// day list with no shown item is left alone when the month list comes to rest, and a month with
// no days ends the day list instead of dividing by zero, and an item coming into view is drawn in
// the highlight's colours (a pooled object would otherwise keep the colour it last had).

#include <optional>
#include <string_view>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/object.h"
#include "host/engine/ui/selectable.h"
#include "src/ui/scroll/recycled_list_view.h"

namespace shell {

namespace demo_picker {
// m mod n in [0, n) for every m (n > 0): for m < 0, n - 1 - ((-m - 1) mod n).
int PositiveModulo(int m, int n);
// The hour (1 .. 24) and the month (1 .. 12) item index i shows.
int HourOfIndex(int index);
int MonthOfIndex(int index);
// The day (1 .. days) item index i shows in a month of that many days; none for a month without
// days.
std::optional<int> DayOfIndex(int index, int days);
// The days of month 1 .. 12 from the table; 0 for any other month.
int DaysInMonth(int month);
// The month's name; empty for a month outside 1 .. 12.
std::string_view MonthName(int month);
// The selected day once the month has that many days: lowered to the last day, kept otherwise.
int ClampDay(int day, int days);
}  // namespace demo_picker

class ListViewDemo19 : public engine::MonoBehaviour {
 public:
  ~ListViewDemo19() override;

  engine::Ref<RecycledListView> MonthList;
  engine::Ref<RecycledListView> DayList;
  engine::Ref<RecycledListView> HourList;
  engine::Ref<engine::Button> BackButton;

  int SelectedMonth() const { return selectedMonth_; }
  int SelectedDay() const { return selectedDay_; }
  int SelectedHour() const { return selectedHour_; }

  void Start() override;

  RecycledListItem* OnGetMonthByIndex(RecycledListView* list, int index);
  RecycledListItem* OnGetDayByIndex(RecycledListView* list, int index);
  RecycledListItem* OnGetHourByIndex(RecycledListView* list, int index);
  void OnMonthChanged(RecycledListView* list, RecycledListItem* item);
  void OnDayChanged(RecycledListView* list, RecycledListItem* item);
  void OnHourChanged(RecycledListView* list, RecycledListItem* item);
  void OnMonthSnapFinished(RecycledListView* list, RecycledListItem* item);
  void OnBackClicked();

 private:
  RecycledListItem* PickerItem(RecycledListView* list, int index, int value, std::string_view text);
  // Stores the nearest item's value in `selection` and highlights it; false when it is not shown.
  bool TakeNearest(RecycledListView* list, RecycledListItem* item, int& selection);

  int selectedMonth_ = 2;
  int selectedDay_ = 2;
  int selectedHour_ = 2;
};

}  // namespace shell
