#pragma once
// Small types of the staggered grid view: its layout parameters, its creation and recycling
// distances, its prefab entries and where an assigned item lives.

#include <optional>
#include <vector>

#include "host/engine/core/game_object.h"
#include "host/engine/core/object.h"

namespace shell {

// The lanes of a staggered grid: how many, how wide across the scroll axis, the room before the
// first and after the last, and optionally each lane's cross-axis coordinate.
struct StaggeredLayoutParams {
  int ColumnCount = 0;
  float ItemCrossSize = 0;
  float PaddingStart = 0;
  float PaddingEnd = 0;
  // When empty the view computes the offsets and stores them here; when given, one per lane,
  // used as they are (a horizontal view needs negative values to place rows downward).
  std::optional<std::vector<float>> ColumnOffsets;

  // False, with an error line, for fewer than one lane, a cross size that is not a positive
  // finite number, paddings that are not finite, or offsets of the wrong number or not finite.
  bool IsValid() const;
};

// Distances beyond the viewport's front (where the content starts) and back edges: items farther
// out than a recycle distance go back to their pool, items within a create distance are shown.
struct StaggeredViewSettings {
  float RecycleDistanceFront = 300;
  float CreateDistanceFront = 200;
  float RecycleDistanceBack = 300;
  float CreateDistanceBack = 200;

  static StaggeredViewSettings CreateDefault() { return StaggeredViewSettings{}; }
};

// One item prefab: the template (with a rect transform), the gap after each of its items along
// the scroll axis and the items its pool makes ahead.
struct StaggeredPrefabEntry {
  engine::Ref<engine::GameObject> Prefab;
  float Padding = 0;
  int PrewarmCount = 0;
};

// The lane of an assigned item and its index within that lane.
struct StaggeredItemPlacement {
  int GroupIndex = 0;
  int IndexInGroup = 0;
};

}  // namespace shell
