#pragma once
// The chat demo lists: one DemoItem13 row per DemoChatDataSource message, speaker 0 from the row
// pool (demo_names::kRowPrefab), the other speaker from the second pool. Controls: jump to a
// message, append a random message (then shown at the start of the view), back to the menu.
// ListViewDemo03 also refills the list when its DemoResizeHandle finishes resizing the viewport.

#include "host/engine/core/behaviour.h"
#include "host/engine/core/object.h"
#include "host/engine/ui/selectable.h"
#include "src/samples/scroll/demo_support.h"
#include "src/ui/scroll/recycled_list_item.h"
#include "src/ui/scroll/recycled_list_view.h"

namespace shell {

class DemoChatList : public engine::MonoBehaviour {
 public:
  ~DemoChatList() override;

  engine::Ref<RecycledListView> List;
  engine::Ref<engine::Button> JumpButton;
  engine::Ref<engine::Button> AppendButton;
  engine::Ref<engine::InputField> JumpInput;
  engine::Ref<engine::Button> BackButton;

  void Start() override;
  RecycledListItem* OnGetItemByIndex(RecycledListView* view, int index);
  // A negative n changes nothing; otherwise message n goes to the start of the view.
  void OnJumpClicked();
  void OnAppendClicked();
  void OnBackClicked();
};

class ListViewDemo03 : public DemoChatList {
 public:
  ~ListViewDemo03() override;
  engine::Ref<DemoResizeHandle> ResizeHandle;

  void Start() override;
  // The viewport changed its size: the list fills the new size, keeping its position.
  void OnViewResized();
};

class ListViewDemo04 : public DemoChatList {
 public:
  ~ListViewDemo04() override;
};

}  // namespace shell
