/*
 * Computes the size a grid of equal cells asks for, then sizes and places the children in it. The
 * horizontal input step works out column counts, and the vertical one works out rows from the
 * rect's width at that moment, so the horizontal layout must already have run.
 * SetCellsAlongAxis(0) then only sizes cells, while SetCellsAlongAxis(1) sets positions on both
 * axes, because the flexible counts need the final width and height together.
 */
#include "host/engine/ui/grid_layout_group.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "host/engine/ui/rect_transform.h"

namespace engine {

namespace {
int CeilCount(float v) { return static_cast<int>(std::ceil(v)); }
// n cells have only n - 1 gaps, so one spacing is added to the available length before dividing.
// With 320 available, cells of 100 and spacing 10, 330.001 / 110 gives 3; the 0.001 keeps an exact
// fit from rounding down to 2.
int FitCount(float available, float cell, float spacing) {
  if (cell + spacing <= 0) return INT_MAX;
  float n = std::floor((available + spacing + 0.001f) / (cell + spacing));
  // Written as a negated test so that NaN also ends up as 1.
  if (!(n >= 1)) return 1;
  if (n > static_cast<float>(INT_MAX)) return INT_MAX;
  return static_cast<int>(n);
}
}  // namespace

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  int count = static_cast<int>(rectChildren().size());
  int minColumns = 0, preferredColumns = 0;
  if (constraint_ == Constraint::FixedColumnCount) {
    minColumns = preferredColumns = constraintCount_;
  } else if (constraint_ == Constraint::FixedRowCount) {
    // Rounds up to whole columns: 7 children in 3 rows give 2.333 and so 3 columns. The 0.001
    // keeps an exact quotient, such as 6 / 3, from being pushed up by float error.
    minColumns = preferredColumns = CeilCount(static_cast<float>(count) / static_cast<float>(constraintCount_) - 0.001f);
  } else {
    minColumns = 1;
    preferredColumns = CeilCount(std::sqrt(static_cast<float>(count)));
  }
  float pad = static_cast<float>(padding().horizontal());
  // Each column brings one spacing, and the last one is taken off again: 2 columns of 100 with
  // spacing 10 ask for 210 plus padding.
  SetLayoutInputForAxis(pad + (cellSize_.x + spacing_.x) * static_cast<float>(minColumns) - spacing_.x,
                        pad + (cellSize_.x + spacing_.x) * static_cast<float>(preferredColumns) - spacing_.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
  int count = static_cast<int>(rectChildren().size());
  int minRows = 0;
  if (constraint_ == Constraint::FixedColumnCount) {
    minRows = CeilCount(static_cast<float>(count) / static_cast<float>(constraintCount_) - 0.001f);
  } else if (constraint_ == Constraint::FixedRowCount) {
    minRows = constraintCount_;
  } else {
    RectTransform* self = rectTransform();
    float width = self ? self->rect().width : 0.0f;
    int columns = std::max(1, FitCount(width - static_cast<float>(padding().horizontal()), cellSize_.x, spacing_.x));
    minRows = CeilCount(static_cast<float>(count) / static_cast<float>(columns));
  }
  float space = static_cast<float>(padding().vertical()) + (cellSize_.y + spacing_.y) * static_cast<float>(minRows) - spacing_.y;
  SetLayoutInputForAxis(space, space, -1, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
  std::vector<RectTransform*> kids = rectChildren();
  int count = static_cast<int>(kids.size());
  if (axis == 0) {
    // The horizontal pass sizes the cells only.
    for (RectTransform* rt : kids) {
      // With both anchors on the same point the size delta is the cell's whole size, whatever the
      // parent measures.
      rt->setAnchorMin({0, 1});
      rt->setAnchorMax({0, 1});
      rt->setSizeDelta(cellSize_);
    }
    return;
  }
  // The clamps below need an upper bound of at least 1, which count supplies only when there are
  // children.
  if (count == 0) return;
  RectTransform* self = rectTransform();
  if (!self) return;
  float width = self->rect().width, height = self->rect().height;
  int cellCountX = 1, cellCountY = 1;
  if (constraint_ == Constraint::FixedColumnCount) {
    cellCountX = constraintCount_;
    if (count > cellCountX) cellCountY = count / cellCountX + (count % cellCountX > 0 ? 1 : 0);
  } else if (constraint_ == Constraint::FixedRowCount) {
    cellCountY = constraintCount_;
    if (count > cellCountY) cellCountX = count / cellCountY + (count % cellCountY > 0 ? 1 : 0);
  } else {
    cellCountX = FitCount(width - static_cast<float>(padding().horizontal()), cellSize_.x, spacing_.x);
    cellCountY = FitCount(height - static_cast<float>(padding().vertical()), cellSize_.y, spacing_.y);
  }
  // The corner's value holds two flags: the remainder selects right, the quotient selects lower.
  // LowerRight (3) gives 1 and 1.
  int cornerX = static_cast<int>(startCorner_) % 2;
  int cornerY = static_cast<int>(startCorner_) / 2;
  int cellsPerMainAxis, actualX, actualY;
  if (startAxis_ == Axis::Horizontal) {
    cellsPerMainAxis = cellCountX;
    actualX = std::clamp(cellCountX, 1, count);
    // Only cells in use count towards the block that gets aligned: 7 children, 3 across and room
    // for 4 down, use (7 + 3 - 1) / 3 = 3 rows.
    actualY = std::clamp(cellCountY, 1, std::max(1, (count + cellsPerMainAxis - 1) / cellsPerMainAxis));
  } else {
    cellsPerMainAxis = cellCountY;
    actualY = std::clamp(cellCountY, 1, count);
    actualX = std::clamp(cellCountX, 1, std::max(1, (count + cellsPerMainAxis - 1) / cellsPerMainAxis));
  }
  Vector2 required(static_cast<float>(actualX) * cellSize_.x + static_cast<float>(actualX - 1) * spacing_.x,
                   static_cast<float>(actualY) * cellSize_.y + static_cast<float>(actualY - 1) * spacing_.y);
  Vector2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
  for (int i = 0; i < count; ++i) {
    int px, py;
    if (startAxis_ == Axis::Horizontal) {
      px = i % cellsPerMainAxis;
      py = i / cellsPerMainAxis;
    } else {
      px = i / cellsPerMainAxis;
      py = i % cellsPerMainAxis;
    }
    // Mirrors the index within the used block, so with 3 columns the first child goes to column 2.
    if (cornerX == 1) px = actualX - 1 - px;
    if (cornerY == 1) py = actualY - 1 - py;
    SetChildAlongAxis(kids[i], 0, start.x + (cellSize_.x + spacing_.x) * static_cast<float>(px), cellSize_.x);
    SetChildAlongAxis(kids[i], 1, start.y + (cellSize_.y + spacing_.y) * static_cast<float>(py), cellSize_.y);
  }
}

}  // namespace engine
