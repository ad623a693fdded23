#pragma once
// PageSnapScroll: a horizontal ScrollRect as a pager. Every active child of the scroll content is
// one page at the horizontal normalized position i / (pages - 1); a drag that ends more than
// dragThreshold of a page step past the current page moves one page on or back (never past the
// first or the last), and between drags the view glides to the current page at glideSpeed. The
// page count and the current page are reported through pageChanged: once at the first count
// (page 0) and then whenever a drag or a re-count changes the page.
//
// The pager waits startDelay seconds after it wakes, then re-counts the active pages every frame.
// A re-count with no pages empties the positions (so it is not repeated every frame); a re-count
// during a drag keeps the drag and leaves the snap to the drag's end.

#include <functional>
#include <vector>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/object.h"
#include "host/engine/ui/event_system.h"

namespace engine {
class ScrollRect;
}

namespace shell {

class PageSnapScroll : public engine::MonoBehaviour, public engine::IBeginDragHandler, public engine::IEndDragHandler {
 public:
  using PageChanged = std::function<void(int pageCount, int currentPage)>;

  engine::Ref<engine::ScrollRect> scrollView;
  std::vector<float> pagePositions;
  int currentPage = 0;
  float dragThreshold = 0.2f;
  float pageStep = 1.0f;
  float glideSpeed = 4.0f;
  float targetPosition = 0.0f;
  bool dragging = false;
  bool reported = false;
  PageChanged pageChanged;
  float startTime = 0.0f;
  float startDelay = 0.1f;

  void Awake() override;
  void Update() override;
  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;

  // Counts the active pages; on a change rebuilds the positions and snaps; makes the first report.
  void RefreshPages();
  // The end-of-drag snap: picks the page from the distance to the current page and aims there.
  void SnapToPage();

  int PageCount() const { return static_cast<int>(pagePositions.size()); }
};

}  // namespace shell
