/*
 * Declares a text cell and the component that serves as data source for a list of such cells. The
 * two loaders swap the records in data_ and refill the scroller, which then calls the three data
 * source overrides with indices into data_.
 */
#pragma once
// Sample 11: sample 07's data sets, loading buttons, lengths and names, with cells that take
// their text when they are given an item.

#include <memory>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/object.h"
#include "host/engine/ui/selectable.h"
#include "host/engine/ui/text.h"
#include "src/ui/scroll/grow_list.h"
#include "src/ui/scroll/recycled_cell.h"
#include "src/ui/scroll/recycled_scroll_data_source.h"
#include "src/ui/scroll/recycled_scroll_rect.h"
#include "src/ui/scroll/samples/sample_records.h"

namespace shell {

class ScrollListSampleCell15 : public RecycledCell {
 public:
  ~ScrollListSampleCell15() override;
  engine::Ref<engine::Text> label;
  // The cell keeps no link to the record, so a later change of its text shows only after another
  // SetData.
  void SetData(const SampleTextItem& item);
};

class ScrollListSample11 : public engine::MonoBehaviour, public IRecycledScrollDataSource {
 public:
  ~ScrollListSample11() override;
  engine::Ref<RecycledScrollRect> scroller;
  engine::Ref<engine::GameObject> cellPrefab;
  engine::Ref<engine::Button> largeDataButton, smallDataButton;

  void Start() override;
  void LoadLargeData();
  void LoadSmallData();
  int GetCellCount(RecycledScrollRect* scroller) override;
  float GetCellSize(RecycledScrollRect* scroller, int dataIndex) override;
  RecycledCell* CellForIndex(RecycledScrollRect* scroller, int dataIndex, int cellIndex) override;

 private:
  // Replaced as a whole by the loaders, which must refill afterwards so that the scroller does not
  // go on with indices of the former set.
  GrowList<std::shared_ptr<SampleTextItem>> data_;
};

}  // namespace shell
