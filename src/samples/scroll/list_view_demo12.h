#pragma once
// ListViewDemo12: a horizontal snapping list turned into a page view of PageCount pages, each
// page a block of records (one per cell of the page), with a row of page dots that marks the page
// nearest the snap point and jumps to a page when clicked. On release a fast swipe moves one page
// back or on, or stays, by where the current page's left edge lies (PageTarget); a slow one snaps
// back to the nearest page. The current page is never stored: it is the list's nearest item.

#include <vector>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/object.h"
#include "host/engine/core/transform.h"
#include "host/engine/ui/selectable.h"
#include "src/ui/scroll/recycled_list_view.h"

namespace shell {

class ListViewDemo12 : public engine::MonoBehaviour {
 public:
  struct DotEntry {
    engine::Ref<engine::GameObject> Dot;
    engine::Ref<engine::GameObject> Normal;
    engine::Ref<engine::GameObject> Selected;
  };

  // Below this horizontal speed a release snaps back to the nearest page.
  static constexpr float kSwipeSpeed = 50.0f;
  // The snap speed threshold that lets the list snap right after any release.
  static constexpr float kReleaseSnapThreshold = 99999.0f;

  ~ListViewDemo12() override;

  engine::Ref<RecycledListView> List;
  engine::Ref<engine::Button> BackButton;
  int PageCount = 5;
  engine::Ref<engine::Transform> DotContainer;
  std::vector<DotEntry> Dots;

  // The page a release aims at, from the current page c, the horizontal velocity v and the
  // current page's left edge x in the viewport's space (the list clamps it to its pages).
  static int PageTarget(int current, float velocity, float leftEdge);

  void Start() override;
  void InitIndicator();
  RecycledListItem* OnGetItemByIndex(RecycledListView* list, int page);
  void OnNearestItemChanged(RecycledListView* list, RecycledListItem* item);
  void UpdateIndicator();
  void OnIndicatorClicked(int index);
  void OnEndDrag();
};

}  // namespace shell
