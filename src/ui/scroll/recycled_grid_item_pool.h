#pragma once
// RecycledGridItemPool: the item objects of one prefab of a grid view (see RecycledItemPool for
// the two-stage recycle): an item that leaves one cell and is needed for another within the same
// update moves without being switched off. SerialCounter is one counter shared by every grid pool.

#include "host/engine/core/game_object.h"
#include "host/engine/ui/rect_transform.h"
#include "src/ui/scroll/names.h"
#include "src/ui/scroll/recycled_grid_item.h"
#include "src/ui/scroll/recycled_item_pool.h"

namespace shell {

class RecycledGridItemPool : public RecycledItemPool<RecycledGridItem, RecycledGridItemPool> {
 public:
  // Stores the values, deactivates the prefab (it is only a template) and makes initialCount
  // items ahead into Pooled. The prefab must carry a RecycledGridItem.
  void Init(engine::GameObject* prefab, int initialCount, engine::RectTransform* parent);

  static constexpr const char* kRecycledTwice = scroll_names::kGridItemRecycledTwice;
  // In place, so the list keeps its storage from one update to the next.
  static constexpr bool kFlushInPlace = true;
  // An item handed back leaves its row or column chain.
  static void OnRecycled(RecycledGridItem* item) {
    item->Prev = nullptr;
    item->Next = nullptr;
  }
};

}  // namespace shell
