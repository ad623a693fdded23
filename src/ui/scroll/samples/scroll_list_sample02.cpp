/*
 * Shows records as a grid by treating each list index as a whole row. GetCellCount gives the
 * number of rows, CellForIndex obtains a row cell, and SetRow turns the row and the slot position
 * into a record index. All three depend on itemsPerRow, which Start raises to at least 1 before it
 * hands the panel to the list.
 */
#include "src/ui/scroll/samples/scroll_list_sample02.h"

#include "host/engine/core/log.h"
#include "host/engine/core/type_registry.h"
#include "src/ui/scroll/samples/sample_helpers.h"
#include "src/ui/scroll/samples/sample_names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(SampleCellHighlight, "SampleCellHighlight", engine::MonoBehaviour) {
  t.Field("container", &SampleCellHighlight::container).Field("label", &SampleCellHighlight::label);
}
ENGINE_REGISTER_COMPONENT(ScrollListSampleCell02, "ScrollListSampleCell02", RecycledCell) {
  t.Field("slots", &ScrollListSampleCell02::slots);
}
ENGINE_REGISTER_COMPONENT(ScrollListSample02, "ScrollListSample02", engine::MonoBehaviour) {
  t.Field("scroller", &ScrollListSample02::scroller)
      .Field("rowPrefab", &ScrollListSample02::rowPrefab)
      .Field("itemsPerRow", &ScrollListSample02::itemsPerRow);
}

SampleCellHighlight::~SampleCellHighlight() = default;

void SampleCellHighlight::SetRecord(const SampleTextItem* record) {
  // Without a record only the container is hidden; the label keeps its old text until the next
  // record arrives.
  if (engine::GameObject* c = container.get()) c->SetActive(record != nullptr);
  if (record) samples::SetText(label.get(), record->text);
}

ScrollListSampleCell02::~ScrollListSampleCell02() = default;

void ScrollListSampleCell02::SetRow(const GrowList<std::shared_ptr<SampleTextItem>>& records, int row,
                                    int itemsPerRow) {
  for (size_t i = 0; i < slots.size(); ++i) {
    SampleCellHighlight* slot = slots[i].get();
    if (!slot) continue;
    int index = row * itemsPerRow + static_cast<int>(i);
    // The first test empties slots beyond the row width, the second cuts the last row. With 1000
    // records and 3 per row, row 333 maps to 999, 1000 and 1001, so only its first slot is filled.
    bool inRow = static_cast<int>(i) < itemsPerRow && index < records.size;
    slot->SetRecord(inRow ? records[index].get() : nullptr);
  }
}

ScrollListSample02::~ScrollListSample02() = default;

void ScrollListSample02::Start() {
  // GetCellCount divides by itemsPerRow, so a 0 must be replaced before SetDataSource.
  if (itemsPerRow < 1) {
    engine::Debug::LogWarning(sample_names::kBadItemsPerRow);
    itemsPerRow = 1;
  }
  if (RecycledScrollRect* s = scroller.get()) s->SetDataSource(this);
  records_.Clear();
  for (int i = 0; i < 1000; ++i)
    records_.Add(std::make_shared<SampleTextItem>(SampleTextItem{sample_names::kRecordText + std::to_string(i)}));
  // The records were added after the data source was set, so the list has to read the count again.
  if (RecycledScrollRect* s = scroller.get()) s->Refill(0);
}

// Rounds up so that a partly filled last row counts: 1000 records at 3 per row give 1002 / 3 =
// 334.
int ScrollListSample02::GetCellCount(RecycledScrollRect*) { return (records_.size + itemsPerRow - 1) / itemsPerRow; }
float ScrollListSample02::GetCellSize(RecycledScrollRect*, int) { return 100; }

RecycledCell* ScrollListSample02::CellForIndex(RecycledScrollRect* s, int dataIndex, int) {
  auto* cell = static_cast<ScrollListSampleCell02*>(s->GetCell(samples::CellOf<ScrollListSampleCell02>(rowPrefab)));
  if (!cell) return nullptr;
  const int first = dataIndex * itemsPerRow;
  // The name carries the full range of the row even where records run out: row 333 becomes "Row
  // 999 - 1001".
  cell->gameObject()->setName(sample_names::kRowPrefix + std::to_string(first) + sample_names::kRowSeparator +
                              std::to_string(first + itemsPerRow - 1));
  cell->SetRow(records_, dataIndex, itemsPerRow);
  return cell;
}

}  // namespace shell
