#pragma once
// Sample 05: a list of 1000 rows that each hold a horizontal list of 20 items. A row cell is the
// data source of its inner list and keeps, in the row's record, where that list was scrolled
// (its normalized position), so a recycled row cell shows its row where it was left.

#include <memory>
#include <string>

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

struct SampleRowRecord {
  float normalizedPosition = 0;
  GrowList<std::shared_ptr<SampleTextItem>> items;
};

// An item of a row.
class ScrollListSampleCell08 : public RecycledCell {
 public:
  ~ScrollListSampleCell08() override;
  engine::Ref<engine::Text> label;
  void SetItem(const SampleTextItem& item);
};

// A row: the data source of its inner list.
class ScrollListSampleCell09 : public RecycledCell, public IRecycledScrollDataSource {
 public:
  ~ScrollListSampleCell09() override;
  engine::Ref<RecycledScrollRect> innerList;
  engine::Ref<engine::GameObject> itemPrefab;

  void SetRow(const std::shared_ptr<SampleRowRecord>& row);
  const std::shared_ptr<SampleRowRecord>& row() const { return row_; }
  void Update() override;
  int GetCellCount(RecycledScrollRect* scroller) override;
  float GetCellSize(RecycledScrollRect* scroller, int dataIndex) override;
  RecycledCell* CellForIndex(RecycledScrollRect* scroller, int dataIndex, int cellIndex) override;

 private:
  void OnInnerScrolled();
  std::shared_ptr<SampleRowRecord> row_;
  bool refillPending_ = false;
};

class ScrollListSample05 : public engine::MonoBehaviour, public IRecycledScrollDataSource {
 public:
  ~ScrollListSample05() override;
  engine::Ref<RecycledScrollRect> scroller;
  engine::Ref<engine::GameObject> rowPrefab;

  void Start() override;
  int GetCellCount(RecycledScrollRect* scroller) override;
  float GetCellSize(RecycledScrollRect* scroller, int dataIndex) override;
  RecycledCell* CellForIndex(RecycledScrollRect* scroller, int dataIndex, int cellIndex) override;
  const GrowList<std::shared_ptr<SampleRowRecord>>& rows() const { return rows_; }

 private:
  GrowList<std::shared_ptr<SampleRowRecord>> rows_;
};

}  // namespace shell
