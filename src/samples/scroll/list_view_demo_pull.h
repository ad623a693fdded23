#pragma once
// The pull-to-refresh and load-more list panels, all over DemoDataSource records shown in
// DemoItem11 rows, with their tips as list items (see demo_pull_tips.h):
//   ListViewDemo13: records, then the footer (count + 1 items); load more; jump.
//   ListViewDemo14: header, records, footer (count + 2 items); refresh and load more; jump. The
//                   header and footer machines run independently.
//   ListViewDemo15: header, then records (count + 1 items); refresh; jump, add, set count.
// Both tips are taken from the tip prefab's pool; records from the row prefab's (ListViewDemo14:
// the second row prefab's).

#include "host/engine/core/behaviour.h"
#include "host/engine/core/object.h"
#include "host/engine/ui/selectable.h"
#include "src/samples/scroll/demo_count_controls.h"
#include "src/samples/scroll/demo_pull_tips.h"
#include "src/ui/scroll/recycled_list_view.h"

namespace shell {

class ListViewDemo13 : public engine::MonoBehaviour {
 public:
  ~ListViewDemo13() override;

  engine::Ref<RecycledListView> List;
  int FooterState = demo_pull::kIdle;
  float TipHeight = 100;
  int LoadMoreCount = 20;
  engine::Ref<engine::Button> JumpButton;
  engine::Ref<engine::InputField> JumpInput;
  engine::Ref<engine::Button> BackButton;

  void Start() override;
  RecycledListItem* OnGetItemByIndex(RecycledListView* list, int index);
  void OnDrag();
  void OnEndDrag();
  void OnLoadMoreFinished();
  void OnJump(int n);

 private:
  demo_pull::Tip Footer() { return {FooterState, TipHeight, false}; }
};

class ListViewDemo14 : public engine::MonoBehaviour {
 public:
  ~ListViewDemo14() override;

  engine::Ref<RecycledListView> List;
  int HeaderState = demo_pull::kIdle;
  int FooterState = demo_pull::kIdle;
  float RefreshedTimer = 0;
  float HeaderHeight = 100;
  float FooterHeight = 100;
  int LoadMoreCount = 20;
  engine::Ref<engine::Button> JumpButton;
  engine::Ref<engine::InputField> JumpInput;
  engine::Ref<engine::Button> BackButton;

  void Start() override;
  void Update() override;
  RecycledListItem* OnGetItemByIndex(RecycledListView* list, int index);
  void OnDrag();
  void OnEndDrag();
  void OnRefreshFinished();
  void OnLoadMoreFinished();
  void UpdateRefreshedTimer(float dt);
  void OnJump(int n);

 private:
  demo_pull::Tip Header() { return {HeaderState, HeaderHeight, true}; }
  demo_pull::Tip Footer() { return {FooterState, FooterHeight, false}; }
};

class ListViewDemo15 : public engine::MonoBehaviour, public DemoCountControls {
 public:
  ~ListViewDemo15() override;

  engine::Ref<RecycledListView> List;
  int HeaderState = demo_pull::kIdle;
  float RefreshedTimer = 0;
  float HeaderHeight = 100;

  void Start() override;
  void Update() override;
  RecycledListItem* OnGetItemByIndex(RecycledListView* list, int index);
  void OnDrag();
  void OnEndDrag();
  void OnRefreshFinished();
  void UpdateRefreshedTimer(float dt);
  void OnJump(int n);
  void OnAdd(int n);
  void OnSetCount(int n);

 private:
  demo_pull::Tip Header() { return {HeaderState, HeaderHeight, true}; }
};

}  // namespace shell
