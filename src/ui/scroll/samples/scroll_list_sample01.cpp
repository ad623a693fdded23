/*
 * Feeds a recycled list from 24 numbers and logs the clicks its cells report. The list gets the
 * count, the size and the cell for an index from the panel; CellForIndex obtains a cell from the
 * list, gives it the record and sets its three handlers. A click travels from the button through
 * the listener set in Awake to a Raise method, which calls the handler if there is one.
 */
#include "src/ui/scroll/samples/scroll_list_sample01.h"

#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/core/type_registry.h"
#include "src/ui/scroll/samples/sample_helpers.h"
#include "src/ui/scroll/samples/sample_names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(ScrollListSampleCell01, "ScrollListSampleCell01", RecycledCell) {
  t.Field("label", &ScrollListSampleCell01::label)
      .Field("textButton", &ScrollListSampleCell01::textButton)
      .Field("textArgument", &ScrollListSampleCell01::textArgument)
      .Field("numberButton", &ScrollListSampleCell01::numberButton)
      .Field("numberArgument", &ScrollListSampleCell01::numberArgument)
      .Field("recordButton", &ScrollListSampleCell01::recordButton);
}

ENGINE_REGISTER_COMPONENT(ScrollListSample01, "ScrollListSample01", engine::MonoBehaviour) {
  t.Field("scroller", &ScrollListSample01::scroller)
      .Field("cellPrefab", &ScrollListSample01::cellPrefab)
      .Field("cellSize", &ScrollListSample01::cellSize);
}

ScrollListSampleCell01::~ScrollListSampleCell01() = default;

void ScrollListSampleCell01::Awake() {
  // The listeners capture the cell and read the arguments and the record at click time, so a
  // reused cell reports the values it holds then. This wiring can stay fixed while CellForIndex
  // swaps the record and the handlers.
  samples::OnClick(textButton.get(), [this] { RaiseText(textArgument); });
  samples::OnClick(numberButton.get(), [this] { RaiseNumber(numberArgument); });
  samples::OnClick(recordButton.get(), [this] { RaiseRecord(); });
}

void ScrollListSampleCell01::SetRecord(int number) {
  record_ = number;
  // Only 0 gets the fixed text: 0 shows "First record", 5 shows "Record 5".
  samples::SetText(label.get(), number != 0 ? sample_names::kRecordLabel + std::to_string(number)
                                            : std::string(sample_names::kFirstRecordLabel));
}

void ScrollListSampleCell01::RaiseText(const std::string& text) {
  if (textClicked) textClicked(text);
}
void ScrollListSampleCell01::RaiseNumber(int value) {
  if (numberClicked) numberClicked(value);
}
void ScrollListSampleCell01::RaiseRecord() {
  if (recordClicked) recordClicked(record_);
}

ScrollListSample01::~ScrollListSample01() = default;

void ScrollListSample01::Start() {
  // The data source setter's refill shows the records.
  if (RecycledScrollRect* s = scroller.get()) s->SetDataSource(this);
  records_.Clear();
  for (int i = 0; i < 24; ++i) records_.Add(i);
}

int ScrollListSample01::GetCellCount(RecycledScrollRect*) { return records_.size; }
float ScrollListSample01::GetCellSize(RecycledScrollRect*, int) { return cellSize; }

RecycledCell* ScrollListSample01::CellForIndex(RecycledScrollRect* s, int dataIndex, int) {
  auto* cell = static_cast<ScrollListSampleCell01*>(s->GetCell(samples::CellOf<ScrollListSampleCell01>(cellPrefab)));
  if (!cell) return nullptr;
  cell->gameObject()->setName(sample_names::kCellPrefix + std::to_string(dataIndex));
  cell->SetRecord(records_[dataIndex]);
  // Assigning replaces the previous handler, so a cell that is used again still logs each click
  // once.
  cell->textClicked = [](const std::string& text) { engine::Debug::Log(sample_names::kTextClickedLog + text); };
  cell->numberClicked = [](int v) { engine::Debug::Log(sample_names::kNumberClickedLog + std::to_string(v)); };
  cell->recordClicked = [](int v) { engine::Debug::Log(sample_names::kRecordClickedLog + std::to_string(v)); };
  return cell;
}

}  // namespace shell
