#include "host/engine/ui/layout_element.h"

#include "host/engine/ui/rect_transform.h"

namespace engine {

void LayoutElement::SetDirty() {
  ++answersEpoch_;
  // Also while being disabled: the parent's layout must drop (or re-add) this object.
  if (destroyed() || !gameObject()) return;
  LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

}  // namespace engine
