#pragma once
// Small types of the recycled grid view: its start corners and fixed dimension, the cell address,
// its prefab entries, its set-up parameters and its snap state.

#include <optional>

#include "host/engine/core/game_object.h"
#include "host/engine/core/object.h"
#include "host/engine/math/rect.h"
#include "host/engine/math/vector2.h"

namespace shell {

// The corner item 0 sits in; the content's and the items' anchors and pivots are on it.
enum class GridArrangement : int {
  TopLeftToBottomRight = 0,
  BottomLeftToTopRight = 1,
  TopRightToBottomLeft = 2,
  BottomRightToTopLeft = 3,
};

// Which dimension is fixed: the number of columns (one item group is one row) or of rows (one
// group is one column). Any value but 0 counts as FixedRowCount.
enum class GridFixedKind : int { FixedColumnCount = 0, FixedRowCount = 1 };

inline bool IsFixedColumns(GridFixedKind k) { return static_cast<int>(k) == 0; }

// A cell address; equal when both fields are.
struct GridCellIndex {
  int Row = 0;
  int Column = 0;

  constexpr GridCellIndex() = default;
  constexpr GridCellIndex(int row, int column) : Row(row), Column(column) {}
  bool Equals(const GridCellIndex& o) const { return Row == o.Row && Column == o.Column; }
  friend bool operator==(const GridCellIndex& a, const GridCellIndex& b) { return a.Equals(b); }
  friend bool operator!=(const GridCellIndex& a, const GridCellIndex& b) { return !a.Equals(b); }
};

// One item template of a grid view and the number of items its pool makes ahead.
struct GridPrefabEntry {
  engine::Ref<engine::GameObject> Prefab;
  int PrewarmCount = 0;
};

// Optional layout values for RecycledGridView::InitGrid; each present one replaces the view's.
struct GridViewParams {
  std::optional<engine::Vector2> ItemSize;
  std::optional<engine::RectOffset> Padding;
  std::optional<engine::Vector2> ItemSpacing;
  std::optional<GridFixedKind> FixedKind;
  std::optional<int> FixedCount;
};

// Snap settings for RecycledGridView::InitGrid.
struct GridViewItemConfig {
  float SnapSmoothTime = 0.3f;
  float SnapFinishThreshold = 0.01f;
  float SnapVelocityThreshold = 145;

  static GridViewItemConfig CreateDefault() { return GridViewItemConfig{}; }
};

enum class GridSnapStatus : int { None = 0, TargetSet = 1, Moving = 2, Finished = 3 };

// The grid view's snap state.
struct GridSnapInfo {
  GridSnapStatus Status = GridSnapStatus::None;
  GridCellIndex TargetCell;
  // Unit direction of the current glide in content coordinates (zero for none).
  engine::Vector2 Direction;
  float TargetDistance = 0;
  float MovedDistance = 0;
  // The target came from RecycledGridView::SnapToCell.
  bool IsForced = false;

  // Drops the target; the other fields keep their values.
  void Clear() {
    Status = GridSnapStatus::None;
    IsForced = false;
  }
};

// The rows and columns that have items, and the scrolled distance they were computed for.
struct GridVisibleRange {
  int MaxRow = 0;
  int MinRow = 0;
  int MaxColumn = 0;
  int MinColumn = 0;
  engine::Vector2 LastDistance;
};

}  // namespace shell
