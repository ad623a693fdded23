#pragma once
// ListViewDemo05: DemoDataSource records as star rows (DemoItem11) and, after the last record, a
// load-more row (DemoItem02, from demo_names::kThirdPrefab). A click on the shown row's button
// asks the source for LoadMoreCount more records; while they load the row shows its spinner and
// further clicks are ignored. When they arrive the state goes back to idle and the list grows by
// the new records, the idle row following the new last record. Controls: jump, back.

#include "host/engine/core/behaviour.h"
#include "host/engine/core/object.h"
#include "host/engine/ui/selectable.h"
#include "src/samples/scroll/names.h"
#include "src/ui/scroll/recycled_list_item.h"
#include "src/ui/scroll/recycled_list_view.h"

namespace shell {

class ListViewDemo05 : public engine::MonoBehaviour {
 public:
  static constexpr int kIdle = 0;
  static constexpr int kLoading = 3;

  ~ListViewDemo05() override;

  engine::Ref<RecycledListView> List;
  engine::Ref<engine::Button> JumpButton;
  engine::Ref<engine::InputField> JumpInput;
  engine::Ref<engine::Button> BackButton;
  int LoadState = kIdle;
  int LoadMoreCount = demo_names::kDefaultLoadMoreCount;

  void Start() override;
  // Records 0 .. n-1, then the load-more row at n (n the current record count).
  RecycledListItem* OnGetItemByIndex(RecycledListView* view, int index);
  // Shows the row's tip for the current state (idle text, or spinner and loading text).
  void UpdateLoadTip(RecycledListItem* item);
  // Starts a load when idle and the load-more row is shown.
  void OnLoadMoreClicked();
  // The load finished: idle again, and the list holds the new records and the row after them.
  // This does not depend on what is shown at that moment (the list may have been scrolled or
  // emptied meanwhile): otherwise the row would stay in the loading state for good.
  void OnLoadMoreFinished();
  // A negative n changes nothing; otherwise item n goes to the start of the view.
  void OnJumpClicked();
  void OnBackClicked();
};

}  // namespace shell
