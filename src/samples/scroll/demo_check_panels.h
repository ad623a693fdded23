#pragma once
// The check-box panels: a list of DemoItem12 rows (ListViewDemo06), a list of DemoItem01 rows of
// three DemoItem18 cells (ListViewDemo07) and a grid of DemoItem10 cells (GridViewDemo01), one
// record per row or cell. Their buttons, set in the scene, check or uncheck every record or delete
// the checked ones; after a change the shown rows read their records again. The check marks live
// in the records (the item toggles write them), so they survive the item objects' recycling.

#include "host/engine/core/behaviour.h"
#include "host/engine/core/object.h"
#include "host/engine/ui/selectable.h"
#include "src/samples/scroll/demo_cell_panels.h"
#include "src/ui/scroll/recycled_grid_view.h"
#include "src/ui/scroll/recycled_list_view.h"

namespace shell {

class ListViewDemo06 : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Button> BackButton;
  engine::Ref<engine::Button> CheckAllButton;
  engine::Ref<engine::Button> UncheckAllButton;
  engine::Ref<engine::Button> DeleteCheckedButton;
  ~ListViewDemo06() override;
  engine::Ref<RecycledListView> ListView;

  void Start() override;
  RecycledListItem* OnGetItemByIndex(RecycledListView* view, int index);
  void OnCheckAllClicked();
  void OnUncheckAllClicked();
  void OnDeleteCheckedClicked();
  void OnBackClicked();
};

class ListViewDemo07 : public DemoCellRowsPanel {
 public:
  engine::Ref<engine::Button> BackButton;
  engine::Ref<engine::Button> CheckAllButton;
  engine::Ref<engine::Button> UncheckAllButton;
  engine::Ref<engine::Button> DeleteCheckedButton;
  ~ListViewDemo07() override;

  void Start() override;
  RecycledListItem* OnGetItemByIndex(RecycledListView* view, int row);
  void OnCheckAllClicked();
  void OnUncheckAllClicked();
  void OnDeleteCheckedClicked();
  void OnBackClicked();
};

class GridViewDemo01 : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Button> BackButton;
  engine::Ref<engine::Button> CheckAllButton;
  engine::Ref<engine::Button> UncheckAllButton;
  engine::Ref<engine::Button> DeleteCheckedButton;
  ~GridViewDemo01() override;
  engine::Ref<RecycledGridView> GridView;

  void Start() override;
  RecycledGridItem* OnGetItemByIndex(RecycledGridView* view, int index, int row, int column);
  void OnCheckAllClicked();
  void OnUncheckAllClicked();
  void OnDeleteCheckedClicked();
  void OnBackClicked();
};

}  // namespace shell
