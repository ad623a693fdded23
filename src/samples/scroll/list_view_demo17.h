#pragma once
// ListViewDemo17: the demo records as a grid on one list view. Item 0 is a refresh header, items
// 1..R rows of cells (as many cells per row as fit the viewport's width, which a resize handle
// changes), item R + 1 a load-more footer. Pulling the list down past the header height and
// releasing regenerates the records; pulling its end up past the footer height and releasing
// appends LoadMoreCount records. Tips are list items whose height switches between 0 and their
// tip height; the list is told of each change when the drag ends.
//
// Header states: 0 idle, 1 pulling, 2 ready, 3 refreshing, 4 refreshed (shown for a moment).
// Footer states: 0 idle, 2 ready, 3 loading. A request always brings its tip back to idle when
// the data source answers, whether or not the tip is shown at that moment.

#include "host/engine/core/behaviour.h"
#include "host/engine/core/object.h"
#include "host/engine/ui/selectable.h"
#include "src/samples/scroll/demo_support.h"
#include "src/ui/scroll/recycled_list_view.h"

namespace shell {

class ListViewDemo17 : public engine::MonoBehaviour {
 public:
  ~ListViewDemo17() override;

  engine::Ref<RecycledListView> List;
  int HeaderState = 0;
  int FooterState = 0;
  float RefreshedTimer = 0;
  float HeaderHeight = 100;
  float FooterHeight = 100;
  int LoadMoreCount = 20;
  engine::Ref<engine::Button> JumpButton;
  engine::Ref<engine::InputField> JumpInput;
  engine::Ref<engine::Button> BackButton;
  int ItemsPerRow = 3;
  engine::Ref<DemoResizeHandle> ResizeHandle;

  void Start() override;
  void Update() override;

  // Rows needed for the records at ItemsPerRow cells a row.
  int RowCount() const;
  RecycledListItem* OnGetItemByIndex(RecycledListView* view, int index);
  void OnViewResized();
  void UpdateRowTemplate();
  void UpdateHeaderTip(RecycledListItem* item);
  void UpdateFooterTip(RecycledListItem* item);
  void OnDrag();
  void OnEndDrag();
  void UpdateRefreshedTimer(float dt);
  void OnRefreshFinished();
  void OnLoadMoreFinished();
  void OnJumpClicked();
  void OnBackClicked();

  // The list item of the row that holds record `value` (item 0 is the header).
  static int JumpTarget(int value, int itemsPerRow);

 private:
  void DragHeader();
  void DragFooter();
  void EndDragHeader();
  void EndDragFooter();
  bool ShowsItems() const;
};

}  // namespace shell
