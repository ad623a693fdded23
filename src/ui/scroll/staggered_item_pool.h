#pragma once
// StaggeredItemPool: the item objects of one prefab of a staggered grid view (see
// RecycledItemPool for the two-stage recycle): an item leaving one edge and reused at another
// within a frame is never switched off; FlushRecycled runs once per frame. SerialCounter is one
// counter shared by every staggered pool.

#include "host/engine/core/game_object.h"
#include "host/engine/ui/rect_transform.h"
#include "src/ui/scroll/names.h"
#include "src/ui/scroll/recycled_item_pool.h"

namespace shell {

class StaggeredGridItem;

class StaggeredItemPool : public RecycledItemPool<StaggeredGridItem, StaggeredItemPool> {
 public:
  // Stores the values, deactivates the prefab (it is only a template) and makes count items
  // ahead into Pooled. The prefab should carry a StaggeredGridItem (one is added to each copy
  // otherwise).
  void Init(engine::GameObject* prefab, int count, engine::RectTransform* parent, float padding);

  float Padding() const { return padding_; }

  static constexpr const char* kRecycledTwice = scroll_names::kStaggeredItemRecycledTwice;
  static constexpr bool kFlushInPlace = false;
  static void OnRecycled(StaggeredGridItem*) {}
};

}  // namespace shell
