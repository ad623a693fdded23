/*
 * Feeds a scroll list with sprite cells and lets a caller spin it. Start only registers the data
 * source; the list has no records until SetSprites wraps each sprite in a record and refills from
 * the start. The scroller then calls back for the count, the fixed length of 150 and the cells.
 */
#include "src/ui/scroll/samples/scroll_list_sample10.h"

#include "host/engine/core/type_registry.h"
#include "src/ui/scroll/samples/sample_helpers.h"
#include "src/ui/scroll/samples/sample_names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(ScrollListSampleCell14, "ScrollListSampleCell14", RecycledCell) {
  t.Field("image", &ScrollListSampleCell14::image);
}
ENGINE_REGISTER_COMPONENT(ScrollListSample10, "ScrollListSample10", engine::MonoBehaviour) {
  t.Field("scroller", &ScrollListSample10::scroller).Field("cellPrefab", &ScrollListSample10::cellPrefab);
}

ScrollListSampleCell14::~ScrollListSampleCell14() = default;

void ScrollListSampleCell14::SetData(const SampleSpriteItem& item) {
  engine::Image* i = image.get();
  if (!i) return;
  if (!item.sprite) {
    // A reused cell still holds its former sprite, so an empty symbol is hidden by a fully
    // transparent colour.
    i->setColor(engine::Color(0, 0, 0, 0));
  } else {
    i->setSprite(item.sprite.get());
    // White undoes the transparent colour that an empty symbol may have left on this reused cell.
    i->setColor(engine::Color(1, 1, 1, 1));
  }
}

ScrollListSample10::~ScrollListSample10() = default;

void ScrollListSample10::Start() {
  if (RecycledScrollRect* s = scroller.get()) s->SetDataSource(this);
}

void ScrollListSample10::SetSprites(const std::vector<engine::Ref<engine::Sprite>>& sprites) {
  // The old records are replaced as a whole before the refill, so the indices the scroller asks
  // for match the new sprites.
  data_.Clear();
  for (const auto& sprite : sprites) data_.Add(std::make_shared<SampleSpriteItem>(SampleSpriteItem{sprite}));
  if (RecycledScrollRect* s = scroller.get()) s->Refill(0);
}

void ScrollListSample10::SetSpinVelocity(float velocity) {
  if (RecycledScrollRect* s = scroller.get()) s->SetLinearVelocity(velocity);
}

int ScrollListSample10::GetCellCount(RecycledScrollRect*) { return data_.size; }
float ScrollListSample10::GetCellSize(RecycledScrollRect*, int) { return 150; }

RecycledCell* ScrollListSample10::CellForIndex(RecycledScrollRect* s, int dataIndex, int) {
  auto* cell = static_cast<ScrollListSampleCell14*>(s->GetCell(samples::CellOf<ScrollListSampleCell14>(cellPrefab)));
  if (!cell) return nullptr;
  cell->gameObject()->setName(sample_names::kCellPrefix + std::to_string(dataIndex));
  cell->SetData(*data_[dataIndex]);
  return cell;
}

}  // namespace shell
