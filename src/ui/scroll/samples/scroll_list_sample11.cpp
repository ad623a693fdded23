/*
 * Fills one scroll list from either of two text data sets, chosen by buttons. Each loader replaces
 * data_ and then refills from the start, and the refill draws its count, lengths and cells from
 * this component. CellForIndex takes a cell from the scroller, names it by its index and hands it
 * the record's text.
 */
#include "src/ui/scroll/samples/scroll_list_sample11.h"

#include "host/engine/core/type_registry.h"
#include "src/ui/scroll/samples/sample_helpers.h"
#include "src/ui/scroll/samples/sample_names.h"
#include "src/ui/scroll/samples/scroll_list_sample07.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(ScrollListSampleCell15, "ScrollListSampleCell15", RecycledCell) {
  t.Field("label", &ScrollListSampleCell15::label);
}
ENGINE_REGISTER_COMPONENT(ScrollListSample11, "ScrollListSample11", engine::MonoBehaviour) {
  t.Field("scroller", &ScrollListSample11::scroller)
      .Field("cellPrefab", &ScrollListSample11::cellPrefab)
      .Field("largeDataButton", &ScrollListSample11::largeDataButton)
      .Field("smallDataButton", &ScrollListSample11::smallDataButton);
}

ScrollListSampleCell15::~ScrollListSampleCell15() = default;
void ScrollListSampleCell15::SetData(const SampleTextItem& item) { samples::SetText(label.get(), item.text); }

ScrollListSample11::~ScrollListSample11() = default;

void ScrollListSample11::Start() {
  // The data source is set first because LoadLargeData, called at the end of Start, already
  // refills the list.
  if (RecycledScrollRect* s = scroller.get()) s->SetDataSource(this);
  samples::OnClick(largeDataButton.get(), [this] { LoadLargeData(); });
  samples::OnClick(smallDataButton.get(), [this] { LoadSmallData(); });
  LoadLargeData();
}

void ScrollListSample11::LoadLargeData() {
  // The data changes before the refill, since count, lengths and cells are all read from data_ or
  // its indices.
  data_ = samples::LargeTextData();
  if (RecycledScrollRect* s = scroller.get()) s->Refill(0);
}

void ScrollListSample11::LoadSmallData() {
  data_ = samples::SmallTextData();
  if (RecycledScrollRect* s = scroller.get()) s->Refill(0);
}

int ScrollListSample11::GetCellCount(RecycledScrollRect*) { return data_.size; }
// The length depends on the index alone, so it is known before a cell exists and does not follow
// the text.
float ScrollListSample11::GetCellSize(RecycledScrollRect*, int dataIndex) { return samples::AlternatingCellSize(dataIndex); }

RecycledCell* ScrollListSample11::CellForIndex(RecycledScrollRect* s, int dataIndex, int) {
  auto* cell = static_cast<ScrollListSampleCell15*>(s->GetCell(samples::CellOf<ScrollListSampleCell15>(cellPrefab)));
  if (!cell) return nullptr;
  cell->gameObject()->setName(sample_names::kCellPrefix + std::to_string(dataIndex));
  cell->SetData(*data_[dataIndex]);
  return cell;
}

}  // namespace shell
