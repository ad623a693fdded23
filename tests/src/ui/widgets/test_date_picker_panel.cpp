// The date picker: its columns, the ordinal suffixes, SetDate with clamping and bad input, the
// calendar's day counts, and the label written every frame.
#include <gtest/gtest.h>

#include "src/ui/widgets/date_picker_panel.h"
#include "tests/src/ui/widgets/widgets_fixture.h"

namespace shell::testing {
namespace {

// Wires a complete picker out of plain rects, templates and input fields. Tests move it by typed
// dates, a column's scroller or the step buttons, then read the label after a frame.
class DatePickerTest : public WidgetsFixture {
 protected:
  void SetUp() override {
    WidgetsFixture::SetUp();
    auto* root = Rect("Picker", {600, 400});
    // Inactive until every reference below is set, so the panel does not start with missing
    // columns, templates or inputs. The frame after activation lets it fill its columns before the
    // test body runs.
    root->gameObject()->SetActive(false);
    panel = root->gameObject()->AddComponent<DatePickerPanel>();
    // Fills three of the panel's fields through references. The column and its centre marker share
    // a holder and a size, and the template's height of 80 gives the spacing that the position
    // check relies on.
    auto column = [&](const char* name, float x, engine::Ref<engine::RectTransform>& col,
                      engine::Ref<engine::RectTransform>& centre, engine::Ref<engine::GameObject>& tmpl) {
      auto* holder = Rect(std::string(name) + "View", {150, 240}, root);
      holder->setAnchoredPosition({x, 0});
      col = Rect(std::string(name) + "Column", {150, 80}, holder);
      centre = Rect(std::string(name) + "Centre", {150, 80}, holder);
      auto* t = engine::GameObject::CreateTemplate(std::string(name) + "Element");
      t->AddComponent<engine::RectTransform>()->setSizeDelta({150, 80});
      t->AddComponent<engine::Text>();
      tmpl = t;
    };
    column("Month", -200, panel->monthColumn, panel->monthCentre, panel->monthTemplate);
    column("Day", 0, panel->dayColumn, panel->dayCentre, panel->dayTemplate);
    column("Year", 200, panel->yearColumn, panel->yearCentre, panel->yearTemplate);
    auto input = [&](const char* name) {
      return Rect(name, {100, 30}, root)->gameObject()->AddComponent<engine::InputField>();
    };
    panel->dayInput = input("DayInput");
    panel->monthInput = input("MonthInput");
    panel->yearInput = input("YearInput");
    panel->dateLabel = Rect("Label", {300, 30}, root)->gameObject()->AddComponent<engine::Text>();
    root->gameObject()->SetActive(true);
    Frame();
  }
  // The arguments follow the label's order: month, day, year. The label is rewritten in the frame,
  // so without the step a test would read the previous date.
  void Type(const std::string& month, const std::string& day, const std::string& year) {
    panel->monthInput->setText(month);
    panel->dayInput->setText(day);
    panel->yearInput->setText(year);
    panel->SetDate();
    Frame();
  }
  std::string Label() const { return std::string(panel->dateLabel->text()); }
  DatePickerPanel* panel = nullptr;
};

TEST(DatePickerRules, YearCountsAndSuffixes) {
  // Both ends count: 1900 to 2024 is 124 years apart, hence 125 entries.
  EXPECT_EQ(DatePickerPanel::YearCount(2024), 125);
  EXPECT_EQ(DatePickerPanel::YearCount(1900), 1);
  struct Suffix {
    const char* day;
    // 11, 12 and 13 take "th" despite their last digit, and an empty day falls back to "th" as
    // well.
    const char* suffix;
  } suffixes[] = {{"1", "st"},  {"21", "st"}, {"31", "st"}, {"11", "th"}, {"2", "nd"}, {"22", "nd"}, {"12", "th"},
                  {"3", "rd"},  {"23", "rd"}, {"13", "th"}, {"4", "th"},  {"20", "th"}, {"30", "th"}, {"", "th"}};
  for (const Suffix& s : suffixes) EXPECT_EQ(DatePickerPanel::OrdinalSuffix(s.day), s.suffix) << s.day;
  struct Days {
    // 1900 and 2000 cover the century rule: divisible by 100 is no leap year unless divisible by
    // 400.
    int month, year, days;
  } days[] = {{2, 2024, 29}, {2, 2023, 28}, {2, 1900, 28}, {2, 2000, 29}, {4, 2020, 30}, {12, 2020, 31}};
  for (const Days& d : days) EXPECT_EQ(DatePickerPanel::DaysInMonth(d.month, d.year), d.days) << d.month << "/" << d.year;
}

TEST_F(DatePickerTest, ColumnsHoldTheirElements) {
  // The year column grows with the current date, so its expected length is computed rather than
  // fixed.
  const int years = DatePickerPanel::YearCount(DatePickerPanel::CurrentYear());
  ASSERT_EQ(static_cast<int>(panel->yearElements.size()), years);
  EXPECT_EQ(panel->monthElements.size(), 12u);
  EXPECT_EQ(panel->dayElements.size(), 31u);
  EXPECT_EQ(panel->yearElements[0]->name(), "Year_1900");
  // Month names carry the zero-based index, so Month_11 is December, while day and year names
  // carry the value itself.
  EXPECT_EQ(panel->monthElements[11]->name(), "Month_11");
  EXPECT_EQ(panel->dayElements[30]->name(), "Day_31");
  EXPECT_EQ(std::string(panel->monthElements[2]->GetComponent<engine::Text>()->text()), "March");
  // Elements are spaced by the template's height, starting from 0: index 4 sits at 4 * 80 = 320.
  EXPECT_EQ(panel->dayElements[4]->transform()->localPosition(), engine::Vector3(0, 320, 0));
  EXPECT_NE(panel->dayElements[4]->GetComponent<engine::CanvasGroup>(), nullptr);
}

TEST_F(DatePickerTest, SetDateCentresTheColumnsAndClampsWhatIsOutside) {
  // The expected indices are zero-based, with the year counted from 1900: 2020 gives 120. The
  // cases run on one panel, each starting from where the last one left the columns.
  struct Case {
    const char *month, *day, *year;
    int monthIndex, dayIndex, yearIndex;
    const char* label;
  } cases[] = {
      {"12", "25", "2020", 11, 24, 120, "December 25th 2020"},
      {"3", "1", "1999", 2, 0, 99, "March 1st 1999"},
      {"1", "0", "1899", 0, 0, 0, "January 1st 1900"},         // day 0 and a year before the column
      {"13", "32", "2000", 11, 30, 100, "December 31st 2000"},  // past the ends
      {"2", "30", "2023", 1, 27, 123, "February 28th 2023"},    // the calendar's last day
      {"2", "29", "2024", 1, 28, 124, "February 29th 2024"},
  };
  for (const Case& c : cases) {
    Type(c.month, c.day, c.year);
    EXPECT_EQ(panel->monthIndex, c.monthIndex) << c.label;
    EXPECT_EQ(panel->dayIndex, c.dayIndex) << c.label;
    EXPECT_EQ(panel->yearIndex, c.yearIndex) << c.label;
    EXPECT_EQ(Label(), c.label);
  }
  // Not a whole number: a warning, and nothing moves.
  const std::string before = Label();
  // Only the day is bad, so a partly applied date would show up as May or 2001 in the label. "1.5"
  // and "12a" start with valid digits and must still be refused as a whole.
  for (const char* bad : {"x", "", "1.5", "12a"}) {
    const std::size_t warned = warnings.size();
    Type("5", bad, "2001");
    EXPECT_EQ(warnings.size(), warned + 1) << bad;
    EXPECT_EQ(Label(), before) << bad;
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(DatePickerTest, ADayPastTheMonthSnapsBackAndButtonsStep) {
  Type("1", "31", "2021");
  EXPECT_EQ(Label(), "January 31st 2021");
  // Moves the month alone, bypassing SetDate, so the day has to be corrected by the panel's own
  // frame update. The two further frames check that the corrected day holds.
  panel->monthScroller->SnapToElement(1);  // February, with day 31 still centred
  Frame();
  EXPECT_EQ(Label(), "February 28th 2021");
  Frame(2);
  EXPECT_EQ(Label(), "February 28th 2021");
  Type("3", "15", "2021");
  EXPECT_EQ(Label(), "March 15th 2021");
  panel->DaysUp();
  Frame(20);
  EXPECT_NE(Label(), "March 15th 2021");
  // Searching backwards from position 0 matches only at the start. A single step from 15 gives 14
  // or 16, and both begin with "March 1", so the check leaves the direction open.
  EXPECT_EQ(Label().rfind("March 1", 0), 0u);
}

}  // namespace
}  // namespace shell::testing
