#pragma once
// Sample 02: a grid made from a one-axis list: 1000 records in rows of itemsPerRow (3 unless the
// scene says otherwise; fewer than 1 counts as 1, with a warning); row r shows records
// r * itemsPerRow .. r * itemsPerRow + itemsPerRow - 1 in its slot views.

#include <memory>
#include <string>
#include <vector>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/object.h"
#include "host/engine/ui/text.h"
#include "src/ui/scroll/grow_list.h"
#include "src/ui/scroll/recycled_cell.h"
#include "src/ui/scroll/recycled_scroll_data_source.h"
#include "src/ui/scroll/recycled_scroll_rect.h"
#include "src/ui/scroll/samples/sample_records.h"

namespace shell {

// One slot of a row: its container is active exactly when the slot has a record.
class SampleCellHighlight : public engine::MonoBehaviour {
 public:
  ~SampleCellHighlight() override;
  engine::Ref<engine::GameObject> container;
  engine::Ref<engine::Text> label;
  void SetRecord(const SampleTextItem* record);
};

class ScrollListSampleCell02 : public RecycledCell {
 public:
  ~ScrollListSampleCell02() override;
  std::vector<engine::Ref<SampleCellHighlight>> slots;
  void SetRow(const GrowList<std::shared_ptr<SampleTextItem>>& records, int row, int itemsPerRow);
};

class ScrollListSample02 : public engine::MonoBehaviour, public IRecycledScrollDataSource {
 public:
  ~ScrollListSample02() override;
  engine::Ref<RecycledScrollRect> scroller;
  engine::Ref<engine::GameObject> rowPrefab;
  int itemsPerRow = 3;

  void Start() override;
  int GetCellCount(RecycledScrollRect* scroller) override;
  float GetCellSize(RecycledScrollRect* scroller, int dataIndex) override;
  RecycledCell* CellForIndex(RecycledScrollRect* scroller, int dataIndex, int cellIndex) override;

 private:
  GrowList<std::shared_ptr<SampleTextItem>> records_;
};

}  // namespace shell
