/*
 * Gives each cell a length measured from its own text. The lengths live in the records:
 * CellForIndex binds a cell, whose SetData writes the measured length back, and GetCellSize reads
 * it on the next refill. ResizeCells therefore refills twice, first to measure and then to lay
 * out. Start and AddItem change the records and then go through it.
 */
#include "src/ui/scroll/samples/scroll_list_sample12.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "host/engine/core/type_registry.h"
#include "host/engine/ui/canvas.h"
#include "src/ui/scroll/samples/sample_helpers.h"
#include "src/ui/scroll/samples/sample_names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(ScrollListSampleCell16, "ScrollListSampleCell16", RecycledCell) {
  t.Field("label", &ScrollListSampleCell16::label)
      .Field("labelRect", &ScrollListSampleCell16::labelRect)
      .Field(
          "padding",
          [](ScrollListSampleCell16& self, const nlohmann::json& j, const engine::SerializeContext&) {
            // The order is left, right, top, bottom, the same as the writer below uses; SetData
            // needs only the last two.
            if (!j.is_array() || j.size() != 4) throw engine::FieldError("padding", "expected [left, right, top, bottom]");
            self.padding = engine::RectOffset(j[0].get<int>(), j[1].get<int>(), j[2].get<int>(), j[3].get<int>());
          },
          [](const ScrollListSampleCell16& self, const engine::SerializeContext&) {
            return nlohmann::json::array({self.padding.left, self.padding.right, self.padding.top, self.padding.bottom});
          });
}
ENGINE_REGISTER_COMPONENT(ScrollListSample12, "ScrollListSample12", engine::MonoBehaviour) {
  t.Field("scroller", &ScrollListSample12::scroller)
      .Field("cellPrefab", &ScrollListSample12::cellPrefab)
      .Field("addButton", &ScrollListSample12::addButton);
}

ScrollListSampleCell16::~ScrollListSampleCell16() = default;

void ScrollListSampleCell16::SetData(ScrollCellData& item) {
  samples::SetText(label.get(), item.text);
  // The layout is brought up to date now, so that the rect read next has the height of the new
  // text and not of the former one.
  engine::Canvas::ForceUpdateCanvases();
  float height = labelRect ? labelRect->rect().height : 0.0f;
  // A text 40 high with top and bottom padding of 10 each gives 60; without a labelRect only the
  // padding counts.
  item.cellSize = height + static_cast<float>(padding.top + padding.bottom);
}

ScrollListSample12::~ScrollListSample12() = default;

void ScrollListSample12::Start() {
  if (RecycledScrollRect* s = scroller.get()) s->SetDataSource(this);
  samples::OnClick(addButton.get(), [this] { AddItem(); });
  items_.Clear();
  // The 11 sentences repeat seven times over 77 records, told apart by the leading index: k = 12
  // gives "12" and sentence 1.
  for (int k = 0; k < 77; ++k)
    items_.Add(std::make_shared<ScrollCellData>(ScrollCellData{std::to_string(k) + sample_names::kSentences[k % 11], 0}));
  ResizeCells();
}

void ScrollListSample12::ResizeCells() {
  RecycledScrollRect* s = scroller.get();
  if (!s) return;
  auto* rt = static_cast<engine::RectTransform*>(s->transform());
  const engine::Vector2 saved = rt->sizeDelta();
  // Only the height is stretched; the width stays, so the text is measured at the width it is
  // shown with.
  rt->setSizeDelta({saved.x, std::numeric_limits<float>::max()});
  s->Refill(0);
  // The real size must be back before the second refill, which lays the list out with the measured
  // lengths.
  rt->setSizeDelta(saved);
  s->Refill(0);
}

void ScrollListSample12::AddItem() {
  RecycledScrollRect* s = scroller.get();
  if (!s) return;
  s->ClearCells();
  s->SetScrollPosition(0);
  // All lengths return to the unmeasured 0 that new records start with, so the measuring pass
  // begins alike for each record.
  for (int i = 0; i < items_.size; ++i) items_[i]->cellSize = 0;
  // The size is read before the record is added, so the number in the text is the new record's
  // index: 77 for the first one added.
  items_.Add(std::make_shared<ScrollCellData>(ScrollCellData{std::to_string(items_.size) + sample_names::kAddedItemText, 0}));
  ResizeCells();
  // Scrolling comes last, as the end of the list is only known once ResizeCells has measured the
  // new record.
  s->ScrollToIndex(items_.size - 1, 1, 1, true, EaseCurve::Immediate, 0, {}, RecycledScrollRect::LoopTargetRule::Nearest);
}

int ScrollListSample12::GetCellCount(RecycledScrollRect*) { return items_.size; }
float ScrollListSample12::GetCellSize(RecycledScrollRect*, int dataIndex) { return items_[dataIndex]->cellSize; }

RecycledCell* ScrollListSample12::CellForIndex(RecycledScrollRect* s, int dataIndex, int) {
  auto* cell = static_cast<ScrollListSampleCell16*>(s->GetCell(samples::CellOf<ScrollListSampleCell16>(cellPrefab)));
  if (!cell) return nullptr;
  cell->gameObject()->setName(sample_names::kCellPrefix + std::to_string(dataIndex));
  // A pooled cell waits under the list's inactive pool, where no layout reaches its text: it is
  // measured where it is about to be shown.
  if (!cell->gameObject()->activeInHierarchy()) cell->transform()->SetParent(s->Content(), false);
  cell->SetData(*items_[dataIndex]);
  return cell;
}

}  // namespace shell
