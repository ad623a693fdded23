/*
 * Tests the lane parameters one rule at a time and returns at the first broken one, so a bad set
 * logs a single error line.
 */
#include "src/ui/scroll/staggered_types.h"

#include <cmath>

#include "host/engine/core/log.h"
#include "src/ui/scroll/names.h"

namespace shell {

bool StaggeredLayoutParams::IsValid() const {
  namespace n = scroll_names;
  auto fail = [](const char* message) {
    engine::Debug::LogError(message);
    return false;
  };
  if (ColumnCount <= 0) return fail(n::kStaggeredBadColumnCount);
  if (!(ItemCrossSize > 0) || !std::isfinite(ItemCrossSize)) return fail(n::kStaggeredBadItemCrossSize);
  // An empty vector that is present still counts as given: its size 0 can't match a ColumnCount of
  // 1 or more.
  if (ColumnOffsets && static_cast<int>(ColumnOffsets->size()) != ColumnCount) return fail(n::kStaggeredBadOffsetCount);
  if (!std::isfinite(PaddingStart) || !std::isfinite(PaddingEnd)) return fail(n::kStaggeredBadPadding);
  if (ColumnOffsets)
    for (float o : *ColumnOffsets)
      if (!std::isfinite(o)) return fail(n::kStaggeredBadOffsetValue);
  return true;
}

}  // namespace shell
