/*
 * Runs a date picker made of three scrolling columns. Init fills each column with elements and
 * then builds a scroller over them; after that UpdateDate drives the scrollers every frame, reads
 * the centred elements and writes the label. The step buttons and SetDate only ask the scrollers
 * to move, and the label follows in UpdateDate. The code relies on an element's place in its list
 * being its value minus the column's first value.
 */
#include "src/ui/widgets/date_picker_panel.h"

#include <algorithm>
#include <charconv>
#include <ctime>

#include "host/engine/core/log.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/math/quaternion.h"
#include "host/engine/ui/canvas.h"
#include "src/ui/widgets/widget_names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(DatePickerPanel, "DatePickerPanel", engine::MonoBehaviour) {
  t.Field("monthColumn", &DatePickerPanel::monthColumn)
      .Field("yearColumn", &DatePickerPanel::yearColumn)
      .Field("dayColumn", &DatePickerPanel::dayColumn)
      .Field("yearTemplate", &DatePickerPanel::yearTemplate)
      .Field("monthTemplate", &DatePickerPanel::monthTemplate)
      .Field("dayTemplate", &DatePickerPanel::dayTemplate)
      .Field("monthCentre", &DatePickerPanel::monthCentre)
      .Field("yearCentre", &DatePickerPanel::yearCentre)
      .Field("dayCentre", &DatePickerPanel::dayCentre)
      .Field("dayInput", &DatePickerPanel::dayInput)
      .Field("monthInput", &DatePickerPanel::monthInput)
      .Field("yearInput", &DatePickerPanel::yearInput)
      .Field("dateLabel", &DatePickerPanel::dateLabel)
      .Method("DaysUp", &DatePickerPanel::DaysUp)
      .Method("DaysDown", &DatePickerPanel::DaysDown)
      .Method("MonthsUp", &DatePickerPanel::MonthsUp)
      .Method("MonthsDown", &DatePickerPanel::MonthsDown)
      .Method("YearsUp", &DatePickerPanel::YearsUp)
      .Method("YearsDown", &DatePickerPanel::YearsDown)
      .Method("SetDate", &DatePickerPanel::SetDate);
}

namespace {

// Keeps the order and any null entries, so an index means the same element in the scroller as in
// the panel's list.
std::vector<engine::GameObject*> Plain(const std::vector<engine::Ref<engine::GameObject>>& refs) {
  std::vector<engine::GameObject*> out;
  for (const auto& r : refs) out.push_back(r.get());
  return out;
}

// A decimal integer filling the whole text (surrounding blanks allowed).
bool ParseInt(const std::string& text, int& out) {
  std::size_t b = text.find_first_not_of(" \t");
  std::size_t e = text.find_last_not_of(" \t");
  // Empty or blank text fails here, before e, which is npos as well, is used.
  if (b == std::string::npos) return false;
  const char* first = text.data() + b;
  const char* last = text.data() + e + 1;
  // from_chars takes a minus sign but no plus sign, so a plus is stepped over by hand.
  if (*first == '+') ++first;
  auto [p, ec] = std::from_chars(first, last, out);
  // Both tests are needed: "12a" parses as 12 but stops before the end, and a number too large for
  // an int gives a range error.
  return ec == std::errc() && p == last;
}

}  // namespace

// For 2020 this is 2020 - 1899 = 121 elements, 1900 and 2020 both included; a year before 1900
// gives 0.
int DatePickerPanel::YearCount(int currentYear) { return std::max(0, currentYear - (kFirstYear - 1)); }

int DatePickerPanel::CurrentYear() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts the years since 1900.
  return local.tm_year + 1900;
}

std::string DatePickerPanel::OrdinalSuffix(const std::string& day) {
  if (day.empty()) return widgets::kSuffixOther;
  const char last = day.back();
  // A 1 in the tens place overrides the last digit: "21" has a 2 there and takes the first suffix,
  // "11" does not. The size test lets a one-digit day through.
  const bool teen = day.size() >= 2 && day[day.size() - 2] == '1';
  if (last == '1' && !teen) return widgets::kSuffixFirst;
  if (last == '2' && !teen) return widgets::kSuffixSecond;
  if (last == '3' && !teen) return widgets::kSuffixThird;
  return widgets::kSuffixOther;
}

int DatePickerPanel::DaysInMonth(int month, int year) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Keeps the table index within 0 to 11: month 0 counts as January and 13 as December.
  month = std::clamp(month, 1, 12);
  // 2020 and 2000 are leap years; 1900 is not, as it divides by 100 but not by 400.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// The order matters: BuildYears needs currentYear_, and the scrollers are given the element lists,
// so all three columns must be filled before the first scroller is made.
void DatePickerPanel::Init() {
  currentYear_ = CurrentYear();
  BuildYears();
  BuildMonths();
  BuildDays();
  monthScroller = std::make_unique<kits::UIVerticalScroller>(monthColumn.get(), Plain(monthElements), monthCentre.get());
  yearScroller = std::make_unique<kits::UIVerticalScroller>(yearColumn.get(), Plain(yearElements), yearCentre.get());
  dayScroller = std::make_unique<kits::UIVerticalScroller>(dayColumn.get(), Plain(dayElements), dayCentre.get());
  monthScroller->Start();
  yearScroller->Start();
  dayScroller->Start();
}

// Fills one column with count elements, numbered from firstValue. With monthNames the text comes
// from the table of names, while the object's name still gets the number.
void DatePickerPanel::BuildColumn(engine::RectTransform* column, engine::GameObject* prefab, int count,
                                  const char* prefix, std::vector<engine::Ref<engine::GameObject>>& out,
                                  int firstValue, bool monthNames) {
  out.clear();
  // When this throws during the first Init, no scroller exists yet, so UpdateDate and the step
  // buttons keep returning without effect.
  if (!column || !prefab) throw engine::MissingReferenceError(ToString() + ": a column or its template is missing");
  for (int i = 0; i < count; ++i) {
    // Elements are stacked upwards from 0 in steps of kElementSpacing: the fourth one, i = 3, is
    // placed at y = 240.
    engine::GameObject* element = engine::GameObject::Instantiate(
        prefab, engine::Vector3(0, kElementSpacing * static_cast<float>(i), 0), engine::Quaternion::identity());
    element->transform()->SetParent(column, false);
    element->transform()->setLocalScale({1, 1, 1});
    const int value = firstValue + i;
    if (auto* text = element->GetComponentInChildren<engine::Text>())
      text->setText(monthNames ? widgets::kMonthNames[i % 12] : std::to_string(value));
    element->setName(prefix + std::to_string(value));
    element->AddComponent<engine::CanvasGroup>();
    out.emplace_back(element);
  }
}

void DatePickerPanel::BuildYears() {
  BuildColumn(yearColumn.get(), yearTemplate.get(), YearCount(currentYear_), widgets::kYearPrefix, yearElements,
              kFirstYear, false);
}
void DatePickerPanel::BuildMonths() {
  // Months count from 0, so the object names end in 0 to 11; days and years use the value that is
  // shown.
  BuildColumn(monthColumn.get(), monthTemplate.get(), 12, widgets::kMonthPrefix, monthElements, 0, true);
}
void DatePickerPanel::BuildDays() {
  BuildColumn(dayColumn.get(), dayTemplate.get(), 31, widgets::kDayPrefix, dayElements, 1, false);
}

void DatePickerPanel::UpdateDate() {
  // Covers frames in which Init has not finished, since the scrollers are its last products.
  if (!monthScroller || !yearScroller || !dayScroller) return;
  // The scrollers are updated before their results are read, so the label shows this frame's
  // position.
  monthScroller->Update();
  yearScroller->Update();
  dayScroller->Update();
  std::string day = dayScroller->Result();
  const std::string month = monthScroller->Result();
  const std::string year = yearScroller->Result();
  // Month and day become 1-based here. An index of -1 gives 0, which the test below uses to skip
  // the calendar check; a negative year index falls back to kFirstYear.
  const int m = monthScroller->selectedIndex() + 1;
  const int y = yearScroller->selectedIndex() >= 0 ? kFirstYear + yearScroller->selectedIndex() : kFirstYear;
  const int d = dayScroller->selectedIndex() + 1;
  if (m >= 1 && d >= 1) {
    const int last = DaysInMonth(m, y);
    if (d > last) {
      // With 30 February 2020 centred, last is 29, so the column is sent to index 28. The day text
      // is replaced as well, so the label is already right in this frame and need not wait for the
      // scroller.
      dayScroller->SnapToElement(last - 1);
      day = std::to_string(last);
    }
  }
  if (dateLabel) dateLabel->setText(month + " " + day + OrdinalSuffix(day) + " " + year);
}

// Like the five methods below, this does nothing until Init has made the scroller.
void DatePickerPanel::DaysUp() { if (dayScroller) dayScroller->ScrollUp(); }
void DatePickerPanel::DaysDown() { if (dayScroller) dayScroller->ScrollDown(); }
void DatePickerPanel::MonthsUp() { if (monthScroller) monthScroller->ScrollUp(); }
void DatePickerPanel::MonthsDown() { if (monthScroller) monthScroller->ScrollDown(); }
void DatePickerPanel::YearsUp() { if (yearScroller) yearScroller->ScrollUp(); }
void DatePickerPanel::YearsDown() { if (yearScroller) yearScroller->ScrollDown(); }

// All three texts are parsed before any column moves, so one bad field leaves the whole date as it
// was. The first bad one ends the method with a single warning.
void DatePickerPanel::SetDate() {
  int day = 0, month = 0, year = 0;
  // An unset input field reads as empty text, which ParseInt rejects, so all three fields are
  // needed.
  const std::string dayText = dayInput ? dayInput->text() : std::string();
  const std::string monthText = monthInput ? monthInput->text() : std::string();
  const std::string yearText = yearInput ? yearInput->text() : std::string();
  for (auto [text, out] : {std::pair{&dayText, &day}, std::pair{&monthText, &month}, std::pair{&yearText, &year}}) {
    if (!ParseInt(*text, *out)) {
      engine::Debug::LogWarning(widgets::kBadDateInput + ("\"" + *text + "\""));
      return;
    }
  }
  const int years = static_cast<int>(yearElements.size());
  // With 121 year elements, 2050 becomes index 120, the year 2020. The inner max keeps the upper
  // bound from falling below the lower one, which std::clamp does not allow, when the list is
  // empty.
  yearIndex = std::clamp(year - kFirstYear, 0, std::max(0, years - 1));
  monthIndex = std::clamp(month - 1, 0, 11);
  // Comes after month and year because its limit depends on both. Typing 31, 2 and 2019 gives
  // month index 1 and year index 119; that February has 28 days, so the day index is 27.
  dayIndex = std::clamp(day - 1, 0, DaysInMonth(monthIndex + 1, kFirstYear + yearIndex) - 1);
  if (dayScroller) dayScroller->SnapToElement(dayIndex);
  if (monthScroller) monthScroller->SnapToElement(monthIndex);
  if (yearScroller) yearScroller->SnapToElement(yearIndex);
}

}  // namespace shell
