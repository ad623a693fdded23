/*
 * Switches one list between two data sets and edits items in place. The load methods replace data_
 * as a whole and refill from the start, because the number of cells changes. The R key alters the
 * texts alone and only refreshes the shown cells; this works because a cell shares its item with
 * data_. The data functions build new items on each call, so loading a set again discards the
 * edits.
 */
#include "src/ui/scroll/samples/scroll_list_sample07.h"

#include "host/engine/core/type_registry.h"
#include "host/engine/platform/input.h"
#include "src/ui/scroll/samples/sample_helpers.h"
#include "src/ui/scroll/samples/sample_names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(ScrollListSampleCell11, "ScrollListSampleCell11", RecycledCell) {
  t.Field("label", &ScrollListSampleCell11::label);
}
ENGINE_REGISTER_COMPONENT(ScrollListSample07, "ScrollListSample07", engine::MonoBehaviour) {
  t.Field("scroller", &ScrollListSample07::scroller)
      .Field("cellPrefab", &ScrollListSample07::cellPrefab)
      .Field("largeDataButton", &ScrollListSample07::largeDataButton)
      .Field("smallDataButton", &ScrollListSample07::smallDataButton);
}

namespace samples {
GrowList<std::shared_ptr<SampleTextItem>> LargeTextData() {
  GrowList<std::shared_ptr<SampleTextItem>> data;
  for (int i = 0; i < 1000; ++i)
    data.Add(std::make_shared<SampleTextItem>(SampleTextItem{sample_names::kLargeDataPrefix + std::to_string(i)}));
  return data;
}
GrowList<std::shared_ptr<SampleTextItem>> SmallTextData() {
  GrowList<std::shared_ptr<SampleTextItem>> data;
  for (const char* text : sample_names::kSmallData) data.Add(std::make_shared<SampleTextItem>(SampleTextItem{text}));
  return data;
}
}  // namespace samples

ScrollListSampleCell11::~ScrollListSampleCell11() = default;

// The item is stored before Refresh, which draws from it. A null item leaves the label as it was.
void ScrollListSampleCell11::SetItem(const std::shared_ptr<SampleTextItem>& item) {
  item_ = item;
  Refresh();
}

void ScrollListSampleCell11::Refresh() {
  if (item_) samples::SetText(label.get(), item_->text);
}

engine::RectTransform* ScrollListSampleCell11::rectTransform() const {
  return GetComponent<engine::RectTransform>();
}

ScrollListSample07::~ScrollListSample07() = default;

void ScrollListSample07::Start() {
  // Must come before LoadLargeData, whose refill needs the data source.
  if (RecycledScrollRect* s = scroller.get()) s->SetDataSource(this);
  samples::OnClick(largeDataButton.get(), [this] { LoadLargeData(); });
  samples::OnClick(smallDataButton.get(), [this] { LoadSmallData(); });
  LoadLargeData();
}

void ScrollListSample07::LoadLargeData() {
  // Items of the old set live on while a cell still holds them, so replacing data_ leaves no cell
  // with a dangling item.
  data_ = samples::LargeTextData();
  if (RecycledScrollRect* s = scroller.get()) s->Refill(0);
}

void ScrollListSample07::LoadSmallData() {
  data_ = samples::SmallTextData();
  if (RecycledScrollRect* s = scroller.get()) s->Refill(0);
}

// With the small set of three, index 0 gets kEditedFirst, 1 and 2 get kEditedMiddle, and
// kEditedSixth is not used.
void ScrollListSample07::Update() {
  if (!engine::Input::GetKeyDown(engine::KeyCode::R)) return;
  // The edit touches the first six items, as far as they exist.
  for (int i = 0; i < 6 && i < data_.size; ++i)
    data_[i]->text = i == 0 ? sample_names::kEditedFirst : (i < 5 ? sample_names::kEditedMiddle : sample_names::kEditedSixth);
  // A refresh is enough here: the edit changes neither the count nor the lengths, which depend on
  // the index alone.
  if (RecycledScrollRect* s = scroller.get()) s->RefreshShownCells();
}

int ScrollListSample07::GetCellCount(RecycledScrollRect*) { return data_.size; }
float ScrollListSample07::GetCellSize(RecycledScrollRect*, int dataIndex) { return samples::AlternatingCellSize(dataIndex); }

RecycledCell* ScrollListSample07::CellForIndex(RecycledScrollRect* s, int dataIndex, int) {
  auto* cell = static_cast<ScrollListSampleCell11*>(s->GetCell(samples::CellOf<ScrollListSampleCell11>(cellPrefab)));
  if (!cell) return nullptr;
  cell->gameObject()->setName(sample_names::kCellPrefix + std::to_string(dataIndex));
  // Hands over the shared pointer instead of the text, so a later edit reaches the cell at its
  // next Refresh.
  cell->SetItem(data_[dataIndex]);
  return cell;
}

}  // namespace shell
