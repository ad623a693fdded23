#pragma once
// DatePickerPanel: three spinning columns (months, days, years 1900 to the current local year),
// each a vertical scroller of the UI-extension kit. Every frame it writes the centred date,
// month first ("March 21st 2020"), into a label. Buttons step a column up or down; SetDate
// centres the columns on the values typed into three input fields.
//
// The day column holds 31 elements, but the date follows the calendar: a centred day past the
// end of the centred month (30 February, 31 April) snaps back to the month's last day, and
// SetDate clamps each value into its column and the day into its month. Input that is not a
// whole number is ignored with a warning.

#include <memory>
#include <string>
#include <vector>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/object.h"
#include "host/engine/ui/rect_transform.h"
#include "host/engine/ui/selectable.h"
#include "host/engine/ui/text.h"
#include "host/kits/ui_vertical_scroller.h"

namespace shell {

class DatePickerPanel : public engine::MonoBehaviour {
 public:
  static constexpr int kFirstYear = 1900;
  static constexpr float kElementSpacing = 80.0f;

  engine::Ref<engine::RectTransform> monthColumn, yearColumn, dayColumn;
  engine::Ref<engine::GameObject> yearTemplate, monthTemplate, dayTemplate;
  std::vector<engine::Ref<engine::GameObject>> monthElements, yearElements, dayElements;
  engine::Ref<engine::RectTransform> monthCentre, yearCentre, dayCentre;
  std::unique_ptr<kits::UIVerticalScroller> yearScroller, monthScroller, dayScroller;
  engine::Ref<engine::InputField> dayInput, monthInput, yearInput;
  engine::Ref<engine::Text> dateLabel;
  int dayIndex = 0, monthIndex = 0, yearIndex = 0;

  // Elements of the year column in a given year (1900 up to it).
  static int YearCount(int currentYear);
  // The current local year.
  static int CurrentYear();
  // "st", "nd", "rd" or "th" for a day text, by its last digit (11, 12, 13 take "th").
  static std::string OrdinalSuffix(const std::string& dayText);
  // Days in a month (1 to 12) of a year, leap years included.
  static int DaysInMonth(int month, int year);

  void Start() override { Init(); }
  void Update() override { UpdateDate(); }

  void Init();
  void BuildYears();
  void BuildMonths();
  void BuildDays();
  void UpdateDate();
  void DaysUp();
  void DaysDown();
  void MonthsUp();
  void MonthsDown();
  void YearsUp();
  void YearsDown();
  void SetDate();

 private:
  void BuildColumn(engine::RectTransform* column, engine::GameObject* prefab, int count, const char* prefix,
                   std::vector<engine::Ref<engine::GameObject>>& out, int firstValue, bool monthNames);
  int currentYear_ = kFirstYear;
};

}  // namespace shell
