#pragma once
// RecycledListItemPool: the item objects of one prefab of a list view, with a two-stage recycle.
// Items handed back in a pass stay active in RecycledThisPass and are handed out first (last in,
// first out), so an item that leaves and comes back within one pass is neither switched off nor
// made again; FlushRecycled at the end of the pass deactivates the leftovers into Pooled.
// SerialCounter is one counter shared by every pool.

#include <string>
#include <vector>

#include "host/engine/core/game_object.h"
#include "host/engine/core/object.h"
#include "host/engine/ui/rect_transform.h"

namespace shell {

class RecycledListItem;

class RecycledListItemPool {
 public:
  using Items = std::vector<engine::Ref<RecycledListItem>>;

  // Stores the values, deactivates the prefab (it is only a template) and makes createCount
  // items ahead into Pooled. The prefab must carry a RecycledListItem.
  void Init(engine::GameObject* prefab, int createCount, engine::RectTransform* parent, float padding,
            float crossOffset);
  // An active item: the last recycled this pass, else the last pooled, else a new one.
  RecycledListItem* GetItem();
  // Hands an item back for this pass (it stays active where it is). An item that is in the pool
  // already is refused with an error log.
  void RecycleItem(RecycledListItem* item);
  // End of pass: the items recycled in it are deactivated into Pooled, in order.
  void FlushRecycled();
  // Flushes, then destroys every pooled item at once. Items still handed out are not touched.
  void DestroyAllItems();

  engine::GameObject* Prefab() const { return prefab_.get(); }
  const std::string& PrefabName() const { return prefabName_; }
  int PrewarmCount() const { return prewarmCount_; }
  float Padding() const { return padding_; }
  float CrossOffset() const { return crossOffset_; }
  engine::RectTransform* Parent() const { return parent_.get(); }
  const Items& RecycledThisPass() const { return recycledThisPass_; }
  const Items& Pooled() const { return pooled_; }
  // Objects this pool has made so far (for the callers' statistics).
  int CreatedCount() const { return created_; }

  static inline int SerialCounter = 0;

 private:
  RecycledListItem* CreateItem();
  void ReturnToPool(RecycledListItem* item);
  static RecycledListItem* PopLive(Items& items);

  engine::Ref<engine::GameObject> prefab_;
  std::string prefabName_;
  int prewarmCount_ = 1;
  float padding_ = 0;
  float crossOffset_ = 0;
  Items recycledThisPass_;
  Items pooled_;
  engine::Ref<engine::RectTransform> parent_;
  int created_ = 0;
};

}  // namespace shell
