#pragma once
// The counting rules the demo panels' control panels share: input parsing, the rows of a
// rows-of-three list, the row that holds a record, and the item counts that add and set-count
// accept. An empty result means "do nothing".

#include <optional>
#include <string_view>

namespace shell::demo_rules {

// The whole text as a 32-bit signed integer (leading and trailing blanks allowed); none otherwise.
std::optional<int> ParseInt(std::string_view text);

inline constexpr int kCellsPerRow = 3;
// Rows needed for `cells` cells, three to a row (0 for none or a negative count).
int RowCount(int cells);
// The row that holds record n (row 0 for a negative n).
int RowOfRecord(int n);
// A rows-of-cells panel's cell count: negative becomes 0, above the record count the record count.
int ClampCellCount(int value, int recordCount);

// Plain list add: the new item count, none when the list's count is negative or the sum is
// negative or above the record count.
std::optional<int> ListAddCount(int itemCount, int n, int recordCount);
// Plain list set count: n, none when negative or above the record count.
std::optional<int> ListSetCount(int n, int recordCount);
// Grid set count: n lowered to the record count, then raised to 0.
int GridSetCount(int n, int recordCount);
// Grid add: the sum is not limited by the records (cells past the last record stay empty).
std::optional<int> GridAddCount(int itemCount, int n);

}  // namespace shell::demo_rules
