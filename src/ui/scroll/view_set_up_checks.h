#pragma once
// The checks a recycled view makes of its object when it is set up, in the order the set-up makes
// them: a ScrollRect on the object, with a content (without them the set-up stops); recycle
// distances beyond the create distances at both ends; no scroll bar that hides itself and expands
// the viewport (the viewport would change under the view). Each view logs its own texts.

#include "host/engine/core/component.h"
#include "host/engine/ui/scroll_rect.h"

namespace shell {

struct ViewSetUpChecks {
  const char* noScrollRect = nullptr;
  const char* noContent = nullptr;
  // Null for a view without recycle and create distances.
  const char* frontDistances = nullptr;
  const char* backDistances = nullptr;
  const char* horizontalBarExpands = nullptr;
  const char* verticalBarExpands = nullptr;

  // The ScrollRect on the view's object when it has one with a content; otherwise logs which is
  // missing and returns null.
  engine::ScrollRect* ScrollRectOf(const engine::Component& view) const;
  // Logs each end whose recycle distance is not greater than its create distance.
  void CheckDistances(float recycleFront, float createFront, float recycleBack, float createBack) const;
  // Logs each scroll bar that hides itself and expands the viewport.
  void CheckScrollBars(const engine::ScrollRect& scroll) const;
};

}  // namespace shell
