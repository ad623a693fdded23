#pragma once
// Tree lists: every group of DemoGroupData is a header row followed, while the group is expanded,
// by one row per item, all on one RecycledListView; a DemoItemList maps the list's rows onto the
// groups. Clicking a header expands or collapses its group, two buttons expand or collapse every
// group, and a jump control scrolls to a group's header or to one of its children (1-based).
//
// ListViewDemo22 is the plain tree. ListViewDemo23 adds rows of random heights (each record keeps
// the height it was first drawn with, so rows do not change size while scrolling), an add-item
// control, and a sticky header pinned to the list's top edge that shows the group whose rows pass
// under the edge and is pushed up by the next group's header.

#include <functional>
#include <unordered_map>
#include <vector>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/object.h"
#include "host/engine/ui/rect_transform.h"
#include "host/engine/ui/selectable.h"
#include "src/samples/scroll/demo_group_data.h"
#include "src/samples/scroll/demo_items.h"
#include "src/ui/scroll/recycled_list_view.h"

namespace shell {

namespace demo_tree {

// The row a jump to (group, child value) shows: the child row of the 1-based child value, capped
// at the last child, when the group is expanded and has children and the value is not 0;
// otherwise the group's header.
int JumpTargetRow(const DemoGroupEntry& entry, int childValue);

// One shown row of the list as the sticky header sees it: its extent along the list (size plus
// gap), the gap after it and the group it belongs to.
struct StickyRow {
  float Extent = 0;
  float Padding = 0;
  int Group = 0;
};
struct StickyPlacement {
  bool Visible = false;
  int Group = -1;
  // How far the header is moved up from its pinned place.
  float PushUp = 0;
};
// Where the sticky header goes, given the shown rows in order and the y of the first row's top in
// the viewport's space (the top edge is y = 0, y grows upward). The header shows the group of the
// row that straddles the top edge when that group is expanded and has children; while the rows of
// that group left below the edge are shorter than the header, it is pushed up by the overlap.
StickyPlacement PlaceStickyHeader(float firstTop, const std::vector<StickyRow>& rows, float stickyHeight,
                                  DemoItemList& model);

}  // namespace demo_tree

// What both tree lists share: the model, the list and its item callback, the header, expand,
// collapse, jump and back controls.
class DemoTreeListPanel : public engine::MonoBehaviour {
 public:
  ~DemoTreeListPanel() override;

  engine::Ref<RecycledListView> List;
  engine::Ref<engine::Button> JumpButton;
  engine::Ref<engine::Button> ExpandAllButton;
  engine::Ref<engine::Button> CollapseAllButton;
  engine::Ref<engine::InputField> JumpGroupInput;
  engine::Ref<engine::InputField> JumpChildInput;
  engine::Ref<engine::Button> BackButton;
  DemoItemList Model;

  void Start() override;

  RecycledListItem* OnGetItemByIndex(RecycledListView* list, int row);
  void OnHeaderClicked(int group);
  void OnJumpClicked();
  void OnExpandAllClicked();
  void OnCollapseAllClicked();
  void OnBackClicked();

 protected:
  // After a header row was filled for group g.
  virtual void OnHeaderRow(RecycledListItem* /*row*/, int /*group*/) {}
  // After a child row was filled with the record.
  virtual void OnChildRow(RecycledListItem* /*row*/, int /*group*/, int /*child*/, const DemoItemRecord& /*record*/) {}
  // The offset from the list's top edge a jump shows its row at.
  virtual float JumpOffset() const { return 0; }
  // The rest of Start, after the list and the shared controls are set up.
  virtual void StartMore() {}
  // The new row count to the list (position kept), then the shown rows again.
  void ApplyModelChange();
};

class ListViewDemo22 : public DemoTreeListPanel {
 public:
  ~ListViewDemo22() override;
};

class ListViewDemo23 : public DemoTreeListPanel {
 public:
  ~ListViewDemo23() override;

  engine::Ref<engine::Button> AddItemButton;
  engine::Ref<engine::InputField> AddGroupInput;
  engine::Ref<engine::InputField> AddIndexInput;
  // Set in the scene: a header row outside the list, drawn over the list's top edge.
  engine::Ref<DemoItem03> StickyHeader;
  engine::Ref<engine::RectTransform> StickyHeaderTransform;
  float StickyHeight = -1;

  void OnAddItemClicked();
  void OnScrollChanged(engine::Vector2 position);
  void UpdateStickyHeader();
  // The height a record's row is drawn with (drawn once per record).
  float RowHeightOf(const DemoItemRecord& record);

 protected:
  void OnHeaderRow(RecycledListItem* row, int group) override;
  void OnChildRow(RecycledListItem* row, int group, int child, const DemoItemRecord& record) override;
  float JumpOffset() const override { return StickyHeight; }
  void StartMore() override;

 private:
  void HideSticky();
  // By record: a record keeps its height when rows are inserted before it. The data keeps its
  // records in place until it is regenerated, which the panel never does.
  std::unordered_map<const DemoItemRecord*, float> rowHeights_;
};

}  // namespace shell
