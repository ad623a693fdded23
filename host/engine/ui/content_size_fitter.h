#pragma once
// ContentSizeFitter: sizes its own rect (with the current anchors) to the minimum or preferred
// size the object's layout elements report, per axis. It runs in the layout pass before the
// layout groups of its object, so a group on the same object lays out in the fitted size.

#include "host/engine/math/vector2.h"
#include "host/engine/ui/layout.h"
#include "host/engine/ui/ui_behaviour.h"

namespace engine {

class ContentSizeFitter : public UIBehaviour, public ILayoutSelfController {
 public:
  enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

  FitMode horizontalFit() const { return horizontalFit_; }
  void setHorizontalFit(FitMode m);
  FitMode verticalFit() const { return verticalFit_; }
  void setVerticalFit(FitMode m);

  void SetLayoutHorizontal() override { HandleSelfFittingAlongAxis(0); }
  void SetLayoutVertical() override { HandleSelfFittingAlongAxis(1); }

  void OnEnable() override;
  void OnDisable() override;
  void OnRectTransformDimensionsChange() override;

 protected:
  void SetDirty();

 private:
  void HandleSelfFittingAlongAxis(int axis);
  FitMode horizontalFit_ = FitMode::Unconstrained;
  FitMode verticalFit_ = FitMode::Unconstrained;
  Vector2 lastSize_{-1, -1};
};

}  // namespace engine
