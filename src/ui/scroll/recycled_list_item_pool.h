#pragma once
// RecycledListItemPool: the item objects of one prefab of a list view (see RecycledItemPool for
// the two-stage recycle). SerialCounter is one counter shared by every list pool.

#include "host/engine/core/game_object.h"
#include "host/engine/ui/rect_transform.h"
#include "src/ui/scroll/names.h"
#include "src/ui/scroll/recycled_item_pool.h"

namespace shell {

class RecycledListItem;

class RecycledListItemPool : public RecycledItemPool<RecycledListItem, RecycledListItemPool> {
 public:
  // Stores the values, deactivates the prefab (it is only a template) and makes createCount
  // items ahead into Pooled. The prefab must carry a RecycledListItem.
  void Init(engine::GameObject* prefab, int createCount, engine::RectTransform* parent, float padding,
            float crossOffset);

  float Padding() const { return padding_; }
  float CrossOffset() const { return crossOffset_; }

  static constexpr const char* kRecycledTwice = scroll_names::kItemRecycledTwice;
  static constexpr bool kFlushInPlace = false;
  static void OnRecycled(RecycledListItem*) {}
};

}  // namespace shell
