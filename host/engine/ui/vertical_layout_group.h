/*
 * Runs the inherited per-axis helpers for the four layout passes, axis 0 for horizontal and 1 for
 * vertical, with the flag true; the horizontal input pass calls LayoutGroup's version first.
 */
#pragma once
// VerticalLayoutGroup: children top to bottom (see HorizontalOrVerticalLayoutGroup).

#include "host/engine/ui/layout_group.h"

namespace engine {

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  void CalculateLayoutInputHorizontal() override {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
  }
  void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
  void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
  void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

}  // namespace engine
