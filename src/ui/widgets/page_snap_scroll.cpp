/*
 * Keeps a horizontal scroll view resting on one of several evenly spaced pages. After the start
 * delay, each update recounts the active children, rebuilds the positions if the count changed,
 * and moves the view part of the way to targetPosition unless a drag is running. The end of a drag
 * and a rebuild outside a drag both go through SnapToPage, which picks the page and sets that
 * target.
 */
#include "src/ui/widgets/page_snap_scroll.h"

#include "host/engine/core/game_object.h"
#include "host/engine/core/time.h"
#include "host/engine/core/transform.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/math/mathf.h"
#include "host/engine/ui/rect_transform.h"
#include "host/engine/ui/scroll_rect.h"
#include "src/ui/widgets/script_widget_names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(PageSnapScroll, script_widgets::kPageSnapScrollType, engine::MonoBehaviour) {
  t.Field("dragThreshold", &PageSnapScroll::dragThreshold)
      .Field("pageStep", &PageSnapScroll::pageStep)
      .Field("glideSpeed", &PageSnapScroll::glideSpeed)
      .Field("startDelay", &PageSnapScroll::startDelay);
}

void PageSnapScroll::Awake() {
  scrollView = GetComponent<engine::ScrollRect>();
  startTime = engine::Time::time();
}

void PageSnapScroll::Update() {
  if (engine::Time::time() < startTime + startDelay) return;
  RefreshPages();
  engine::ScrollRect* view = scrollView.get();
  if (dragging || pagePositions.empty() || !view) return;
  // Clamped so that a long frame lands on the target and not beyond it: at glideSpeed 4, a frame
  // of 0.1 s covers 0.4 of the remaining distance, and one of 0.25 s or more covers all of it.
  const float t = engine::Mathf::Clamp01(engine::Time::deltaTime() * glideSpeed);
  view->setHorizontalNormalizedPosition(engine::Mathf::Lerp(view->horizontalNormalizedPosition(), targetPosition, t));
}

void PageSnapScroll::RefreshPages() {
  engine::ScrollRect* view = scrollView.get();
  engine::RectTransform* content = view ? view->content() : nullptr;
  int n = 0;
  if (content)
    for (int i = 0; i < content->childCount(); ++i)
      if (content->GetChild(i)->gameObject()->activeSelf()) ++n;

  // Five pages give a step of 0.25. A single page keeps the earlier step, since the division would
  // be by zero.
  if (n != 1) pageStep = 1.0f / static_cast<float>(n - 1);  // -1 with no page: unused then
  // Only the count is compared, so hiding one child and showing another in the same frame leaves
  // the positions and the current page as they are.
  if (n != PageCount()) {
    pagePositions.clear();
    for (int i = 0; i < n; ++i) pagePositions.push_back(n == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(n - 1));
    if (currentPage > n - 1) currentPage = n > 0 ? n - 1 : 0;
    // While the user drags, the drag's end snaps on the new pages.
    if (!dragging) SnapToPage();
  }
  // The flag stays unset until a callback exists, so one assigned late still gets its first
  // report.
  if (!reported && pageChanged) {
    reported = true;
    pageChanged(PageCount(), 0);
  }
}

void PageSnapScroll::OnBeginDrag(engine::PointerEventData&) { dragging = true; }

void PageSnapScroll::OnEndDrag(engine::PointerEventData&) { SnapToPage(); }

void PageSnapScroll::SnapToPage() {
  dragging = false;
  engine::ScrollRect* view = scrollView.get();
  if (pagePositions.empty() || !view) return;
  const int last = PageCount() - 1;
  if (currentPage > last) currentPage = last;
  // Negative when the view has moved on towards later pages. With five pages and a threshold of
  // 0.2, pass is 0.05: from page 1 at 0.25, a view at 0.32 gives -0.07 and moves to page 2, while
  // one at 0.28 gives -0.03 and stays.
  const float d = pagePositions[static_cast<size_t>(currentPage)] - view->horizontalNormalizedPosition();
  // Beyond either end there is no page to move to. With a threshold of zero or more, these returns
  // also keep the page chosen below inside pagePositions.
  if (d > 0 && currentPage == 0) return;
  if (d < 0 && currentPage == last) return;
  int page = currentPage;
  const float pass = dragThreshold * pageStep;
  if (d < -pass)
    page = currentPage + 1;
  else if (d > pass)
    page = currentPage - 1;
  if (page != currentPage) {
    currentPage = page;
    if (pageChanged) pageChanged(PageCount(), currentPage);
  }
  targetPosition = pagePositions[static_cast<size_t>(currentPage)];
}

}  // namespace shell
