/*
 * Fits a rect to its minimum or preferred layout size on the axes that ask for it. Changes of mode
 * or size only mark the rect for rebuild; the layout pass then calls the fitting for each axis.
 */
#include "host/engine/ui/content_size_fitter.h"

#include "host/engine/ui/rect_transform.h"

namespace engine {

void ContentSizeFitter::setHorizontalFit(FitMode m) {
  if (m == horizontalFit_) return;
  horizontalFit_ = m;
  SetDirty();
}
void ContentSizeFitter::setVerticalFit(FitMode m) {
  if (m == verticalFit_) return;
  verticalFit_ = m;
  SetDirty();
}

void ContentSizeFitter::HandleSelfFittingAlongAxis(int axis) {
  FitMode fit = axis == 0 ? horizontalFit_ : verticalFit_;
  RectTransform* rt = rectTransform();
  if (fit == FitMode::Unconstrained || !rt) return;
  float size = fit == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis) : LayoutUtility::GetPreferredSize(rt, axis);
  rt->SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(axis), size);
  lastSize_ = rt->rect().size();
}

void ContentSizeFitter::SetDirty() {
  if (!IsActive()) return;
  LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void ContentSizeFitter::OnEnable() {
  if (RectTransform* rt = rectTransform()) lastSize_ = rt->rect().size();
  SetDirty();
}
// Bypasses SetDirty, whose IsActive test could drop the request.
void ContentSizeFitter::OnDisable() { LayoutRebuilder::MarkLayoutForRebuild(rectTransform()); }

void ContentSizeFitter::OnRectTransformDimensionsChange() {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Vector2 size = rt->rect().size();
  // An unchanged size stops here, so repeated notifications do not request more rebuilds.
  if (size.x == lastSize_.x && size.y == lastSize_.y) return;
  lastSize_ = size;
  SetDirty();
}

}  // namespace engine
