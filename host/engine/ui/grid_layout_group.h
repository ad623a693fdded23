#pragma once
// GridLayoutGroup: children in cells of one size, filled row by row (startAxis Horizontal) or
// column by column (Vertical) from the start corner.
//
// Cells per row/column: constraint FixedColumnCount / FixedRowCount fixes one count (the other
// follows from the child count); Flexible fits as many as the rect holds:
//   columns = max(1, floor((width - padding.horizontal + spacing.x + 0.001) / (cell.x + spacing.x)))
//   rows    = max(1, floor((height - padding.vertical + spacing.y + 0.001) / (cell.y + spacing.y)))
// The block of used cells is placed by the child alignment. Preferred width: the constraint's
// column count, else ceil(sqrt(children)) columns (min 1 column); preferred height: the rows
// the children need at the current width. The horizontal pass sizes the cells, the vertical
// pass places them.

#include "host/engine/ui/layout_group.h"

namespace engine {

class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

  Corner startCorner() const { return startCorner_; }
  void setStartCorner(Corner v) { SetProperty(startCorner_, v); }
  Axis startAxis() const { return startAxis_; }
  void setStartAxis(Axis v) { SetProperty(startAxis_, v); }
  Vector2 cellSize() const { return cellSize_; }
  void setCellSize(Vector2 v) { SetProperty(cellSize_, v); }
  Vector2 spacing() const { return spacing_; }
  void setSpacing(Vector2 v) { SetProperty(spacing_, v); }
  Constraint constraint() const { return constraint_; }
  void setConstraint(Constraint v) { SetProperty(constraint_, v); }
  int constraintCount() const { return constraintCount_; }
  // At least 1.
  void setConstraintCount(int v) { SetProperty(constraintCount_, v < 1 ? 1 : v); }

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
  void SetLayoutVertical() override { SetCellsAlongAxis(1); }

 private:
  void SetCellsAlongAxis(int axis);
  Corner startCorner_ = Corner::UpperLeft;
  Axis startAxis_ = Axis::Horizontal;
  Vector2 cellSize_{100, 100};
  Vector2 spacing_{0, 0};
  Constraint constraint_ = Constraint::Flexible;
  int constraintCount_ = 2;
};

}  // namespace engine
