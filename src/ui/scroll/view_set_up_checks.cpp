/*
 * Reports set-up mistakes of a scroll view as error lines. Only a missing scroll rect or content
 * gives the caller a null to act on; the distance and scroll bar checks just log and return.
 */
#include "src/ui/scroll/view_set_up_checks.h"

#include "host/engine/core/log.h"

namespace shell {

engine::ScrollRect* ViewSetUpChecks::ScrollRectOf(const engine::Component& view) const {
  engine::ScrollRect* sr = view.GetComponent<engine::ScrollRect>();
  if (!sr) {
    engine::Debug::LogError(noScrollRect);
    return nullptr;
  }
  if (!sr->content()) {
    engine::Debug::LogError(noContent);
    return nullptr;
  }
  return sr;
}

void ViewSetUpChecks::CheckDistances(float recycleFront, float createFront, float recycleBack,
                                     float createBack) const {
  // A null message turns its check off. Equal distances are reported too: recycle 200 with create
  // 200 logs, 300 with 200 does not.
  if (frontDistances && recycleFront <= createFront) engine::Debug::LogError(frontDistances);
  if (backDistances && recycleBack <= createBack) engine::Debug::LogError(backDistances);
}

void ViewSetUpChecks::CheckScrollBars(const engine::ScrollRect& scroll) const {
  using Vis = engine::ScrollRect::ScrollbarVisibility;
  // The expanding mode is reported only when a bar is assigned as well.
  if (scroll.horizontalScrollbarVisibility() == Vis::AutoHideAndExpandViewport && scroll.horizontalScrollbar())
    engine::Debug::LogError(horizontalBarExpands);
  if (scroll.verticalScrollbarVisibility() == Vis::AutoHideAndExpandViewport && scroll.verticalScrollbar())
    engine::Debug::LogError(verticalBarExpands);
}

}  // namespace shell
