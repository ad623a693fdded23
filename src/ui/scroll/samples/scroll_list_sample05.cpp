/*
 * Nests recycled lists: the outer list draws its row cells from rows_, and each row cell feeds the
 * items of its current row to an inner list. Row cells are reused, so the scroll position is kept
 * in the shared row record instead of the cell. SetRow binds a record and asks for a refill,
 * Update carries it out at the stored position, and OnInnerScrolled writes later movement back to
 * the record.
 */
#include "src/ui/scroll/samples/scroll_list_sample05.h"

#include "host/engine/core/type_registry.h"
#include "src/ui/scroll/samples/sample_helpers.h"
#include "src/ui/scroll/samples/sample_names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(ScrollListSampleCell08, "ScrollListSampleCell08", RecycledCell) {
  t.Field("label", &ScrollListSampleCell08::label);
}
ENGINE_REGISTER_COMPONENT(ScrollListSampleCell09, "ScrollListSampleCell09", RecycledCell) {
  t.Field("innerList", &ScrollListSampleCell09::innerList).Field("itemPrefab", &ScrollListSampleCell09::itemPrefab);
}
ENGINE_REGISTER_COMPONENT(ScrollListSample05, "ScrollListSample05", engine::MonoBehaviour) {
  t.Field("scroller", &ScrollListSample05::scroller).Field("rowPrefab", &ScrollListSample05::rowPrefab);
}

ScrollListSampleCell08::~ScrollListSampleCell08() = default;
void ScrollListSampleCell08::SetItem(const SampleTextItem& item) { samples::SetText(label.get(), item.text); }

ScrollListSampleCell09::~ScrollListSampleCell09() = default;

void ScrollListSampleCell09::SetRow(const std::shared_ptr<SampleRowRecord>& row) {
  RecycledScrollRect* inner = innerList.get();
  if (inner) {
    inner->SetDataSource(this);
    // SetRow runs again whenever the cell is reused; without this, each run would add one more
    // handler. It also drops listeners added by others.
    inner->scrolled.RemoveAllListeners();
    inner->scrolled.AddListener([this](RecycledScrollRect*, engine::Vector2, float) { OnInnerScrolled(); });
  }
  row_ = row;
  // The refill is left to Update, so several SetRow calls before it cost one refill, for the last
  // row set.
  refillPending_ = true;
}

void ScrollListSampleCell09::Update() {
  if (!refillPending_) return;
  // Cleared before the refill, so that a SetRow made during it is still served by the next Update.
  refillPending_ = false;
  if (RecycledScrollRect* inner = innerList.get()) inner->Refill(row_ ? row_->normalizedPosition : 0.0f);
}

void ScrollListSampleCell09::OnInnerScrolled() {
  if (row_ && innerList) row_->normalizedPosition = innerList->NormalizedScrollPosition();
}

int ScrollListSampleCell09::GetCellCount(RecycledScrollRect*) { return row_ ? row_->items.size : 0; }
float ScrollListSampleCell09::GetCellSize(RecycledScrollRect*, int) { return 100; }

RecycledCell* ScrollListSampleCell09::CellForIndex(RecycledScrollRect* s, int dataIndex, int) {
  auto* cell = static_cast<ScrollListSampleCell08*>(s->GetCell(samples::CellOf<ScrollListSampleCell08>(itemPrefab)));
  if (!cell) return nullptr;
  cell->gameObject()->setName(sample_names::kCellPrefix + std::to_string(dataIndex));
  // row_ is not tested here: GetCellCount returns 0 without a row, which leaves no index to ask
  // for.
  cell->SetItem(*row_->items[dataIndex]);
  return cell;
}

ScrollListSample05::~ScrollListSample05() = default;

void ScrollListSample05::Start() {
  if (RecycledScrollRect* s = scroller.get()) s->SetDataSource(this);
  rows_.Clear();
  for (int r = 0; r < 1000; ++r) {
    auto row = std::make_shared<SampleRowRecord>();
    // The text joins both indices: item 3 of row 12 reads 12, the separator, then 3.
    for (int i = 0; i < 20; ++i)
      row->items.Add(std::make_shared<SampleTextItem>(
          SampleTextItem{std::to_string(r) + sample_names::kRowItemSeparator + std::to_string(i)}));
    rows_.Add(row);
  }
  if (RecycledScrollRect* s = scroller.get()) s->Refill(0);
}

int ScrollListSample05::GetCellCount(RecycledScrollRect*) { return rows_.size; }
float ScrollListSample05::GetCellSize(RecycledScrollRect*, int) { return 100; }

RecycledCell* ScrollListSample05::CellForIndex(RecycledScrollRect* s, int dataIndex, int) {
  auto* cell = static_cast<ScrollListSampleCell09*>(s->GetCell(samples::CellOf<ScrollListSampleCell09>(rowPrefab)));
  if (!cell) return nullptr;
  cell->gameObject()->setName(sample_names::kRowPrefix + std::to_string(dataIndex));
  // Passes the shared record, not a copy, so the position the cell writes lands in rows_.
  cell->SetRow(rows_[dataIndex]);
  return cell;
}

}  // namespace shell
