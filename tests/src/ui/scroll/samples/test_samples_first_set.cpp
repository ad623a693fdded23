// The first set of scroll-list samples (01 to 06) and the scene switching, each in its scene,
// driven by injected touches and keys: cell events, a grid made of rows, scroll-to from
// controls, mixed cell kinds, lists nested in a list with remembered positions, and pull to
// refresh.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/engine/ui/image.h"
#include "host/engine/ui/selectable.h"
#include "host/engine/ui/text.h"
#include "tests/src/ui/scroll/samples/sample_scene_fixture.h"

namespace shell::testing {
namespace {

std::string TextOf(engine::GameObject* go) {
  auto* t = go ? go->GetComponentInChildren<engine::Text>() : nullptr;
  return t ? t->text() : std::string("<none>");
}

TEST_F(SampleSceneTest, Sample01CellsRaiseTheirThreeEvents) {
  Load("ScrollSample01");
  Step(2);
  RecycledScrollRect* list = ListOf("List");
  // An ASSERT that fails inside Load leaves only Load, so this check is what ends the test before
  // the list is used.
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->CellCount(), 24);
  EXPECT_EQ(ShownData(list), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(ShownCellOf<ScrollListSampleCell01>(list, 0)->label->text(), "First record");
  EXPECT_EQ(ShownCellOf<ScrollListSampleCell01>(list, 3)->label->text(), "Record 3");
  struct {
    const char* button;
    std::string logged;
  } rows[] = {
      {"Cell 2/Text Button", "Sample 01: text clicked: hello"},
      {"Cell 2/Number Button", "Sample 01: number clicked: 7"},
      {"Cell 2/Record Button", "Sample 01: record clicked: 2"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.button);
    Tap(Find(r.button));
    // The log keeps growing through the test, so a count of exactly 1 also shows that the tap
    // raised its event once and not twice.
    EXPECT_EQ(Count(engine::LogType::Log, r.logged), 1) << Dump();
  }
  // A drag brings other records; their reused cells report their own numbers.
  Drag(Centre(Find("List")), {0, 300});
  Settle(list);
  // Record 2 was already clicked above. With the first shown index past 2, the record tapped next
  // is a different one and its count starts from zero.
  ASSERT_GT(list->FirstShownIndex(), 2);
  const int last = list->LastShownDataIndex();
  Tap(Find("Cell " + std::to_string(last - 1) + "/Record Button"));
  EXPECT_EQ(Count(engine::LogType::Log, "record clicked: " + std::to_string(last - 1)), 1) << Dump();
  EXPECT_EQ(Problems(), 0) << Dump();
}

TEST_F(SampleSceneTest, Sample02ShowsAThousandRecordsInRowsOfThree) {
  Load("ScrollSample02");
  Step(2);
  RecycledScrollRect* list = ListOf("List");
  // 1000 records in rows of three fill 333 rows with 999 records, and record 999 needs one more
  // row: 334.
  EXPECT_EQ(list->CellCount(), 334);
  Drag(Centre(Find("List")), {0, 260});
  Settle(list);
  ASSERT_GT(list->FirstShownIndex(), 0);
  // An ASSERT in this lambda returns only from the lambda, so a missing row is reported and the
  // caller goes on with the next one. The name is built from the row's full range even where
  // records run out: row 333 is "Row 999 - 1001".
  auto expectRow = [&](int row) {
    auto* cell = ShownCellOf<ScrollListSampleCell02>(list, row);
    ASSERT_NE(cell, nullptr) << row;
    const int first = row * 3;
    EXPECT_EQ(cell->gameObject()->name(), "Row " + std::to_string(first) + " - " + std::to_string(first + 2));
    for (int i = 0; i < 3; ++i) {
      SampleCellHighlight* slot = cell->slots[static_cast<size_t>(i)].get();
      // In row 333, first is 999, so slot 0 is filled (999 < 1000), while slots 1 and 2 would be
      // records 1000 and 1001 and must have their containers inactive.
      const bool filled = first + i < 1000;
      EXPECT_EQ(slot->container->activeSelf(), filled) << row << "/" << i;
      if (filled) {
        EXPECT_EQ(slot->label->text(), "Record " + std::to_string(first + i));
      }
    }
  };
  for (int row : ShownData(list)) expectRow(row);
  // The last row holds record 999 and two empty slots.
  list->SetScrollPosition(list->GetCellPosition(333, RecycledScrollRect::CellEdge::Start));
  // The new position needs frames to bring in the cells around it; expectRow finds a row only
  // among the shown cells.
  Step(2);
  expectRow(333);
  EXPECT_EQ(Problems(), 0) << Dump();
}

TEST_F(SampleSceneTest, Sample02TakesRowsOfAtLeastOne) {
  Load("ScrollSample02");
  // This has to come between Load and the first Step: the scene's behaviours start with the next
  // frame, so the sample builds its rows from this 0.
  engine::GameObject::FindObjectOfType<ScrollListSample02>()->itemsPerRow = 0;
  Step(2);
  EXPECT_EQ(Count(engine::LogType::Warning, "items per row"), 1) << Dump();
  RecycledScrollRect* list = ListOf("List");
  // A row size of 0 is raised to 1, which gives one row per record. Row 2 then starts and ends at
  // record 2, hence the name "Row 2 - 2", and only the first of its slots is active.
  EXPECT_EQ(list->CellCount(), 1000);
  auto* cell = ShownCellOf<ScrollListSampleCell02>(list, 2);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->gameObject()->name(), "Row 2 - 2");
  EXPECT_TRUE(cell->slots[0]->container->activeSelf());
  EXPECT_FALSE(cell->slots[1]->container->activeSelf());
}

TEST_F(SampleSceneTest, Sample03JumpsBothListsOrWarnsOnce) {
  Load("ScrollSample03");
  Step(2);
  auto* sample = engine::GameObject::FindObjectOfType<ScrollListSample03>();
  RecycledScrollRect* first = ListOf("First List");
  RecycledScrollRect* second = ListOf("Second List");
  sample->firstCurve = EaseCurve::Linear;  // an even pace shows where the first list heads
  // With a linear curve lasting one second, the speed in units per second equals the whole
  // distance of the jump, which the pace check below relies on.
  sample->firstTime = 1;
  struct {
    std::string input;
    // The rejected inputs cover letters, empty text, digits followed by a letter, and a number too
    // large for a 32-bit int (the limit is 2147483647).
    int index;  // -1: not a number
  } rows[] = {{"abc", -1}, {"", -1}, {"12x", -1}, {"99999999999", -1}, {"12", 12}, {"40", 40}};
  int warnings = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE("input '" + r.input + "'");
    // The field still holds the previous row's input. Clearing it first keeps the typed text from
    // mixing with it; the tap then gives the field the focus that typing needs.
    sample->indexInput->setText("");
    Tap(Find("Index"));
    Type(r.input);
    EXPECT_EQ(sample->indexInput->text(), r.input);
    const float start1 = first->ScrollPosition(), start2 = second->ScrollPosition();
    Tap(Find("Jump"));
    if (r.index < 0) {
      // Warnings add up over the loop, so the expected count rises by one with each rejected
      // input, from 1 to 4.
      EXPECT_EQ(Count(engine::LogType::Warning, "not a whole number"), ++warnings) << Dump();
      // A few frames pass before the checks, so a jump started by mistake would have time to show
      // as a tween or a changed position.
      Step(3);
      EXPECT_FALSE(first->IsTweening());
      EXPECT_FLOAT_EQ(first->ScrollPosition(), start1);
      EXPECT_FLOAT_EQ(second->ScrollPosition(), start2);
      continue;
    }
    // The first list runs toward the index's third copy at an even pace.
    std::vector<float> positions;
    for (int i = 0; i < 8; ++i) {
      Step();
      positions.push_back(first->ScrollPosition());
    }
    const float target = first->GetCellPosition(r.index + 2 * first->CellCount(), RecycledScrollRect::CellEdge::Start);
    // Samples 5 and 6 are one frame apart, so their difference divided by kDt is the speed. They
    // are taken about a tenth of a second into the one-second tween, well before it ends.
    EXPECT_NEAR((positions[6] - positions[5]) / kDt, target - start1, 5);
    Settle(first);
    Settle(second);
    // At rest the first list shows that cell from the middle copy; the second, with its own
    // curve and time, arrived too.
    EXPECT_NEAR(first->ScrollPosition(),
                first->GetCellPosition(r.index + first->CellCount(), RecycledScrollRect::CellEdge::Start), 0.5);
    EXPECT_NEAR(second->ScrollPosition(),
                std::min(second->GetDataIndexPosition(r.index, RecycledScrollRect::CellEdge::Start),
                         second->GetCellPosition(99, RecycledScrollRect::CellEdge::Start)),
                0.5);
    // The position may rest up to 0.5 short of the cell's start, where the lookup could name the
    // cell before it. Adding 1 lands inside the wanted cell.
    EXPECT_EQ(second->GetCellIndexAt(second->ScrollPosition() + 1), r.index);  // at the viewport's top
  }
  // Only errors are counted here, because the four rejected inputs are meant to leave warnings.
  EXPECT_EQ(Count(engine::LogType::Error), 0) << Dump();
}

TEST_F(SampleSceneTest, Sample04ShowsEachRecordKindWithItsOwnPrefab) {
  Load("ScrollSample04");
  Step(2);
  RecycledScrollRect* list = ListOf("List");
  auto* sample = engine::GameObject::FindObjectOfType<ScrollListSample04>();
  ASSERT_EQ(list->CellCount(), 20);
  // Checks the cells shown at the moment of the call against the records they stand for. Each
  // record kind must have its own cell class, object name and height, so a cell reused for the
  // wrong kind fails on its type first. A failed ASSERT ends this pass over the cells, not the
  // test.
  auto check = [&] {
    for (RecycledCell* cell : Shown(list)) {
      const SampleGroupRecord& rec = *sample->records()[cell->dataIndex];
      SCOPED_TRACE(cell->dataIndex);
      const float height = static_cast<engine::RectTransform*>(cell->transform())->rect().height;
      switch (rec.kind) {
        case SampleGroupRecord::Kind::Header:
          // This type check must stay ahead of the static_cast below, which is valid only for a
          // cell of this class.
          ASSERT_NE(dynamic_cast<ScrollListSampleCell06*>(cell), nullptr);
          EXPECT_EQ(cell->gameObject()->name(), "Header " + rec.text);
          EXPECT_EQ(static_cast<ScrollListSampleCell06*>(cell)->title->text(), rec.text);
          EXPECT_NEAR(height, 70, 0.01);
          break;
        case SampleGroupRecord::Kind::Row: {
          auto* row = dynamic_cast<ScrollListSampleCell07*>(cell);
          ASSERT_NE(row, nullptr);
          EXPECT_EQ(cell->gameObject()->name(), "Item " + rec.text);
          EXPECT_EQ(row->valueLabel->text(), "Score: " + std::to_string(rec.value));
          ASSERT_NE(row->icon->sprite(), nullptr);
          EXPECT_NEAR(height, 100, 0.01);
          break;
        }
        case SampleGroupRecord::Kind::Footer:
          ASSERT_NE(dynamic_cast<ScrollListSampleCell05*>(cell), nullptr);
          EXPECT_EQ(cell->gameObject()->name(), "Footer");
          EXPECT_NEAR(height, 90, 0.01);
          break;
      }
    }
  };
  check();
  EXPECT_EQ(sample->records()[1]->value, 21323199);
  EXPECT_EQ(sample->records()[18]->value, 2918);
  EXPECT_EQ(sample->records()[19]->kind, SampleGroupRecord::Kind::Footer);
  // The check is repeated at every stop, since scrolling makes cells serve other records and a
  // leftover text or height would show only then.
  for (int i = 0; i < 3; ++i) {
    Drag(Centre(Find("List")), {0, 300});
    Settle(list);
    check();
  }
  // Confirms that the drags really moved the list; otherwise the loop would have checked the same
  // first cells each time.
  EXPECT_GT(list->FirstShownIndex(), 5);
  EXPECT_EQ(Problems(), 0) << Dump();
}

TEST_F(SampleSceneTest, Sample05RowsRememberWhereTheirListWasScrolled) {
  Load("ScrollSample05");
  Step(3);
  RecycledScrollRect* outer = ListOf("List");
  auto* sample = engine::GameObject::FindObjectOfType<ScrollListSample05>();
  ASSERT_EQ(outer->CellCount(), 1000);
  // A vertical drag on a row's inner list moves the outer list.
  auto* row1 = ShownCellOf<ScrollListSampleCell09>(outer, 1);
  ASSERT_NE(row1, nullptr);
  Drag(Centre(row1->gameObject()), {0, 150});
  Settle(outer);
  EXPECT_GT(outer->ScrollPosition(), 50);
  // The drag began on the inner list, yet that list must not have moved: the vertical movement
  // belongs to the outer list alone.
  EXPECT_FLOAT_EQ(row1->innerList->ScrollPosition(), 0);

  outer->SetScrollPosition(500);
  Step(3);
  auto* row7 = ShownCellOf<ScrollListSampleCell09>(outer, 7);
  ASSERT_NE(row7, nullptr);
  EXPECT_EQ(row7->innerList->CellCount(), 20);
  // A sideways drag scrolls row 7's own list.
  Drag(Centre(row7->gameObject()), {-300, 0});
  Settle(row7->innerList.get());
  // The saved value is read from the sample's row data, not from the list, because the data
  // outlives the cell's use for this row. The lower bound makes sure there is a real offset to
  // restore.
  const float saved = sample->rows()[7]->normalizedPosition;
  EXPECT_GT(saved, 0.05f);
  EXPECT_NEAR(row7->innerList->NormalizedScrollPosition(), saved, 1e-4);
  auto* item = ShownCellOf<ScrollListSampleCell08>(row7->innerList.get(), row7->innerList->FirstShownDataIndex());
  EXPECT_EQ(item->label->text(), "7 / " + std::to_string(item->dataIndex));

  // Out of view (its cell serves other rows), then back.
  outer->SetScrollPosition(20000);
  Step(3);
  // Row 7 must have no cell here. Otherwise the later check could pass simply because its inner
  // list was never given to another row.
  EXPECT_EQ(ShownCellOf<ScrollListSampleCell09>(outer, 7), nullptr);
  outer->SetScrollPosition(500);
  Step(3);
  // The cell has to be looked up again: row 7 may now be shown by another object, and the old
  // pointer may belong to a different row.
  row7 = ShownCellOf<ScrollListSampleCell09>(outer, 7);
  ASSERT_NE(row7, nullptr);
  EXPECT_NEAR(row7->innerList->NormalizedScrollPosition(), saved, 1e-3);
  auto* row8 = ShownCellOf<ScrollListSampleCell09>(outer, 8);
  ASSERT_NE(row8, nullptr);
  // Row 8 was never scrolled sideways, so any offset here would have leaked from a row that used
  // the same cell before.
  EXPECT_FLOAT_EQ(row8->innerList->NormalizedScrollPosition(), 0);
  EXPECT_EQ(Problems(), 0) << Dump();
}

TEST_F(SampleSceneTest, Sample06PullingAtTheTopAddsThreeRecords) {
  struct {
    const char* what;
    engine::Vector2 finger;
    int added;
  } rows[] = {{"pulled down at the top", {0, -200}, 3}, {"pushed up from the top", {0, 200}, 0}};
  // Each case loads the scene anew, so both start from 100 records and no pull state carries over
  // from the first case to the second.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    Load("ScrollSample06");
    Step(2);
    auto* sample = engine::GameObject::FindObjectOfType<ScrollListSample06>();
    RecycledScrollRect* list = ListOf("List");
    // The list's first report (at the top) arms nothing before any drag.
    EXPECT_FALSE(sample->dragging());
    EXPECT_FALSE(sample->triggered());
    EXPECT_TRUE(Find("Pull Label")->activeSelf());
    Drag(Centre(Find("List")), r.finger);
    Step(2);
    // Drag includes the release, so by now the pull is over: both flags must be cleared and the
    // release label hidden, whether or not records were added.
    EXPECT_FALSE(sample->dragging());
    EXPECT_FALSE(sample->triggered());
    EXPECT_FALSE(sample->releaseLabel->activeSelf());
    // The expected size is 103 after the pull down and still 100 after the push up.
    ASSERT_EQ(sample->records().size, 100 + r.added);
    if (r.added) {
      // The new records go in at the front one at a time, so the last one added, number 2, comes
      // first, number 0 is third, and the old first record moves to index 3.
      EXPECT_EQ(sample->records()[0]->text, "New record 2");
      EXPECT_EQ(sample->records()[2]->text, "New record 0");
      EXPECT_EQ(sample->records()[3]->text, "Record 0");
      // The pull leaves the list away from its resting place, so the first shown cell is read only
      // after it has come to rest.
      Settle(list);
      EXPECT_EQ(list->FirstShownIndex(), 0);
      EXPECT_EQ(TextOf(ShownCellOf<RecycledCell>(list, 0)->gameObject()), "New record 2");
    }
  }
  EXPECT_EQ(Problems(), 0) << Dump();
}

TEST_F(SampleSceneTest, TheMenuOpensASampleAndItsButtonComesBack) {
  Load("ScrollSamplesMenu");
  Step(2);
  Tap(Find("Open ScrollSample07"));
  Step(2);
  EXPECT_NE(engine::GameObject::FindObjectOfType<ScrollListSample07>(), nullptr);
  // The menu's own button must be gone, which shows that the sample's scene replaced the menu
  // instead of loading beside it.
  EXPECT_EQ(Find("Open ScrollSample07"), nullptr);
  Tap(Find("Back"));
  Step(2);
  EXPECT_EQ(engine::GameObject::FindObjectOfType<ScrollListSample07>(), nullptr);
  // Finding a menu button again proves that Back returned to the menu and did not merely close the
  // sample.
  EXPECT_NE(Find("Open ScrollSample12"), nullptr);
  EXPECT_EQ(Problems(), 0) << Dump();
}

}  // namespace
}  // namespace shell::testing
