#pragma once
// ListViewDemo16: records shown as a grid on a vertical list, one list item per row of cells,
// with as many cells per row as fit the view's width. At start and after each finished resize
// (the view's DemoResizeHandle) the row template is refitted: k = floor(view width / cell width)
// cells (at least one, and one when the first cell has no positive width), spread with even gaps
// (never negative), and the list rebuilds its pooled rows from it. TotalItems counts the cells
// with records; a refit keeps it and changes only the rows.

#include "host/engine/core/behaviour.h"
#include "host/engine/core/object.h"
#include "host/engine/ui/selectable.h"
#include "src/samples/scroll/demo_count_controls.h"
#include "src/samples/scroll/demo_support.h"
#include "src/ui/scroll/recycled_list_view.h"

namespace shell {

class ListViewDemo16 : public engine::MonoBehaviour, public DemoCountControls {
 public:
  struct RowFit {
    int Cells = 1;
    float Gap = 0;
  };

  ~ListViewDemo16() override;

  engine::Ref<RecycledListView> List;
  int ItemsPerRow = 3;
  int TotalItems = 0;
  engine::Ref<DemoResizeHandle> ResizeHandle;

  // Cells per row and the gap before, between and after them for a view width and a cell width.
  static RowFit FitRow(float viewWidth, float cellWidth);
  // Rows for t items at the current ItemsPerRow.
  int Rows(int items) const;

  void Start() override;
  void UpdateRowTemplate();
  void SetTotalCount(int count);
  void OnViewResized();
  RecycledListItem* OnGetItemByIndex(RecycledListView* list, int row);
  void OnJump(int n);
  void OnAdd(int n);
  void OnSetCount(int n);
};

}  // namespace shell
