/*
 * Checks the number rules behind the demo panels as plain functions, with no scene or fixture:
 * parsing typed text, turning cells into rows of three, and limiting counts. Lists refuse a bad
 * count with nullopt, while setting a grid count clamps it.
 */
#include <gtest/gtest.h>

#include "src/samples/scroll/demo_panel_rules.h"

namespace shell::demo_rules {
namespace {

TEST(DemoPanelRulesTest, ParseIntAcceptsOnlyWholeNumbers) {
  EXPECT_EQ(ParseInt("7"), 7);
  EXPECT_EQ(ParseInt(" -4 "), -4);
  EXPECT_EQ(ParseInt("+12"), 12);
  // Trailing characters and fractions are refused, not cut off, and so is a number too large for a
  // 32-bit int.
  for (const char* bad : {"", " ", "abc", "7x", "1.5", "99999999999", "--1"}) EXPECT_EQ(ParseInt(bad), std::nullopt) << bad;
}

TEST(DemoPanelRulesTest, RowsOfThree) {
  struct Case {
    int cells, rows;
  };
  // A part-filled row counts as a row, so 100 cells need 34.
  for (Case c : {Case{10000, 3334}, Case{100, 34}, Case{9, 3}, Case{1, 1}, Case{0, 0}, Case{-3, 0}})
    EXPECT_EQ(RowCount(c.cells), c.rows) << c.cells;
  struct Jump {
    int record, row;
  };
  // Here the division rounds down: record 7 is in row 2.
  for (Jump j : {Jump{7, 2}, Jump{0, 0}, Jump{1, 0}, Jump{2, 0}, Jump{3, 1}, Jump{-4, 0}, Jump{9999, 3333}})
    EXPECT_EQ(RowOfRecord(j.record), j.row) << j.record;
  EXPECT_EQ(ClampCellCount(20000, 10000), 10000);
  EXPECT_EQ(RowCount(ClampCellCount(20000, 10000)), 3334);
  EXPECT_EQ(ClampCellCount(-3, 10000), 0);
}

TEST(DemoPanelRulesTest, CountsThatAddAndSetAccept) {
  EXPECT_EQ(ListSetCount(10000, 10000), 10000);
  EXPECT_EQ(ListSetCount(10001, 10000), std::nullopt);
  EXPECT_EQ(ListSetCount(-1, 10000), std::nullopt);
  EXPECT_EQ(ListAddCount(3, -5, 10000), std::nullopt);
  EXPECT_EQ(ListAddCount(3, 5, 10000), 8);
  // Refused although the sum, 4, would be in range.
  EXPECT_EQ(ListAddCount(-1, 5, 10000), std::nullopt);
  EXPECT_EQ(ListAddCount(9999, 2, 10000), std::nullopt);
  // Adding to a grid takes no maximum.
  EXPECT_EQ(GridAddCount(10000, 50), 10050);
  EXPECT_EQ(GridAddCount(10, -20), std::nullopt);
  EXPECT_EQ(GridSetCount(-3, 10000), 0);
  EXPECT_EQ(GridSetCount(20000, 10000), 10000);
}

}  // namespace
}  // namespace shell::demo_rules
