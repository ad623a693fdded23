#pragma once
// Sample 12: cells that size themselves to their text. Every cell is made once with the list's
// viewport stretched to the largest length (so all of them are shown), measured (its text's
// height after a canvas update plus the cell's padding), and the list is refilled with the
// measured lengths. The add button appends a record and shows the end of the list. A cell taken
// from the pool is measured under the list's content (the pool is inactive and never laid out).

#include <memory>
#include <string>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/object.h"
#include "host/engine/math/rect.h"
#include "host/engine/ui/rect_transform.h"
#include "host/engine/ui/selectable.h"
#include "host/engine/ui/text.h"
#include "src/ui/scroll/grow_list.h"
#include "src/ui/scroll/recycled_cell.h"
#include "src/ui/scroll/recycled_scroll_data_source.h"
#include "src/ui/scroll/recycled_scroll_rect.h"
#include "src/ui/scroll/samples/sample_records.h"

namespace shell {

class ScrollListSampleCell16 : public RecycledCell {
 public:
  ~ScrollListSampleCell16() override;
  engine::Ref<engine::Text> label;
  engine::Ref<engine::RectTransform> labelRect;
  engine::RectOffset padding;
  void SetData(ScrollCellData& item);
};

class ScrollListSample12 : public engine::MonoBehaviour, public IRecycledScrollDataSource {
 public:
  ~ScrollListSample12() override;
  engine::Ref<RecycledScrollRect> scroller;
  engine::Ref<engine::GameObject> cellPrefab;
  engine::Ref<engine::Button> addButton;

  void Start() override;
  void ResizeCells();
  void AddItem();
  int GetCellCount(RecycledScrollRect* scroller) override;
  float GetCellSize(RecycledScrollRect* scroller, int dataIndex) override;
  RecycledCell* CellForIndex(RecycledScrollRect* scroller, int dataIndex, int cellIndex) override;
  const GrowList<std::shared_ptr<ScrollCellData>>& items() const { return items_; }

 private:
  GrowList<std::shared_ptr<ScrollCellData>> items_;
};

}  // namespace shell
