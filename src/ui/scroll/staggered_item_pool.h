#pragma once
// StaggeredItemPool: the item objects of one prefab of a staggered grid view, with a two-stage
// recycle. Items handed back stay active in RecycledThisPass and are handed out first (last in,
// first out), so an item leaving one edge and reused at another within a frame is never switched
// off; FlushRecycled, once per frame, deactivates the leftovers into Pooled. SerialCounter is one
// counter shared by every staggered pool.

#include <string>
#include <vector>

#include "host/engine/core/game_object.h"
#include "host/engine/core/object.h"
#include "host/engine/ui/rect_transform.h"

namespace shell {

class StaggeredGridItem;

class StaggeredItemPool {
 public:
  using Items = std::vector<engine::Ref<StaggeredGridItem>>;

  // Stores the values, deactivates the prefab (it is only a template) and makes count items
  // ahead into Pooled. The prefab should carry a StaggeredGridItem (one is added to each copy
  // otherwise).
  void Init(engine::GameObject* prefab, int count, engine::RectTransform* parent, float padding);
  // An active item: the last recycled this pass, else the last pooled, else a new one.
  StaggeredGridItem* GetItem();
  // Hands an item back for this pass (it stays active). An item already in the pool is refused
  // with an error line.
  void RecycleItem(StaggeredGridItem* item);
  // The items recycled since the last flush are deactivated into Pooled, in order.
  void FlushRecycled();
  // Flushes, then destroys every pooled item at once.
  void DestroyAllItems();

  engine::GameObject* Prefab() const { return prefab_.get(); }
  const std::string& PrefabName() const { return prefabName_; }
  int PrewarmCount() const { return prewarmCount_; }
  float Padding() const { return padding_; }
  engine::RectTransform* Parent() const { return parent_.get(); }
  const Items& RecycledThisPass() const { return recycledThisPass_; }
  const Items& Pooled() const { return pooled_; }
  // Objects this pool has made so far.
  int CreatedCount() const { return created_; }

  static inline int SerialCounter = 0;

 private:
  StaggeredGridItem* CreateItem();
  void ReturnToPool(StaggeredGridItem* item);

  engine::Ref<engine::GameObject> prefab_;
  std::string prefabName_;
  int prewarmCount_ = 1;
  float padding_ = 0;
  Items recycledThisPass_;
  Items pooled_;
  engine::Ref<engine::RectTransform> parent_;
  int created_ = 0;
};

}  // namespace shell
