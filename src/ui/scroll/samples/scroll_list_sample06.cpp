/*
 * Adds records at the front of a list when a drag that reached the top is released. Two flags
 * carry the state between events: dragging_ is true from the start of a drag to its end, and
 * triggered_ is set by OnScrolled during that time and used up by OnEndDrag.
 */
#include "src/ui/scroll/samples/scroll_list_sample06.h"

#include "host/engine/core/type_registry.h"
#include "src/ui/scroll/samples/sample_helpers.h"
#include "src/ui/scroll/samples/sample_names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(ScrollListSampleCell10, "ScrollListSampleCell10", RecycledCell) {
  t.Field("label", &ScrollListSampleCell10::label);
}
ENGINE_REGISTER_COMPONENT(ScrollListSample06, "ScrollListSample06", engine::MonoBehaviour) {
  t.Field("scroller", &ScrollListSample06::scroller)
      .Field("cellPrefab", &ScrollListSample06::cellPrefab)
      .Field("pullDistance", &ScrollListSample06::pullDistance)
      .Field("pullLabel", &ScrollListSample06::pullLabel)
      .Field("releaseLabel", &ScrollListSample06::releaseLabel);
}

ScrollListSampleCell10::~ScrollListSampleCell10() = default;
void ScrollListSampleCell10::SetRecord(const SampleTextItem& record) { samples::SetText(label.get(), record.text); }

ScrollListSample06::~ScrollListSample06() = default;

void ScrollListSample06::Start() {
  RecycledScrollRect* s = scroller.get();
  if (s) {
    s->SetDataSource(this);
    s->scrolled.AddListener([this](RecycledScrollRect*, engine::Vector2, float p) { OnScrolled(p); });
  }
  records_.Clear();
  for (int i = 0; i < 100; ++i)
    records_.Add(std::make_shared<SampleTextItem>(SampleTextItem{sample_names::kRecordText + std::to_string(i)}));
  if (s) s->Refill(0);
}

void ScrollListSample06::OnBeginDrag(engine::PointerEventData&) { dragging_ = true; }

void ScrollListSample06::OnScrolled(float p) {
  // Since the list reports no position below 0, it is the test for exactly 0 that arms the refresh
  // when pullDistance is positive: with 50, a p of 0 arms it and 0.2 does not.
  if (dragging_ && (p <= -pullDistance || p == 0)) {
    // Stays set if the drag then moves away from the top; OnEndDrag clears it.
    triggered_ = true;
    if (engine::GameObject* l = releaseLabel.get()) l->SetActive(true);
  }
  if (engine::GameObject* l = pullLabel.get()) l->SetActive(p <= 0);
}

void ScrollListSample06::OnEndDrag(engine::PointerEventData&) {
  // Cleared before the early return, so scrolling that goes on after the release cannot arm a
  // refresh.
  dragging_ = false;
  if (!triggered_) return;
  // Each insert pushes the earlier ones down, so the new records end up in the order 2, 1, 0 ahead
  // of the old ones.
  for (int i = 0; i < 3; ++i)
    records_.Insert(std::make_shared<SampleTextItem>(SampleTextItem{sample_names::kNewRecordText + std::to_string(i)}),
                    0);
  if (RecycledScrollRect* s = scroller.get()) s->Refill(0);
  triggered_ = false;
  if (engine::GameObject* l = releaseLabel.get()) l->SetActive(false);
}

int ScrollListSample06::GetCellCount(RecycledScrollRect*) { return records_.size; }
// The length follows the index, not the record: after three inserts the record from index 0 (30)
// is at index 3 (100).
float ScrollListSample06::GetCellSize(RecycledScrollRect*, int dataIndex) { return dataIndex % 2 != 0 ? 100.0f : 30.0f; }

RecycledCell* ScrollListSample06::CellForIndex(RecycledScrollRect* s, int dataIndex, int) {
  auto* cell = static_cast<ScrollListSampleCell10*>(s->GetCell(samples::CellOf<ScrollListSampleCell10>(cellPrefab)));
  if (!cell) return nullptr;
  cell->gameObject()->setName(sample_names::kCellPrefix + std::to_string(dataIndex));
  cell->SetRecord(*records_[dataIndex]);
  return cell;
}

}  // namespace shell
