/*
 * Turns typed text into numbers and works out rows and item counts, with no state and no access to
 * the scene. Sums that could pass the int range are made in 64 bits and checked or reduced before
 * they are narrowed. Some rules clamp a bad count, while others refuse it with an empty result.
 */
#include "src/samples/scroll/demo_panel_rules.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

namespace shell::demo_rules {

std::optional<int> ParseInt(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  // std::from_chars accepts a minus sign but no plus, so a leading plus is dropped here.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Parsing stops at the first character that is no digit, so "12a" is refused by the end check;
  // "2147483648" is refused by the error code.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

int RowCount(int cells) {
  if (cells <= 0) return 0;
  // Dividing before rounding up avoids overflow near the largest int: 7 cells give 2 full rows
  // plus 1, so 3.
  return cells / kCellsPerRow + (cells % kCellsPerRow != 0 ? 1 : 0);
}

int RowOfRecord(int n) {
  // Widened before adding 1, which would overflow for the largest int. Record 3 gives m = 4 and (4
  // + 2) / 3 - 1 = row 1.
  std::int64_t m = n < 0 ? 1 : static_cast<std::int64_t>(n) + 1;
  return static_cast<int>((m + kCellsPerRow - 1) / kCellsPerRow - 1);
}

int ClampCellCount(int value, int recordCount) { return std::min(std::max(value, 0), std::max(recordCount, 0)); }

std::optional<int> ListAddCount(int itemCount, int n, int recordCount) {
  if (itemCount < 0) return std::nullopt;
  std::int64_t sum = static_cast<std::int64_t>(itemCount) + n;
  if (sum < 0 || sum > recordCount) return std::nullopt;
  return static_cast<int>(sum);
}

std::optional<int> ListSetCount(int n, int recordCount) {
  if (n < 0 || n > recordCount) return std::nullopt;
  return n;
}

int GridSetCount(int n, int recordCount) { return std::max(std::min(n, recordCount), 0); }

std::optional<int> GridAddCount(int itemCount, int n) {
  std::int64_t sum = static_cast<std::int64_t>(itemCount) + n;
  if (sum < 0 || sum > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(sum);
}

}  // namespace shell::demo_rules
