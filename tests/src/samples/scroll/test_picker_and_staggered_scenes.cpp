/*
 * Drives the picker scene and the two staggered grid scenes by drags, clicks and typed text, and
 * compares the rows on screen with the state that the panels and views report. Each test loads a
 * scene, lets frames pass, looks up the views by object name and works them, then returns to the
 * menu. The views are looked up again after each load, since those of the previous scene are gone.
 * The check for logged errors comes last, so it also covers the change of scene.
 */
#include <set>
#include <string>

#include "host/engine/ui/text.h"
#include "src/samples/scroll/demo_data_source.h"
#include "src/samples/scroll/demo_items.h"
#include "src/samples/scroll/list_view_demo19.h"
#include "src/samples/scroll/names.h"
#include "src/samples/scroll/staggered_view_demo.h"
#include "tests/src/samples/scroll/demo_scene_fixture.h"

namespace shell::testing {
namespace {

class PickerAndStaggeredScenesTest : public DemoSceneTest {
 protected:
  // Gives null for a null item as well as for one without the component. Callers use the result
  // directly, so the nearest row is asserted to exist before its cell is read.
  static DemoItem16* Cell(RecycledListItem* item) { return item ? item->gameObject()->GetComponent<DemoItem16>() : nullptr; }

  void ExpectBackToMenu() {
    Click(kDemoBackButtonCentre);
    Step(2);
    EXPECT_EQ(ActiveScene(), std::string(demo_names::kMenuScene));
  }

  // The staggered scenes' control panel, driven by typing and clicks.
  void Control(std::string_view input, std::string_view button, const std::string& text) {
    // The text goes in before the click, because the click is what applies it. The frames after it
    // let the view lay out its items again before a test looks at them.
    TypeInto(std::string(input), text);
    Click(std::string(button));
    Step(3);
  }
};

TEST_F(PickerAndStaggeredScenesTest, PickerFollowsDragsAndTheDaysFollowTheMonth) {
  Load("DemoListEndlessPicker");
  auto* picker = Get<ListViewDemo19>("Picker");
  ASSERT_NE(picker, nullptr);
  auto* months = Get<RecycledListView>("MonthList");
  auto* days = Get<RecycledListView>("DayList");
  auto* hours = Get<RecycledListView>("HourList");
  ASSERT_TRUE(months && days && hours);
  // Gives the wheels time to come to rest, so that the first month and hour recorded below are
  // settled values.
  Step(120);
  const engine::Vector2 monthCentre = Centre(months->gameObject());
  std::set<int> seenMonths{picker->SelectedMonth()}, seenHours{picker->SelectedHour()};
  for (float by : {130.0f, -250.0f, 70.0f}) {
    SCOPED_TRACE("drag " + std::to_string(by));
    Drag(monthCentre, {0, by}, 8);
    // Hours are dragged by the same distance in the opposite direction, so one wheel cannot pass
    // by merely copying the other.
    Drag(Centre(hours->gameObject()), {0, -by}, 8);
    // The release is followed by coasting and snapping, and selections are compared only once that
    // is over.
    Step(240);
    for (RecycledListView* list : {months, days, hours}) {
      RecycledListItem* nearest = list->FindVisibleItem(list->NearestItemIndex);
      ASSERT_NE(nearest, nullptr);
      // The highlight must be exclusive: a row that was nearest before the drag has to turn black
      // again.
      for (const auto& item : list->VisibleItems())
        EXPECT_EQ(Cell(item.get())->ValueText->color(),
                  item.get() == nearest ? engine::Color::red() : engine::Color::black());
    }
    EXPECT_EQ(picker->SelectedMonth(), Cell(months->FindVisibleItem(months->NearestItemIndex))->Value);
    EXPECT_EQ(picker->SelectedHour(), Cell(hours->FindVisibleItem(hours->NearestItemIndex))->Value);
    EXPECT_EQ(Cell(months->FindVisibleItem(months->NearestItemIndex))->ValueText->text(),
              demo_picker::MonthName(picker->SelectedMonth()));
    // The day wheel is never dragged, so its shown rows match only if a change of month redraws
    // them. An index can stand for another day when the length goes from 31 to 30.
    const int length = demo_picker::DaysInMonth(picker->SelectedMonth());
    for (const auto& item : days->VisibleItems())
      EXPECT_EQ(Cell(item.get())->Value, demo_picker::DayOfIndex(item->ItemIndex, length)) << item->ItemIndex;
    // A day chosen in a longer month must not outlive the change: 31 cannot stay selected in a
    // month of 30 days.
    EXPECT_LE(picker->SelectedDay(), length);
    seenMonths.insert(picker->SelectedMonth());
    seenHours.insert(picker->SelectedHour());
  }
  // The drags did turn the wheels.
  EXPECT_GE(seenMonths.size(), 3u);
  // The start value and three drags give at most four values, so three distinct ones leave room
  // for one drag to land on a value already seen.
  EXPECT_GE(seenHours.size(), 3u);
  ExpectBackToMenu();
  ExpectNoErrors();
}

TEST_F(PickerAndStaggeredScenesTest, StaggeredScenesTakeTheControlPanelAndScroll) {
  struct Case {
    const char* scene;
    bool vertical;
  };
  for (const Case& c : {Case{"DemoStaggered", false}, Case{"StaggeredViewDemo02", true}}) {
    SCOPED_TRACE(c.scene);
    Load(c.scene);
    Step(5);
    auto* grid = Get<StaggeredGridView>("Grid");
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->IsInitialized());
    EXPECT_EQ(grid->IsVertical(), c.vertical);
    ASSERT_NE(DemoDataSource::Instance(), nullptr);
    const int records = DemoDataSource::Instance()->Count();
    EXPECT_EQ(grid->ItemCount(), records);
    EXPECT_GT(grid->AssignedItemCount(), 3);
    const engine::Vector2 from = Centre(grid->gameObject());
    // Up in the vertical grid and left in the horizontal one both move on towards later items,
    // which makes the grid place more of them.
    Drag(from, c.vertical ? engine::Vector2(0, 300) : engine::Vector2(-400, 0));
    Step(30);
    const int placed = grid->AssignedItemCount();
    // Only placed items can be reached, so the target is the last index placed after the drag, not
    // the last record.
    Control(demo_names::kJumpInput, demo_names::kJumpButton, std::to_string(placed - 1));
    EXPECT_NE(grid->GetShownItemByIndex(placed - 1), nullptr);
    // A negative index is taken as 0.
    Control(demo_names::kJumpInput, demo_names::kJumpButton, "-7");
    EXPECT_NE(grid->GetShownItemByIndex(0), nullptr);
    Control(demo_names::kCountInput, demo_names::kSetCountButton, "1");
    EXPECT_EQ(grid->ItemCount(), 1);
    // 1 - 2 would be below zero, so the request is refused as a whole and the count stays 1.
    Control(demo_names::kAddInput, demo_names::kAddButton, "-2");
    EXPECT_EQ(grid->ItemCount(), 1);
    Control(demo_names::kAddInput, demo_names::kAddButton, "12");
    EXPECT_EQ(grid->ItemCount(), 13);
    // One more than the records is refused too, not cut down to the record count: the 13 stay.
    Control(demo_names::kCountInput, demo_names::kSetCountButton, std::to_string(records + 1));
    EXPECT_EQ(grid->ItemCount(), 13);
    Control(demo_names::kCountInput, demo_names::kSetCountButton, std::to_string(records));
    EXPECT_EQ(grid->ItemCount(), records);
    ExpectBackToMenu();
  }
  ExpectNoErrors();
}

// The staggered scenes through their control panel: jumps deep into the records, then the count
// to 0 and back with the position kept. The next frames show the records there with the objects
// the view had; none is made for the records on the way.
TEST_F(PickerAndStaggeredScenesTest, StaggeredScenesReloadDeepWithTheObjectsTheyHad) {
  for (const char* scene : {"DemoStaggered", "StaggeredViewDemo02"}) {
    SCOPED_TRACE(scene);
    Load(scene);
    Step(5);
    auto* grid = Get<StaggeredGridView>("Grid");
    ASSERT_NE(grid, nullptr);
    const int records = DemoDataSource::Instance()->Count();
    // Each jump to the last placed item brings new ones near the view, which are placed in turn,
    // so repeating it works its way deep into the records.
    for (int i = 0; i < 40; ++i)
      Control(demo_names::kJumpInput, demo_names::kJumpButton, std::to_string(grid->AssignedItemCount() - 1));
    ASSERT_GT(grid->AssignedItemCount(), 150);
    auto made = [&] {
      int n = 0;
      for (const auto& pool : grid->Pools()) n += pool->CreatedCount();
      return n;
    };
    const int before = made();
    Control(demo_names::kCountInput, demo_names::kSetCountButton, "0");
    EXPECT_EQ(grid->ItemCount(), 0);
    Control(demo_names::kCountInput, demo_names::kSetCountButton, std::to_string(records));
    EXPECT_EQ(grid->ItemCount(), records);
    int shown = 0;
    for (const auto& lane : grid->ColumnGroups()) shown += static_cast<int>(lane->ShownItems().size());
    // Without this check an empty view would meet the bound below, as it needs no objects at all.
    EXPECT_GT(shown, 0);
    // The reload may make at most two objects per lane, so 6 with three lanes, while more than 150
    // records were placed on the way.
    EXPECT_LE(made(), before + 2 * grid->ColumnCount()) << "objects made for records far from the viewport";
    ExpectBackToMenu();
  }
  ExpectNoErrors();
}

}  // namespace
}  // namespace shell::testing
