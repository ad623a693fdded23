#pragma once
// Sample 10: a reel of the slot machine, a looping list of symbol cells (150 each) that spins at
// a given speed and snaps when it slows down.

#include <memory>
#include <vector>

#include "host/engine/assets/sprite.h"
#include "host/engine/core/behaviour.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/object.h"
#include "host/engine/ui/image.h"
#include "src/ui/scroll/grow_list.h"
#include "src/ui/scroll/recycled_cell.h"
#include "src/ui/scroll/recycled_scroll_data_source.h"
#include "src/ui/scroll/recycled_scroll_rect.h"
#include "src/ui/scroll/samples/sample_records.h"

namespace shell {

class ScrollListSampleCell14 : public RecycledCell {
 public:
  ~ScrollListSampleCell14() override;
  engine::Ref<engine::Image> image;
  void SetData(const SampleSpriteItem& item);
};

class ScrollListSample10 : public engine::MonoBehaviour, public IRecycledScrollDataSource {
 public:
  ~ScrollListSample10() override;
  engine::Ref<RecycledScrollRect> scroller;
  engine::Ref<engine::GameObject> cellPrefab;

  void Start() override;
  void SetSprites(const std::vector<engine::Ref<engine::Sprite>>& sprites);
  void SetSpinVelocity(float velocity);
  int GetCellCount(RecycledScrollRect* scroller) override;
  float GetCellSize(RecycledScrollRect* scroller, int dataIndex) override;
  RecycledCell* CellForIndex(RecycledScrollRect* scroller, int dataIndex, int cellIndex) override;

 private:
  GrowList<std::shared_ptr<SampleSpriteItem>> data_;
};

}  // namespace shell
