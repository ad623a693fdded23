#pragma once
// The demo lists driven by the standard control panel: jump to an item, add or remove items at
// the end, set the item count, back to the menu. Every list shows one DemoDataSource record per
// row from the row pool (demo_names::kRowPrefab):
//   ListViewDemo01  star rows (DemoItem11)
//   ListViewDemo02  expandable star rows (DemoItem17)
//   ListViewDemo10  single-star rows (DemoItem14) on a snapping list: a jump lands two items
//                   before the one asked for and finishes the snap at once; every frame each shown
//                   row fades and shrinks with its distance from the snap point
//   ListViewDemo11  single-star rows (DemoItem14); a jump scrolls the item to the view's start
// The list is set in the scene; the controls are found at start by their object names.

#include "host/engine/core/behaviour.h"
#include "host/engine/core/object.h"
#include "host/engine/ui/selectable.h"
#include "src/samples/scroll/demo_count_controls.h"
#include "src/ui/scroll/recycled_list_item.h"
#include "src/ui/scroll/recycled_list_view.h"

namespace shell {

// The row effect of a snapping demo list at snap distance d: clamp(1 - |d| / fade distance,
// least factor, 1) (demo_names::kFadeDistance, demo_names::kFadeMinFactor).
float DemoSnapFade(float distance);

class DemoControlPanelList : public engine::MonoBehaviour, public DemoCountControls {
 public:
  ~DemoControlPanelList() override;

  engine::Ref<RecycledListView> List;

  // Initialises the list with the record count and finds and wires the controls.
  void Start() override;

  // The item callback; none where the records end.
  virtual RecycledListItem* OnGetItemByIndex(RecycledListView* view, int index);
  // Scrolls item n to the start of the view (an index past the end shows the last item; a
  // negative one only stops the list).
  virtual void OnJumpClicked();
  // Adds n items at the end (a negative n removes), within 0 .. record count.
  void OnAddClicked();
  // Sets the item count to n, within 0 .. record count.
  void OnSetCountClicked();
  void OnBackClicked();
};

// A control-panel list whose rows carry the item script Row (Init once per pooled object, then
// SetItemData(record, index)), one DemoDataSource record per row from demo_names::kRowPrefab.
template <class Row>
class DemoRecordList : public DemoControlPanelList {
 public:
  RecycledListItem* OnGetItemByIndex(RecycledListView* view, int index) override;
};

// A record list on a snapping list: a jump lands two items before the one asked for and finishes
// the snap at once; every frame each shown row's content (Row::Content) fades and shrinks with
// its distance from the snap point (DemoSnapFade).
template <class Row>
class DemoSnapFadeList : public DemoRecordList<Row> {
 public:
  // Scrolls to max(n - 2, 0) and completes the snap.
  void OnJumpClicked() override;
  void Update() override { UpdateItemEffects(); }
  // Alpha of each shown row's content group and its scale, by snap distance.
  void UpdateItemEffects();
};

class ListViewDemo01 : public DemoRecordList<class DemoItem11> {
 public:
  ~ListViewDemo01() override;
};

class ListViewDemo02 : public DemoRecordList<class DemoItem17> {
 public:
  ~ListViewDemo02() override;
};

class ListViewDemo10 : public DemoSnapFadeList<class DemoItem14> {
 public:
  ~ListViewDemo10() override;
};

class ListViewDemo11 : public DemoRecordList<class DemoItem14> {
 public:
  ~ListViewDemo11() override;
};

}  // namespace shell
