#pragma once
// RecycledGridItemPool: the item objects of one prefab of a grid view, with a two-phase recycle.
// Items handed back during an update stay active in RecycledThisPass and are handed out first
// (last in, first out), so an item that leaves one cell and is needed for another within the same
// update moves without being switched off; FlushRecycled at the end of the update deactivates the
// leftovers into Pooled. SerialCounter is one counter shared by every grid pool.

#include <string>
#include <vector>

#include "host/engine/core/game_object.h"
#include "host/engine/core/object.h"
#include "host/engine/ui/rect_transform.h"

namespace shell {

class RecycledGridItem;

class RecycledGridItemPool {
 public:
  using Items = std::vector<engine::Ref<RecycledGridItem>>;

  // Stores the values, deactivates the prefab (it is only a template) and makes initialCount
  // items ahead into Pooled. The prefab must carry a RecycledGridItem.
  void Init(engine::GameObject* prefab, int initialCount, engine::RectTransform* parent);
  // An active item: the last recycled this pass, else the last pooled, else a new one.
  RecycledGridItem* GetItem();
  // Hands an item back for this pass (it stays active, its links are cleared). An item that is in
  // the pool already is refused with an error line.
  void RecycleItem(RecycledGridItem* item);
  // End of the update: the items recycled in it are deactivated into Pooled, in order.
  void FlushRecycled();
  // Flushes, then destroys every pooled item at once.
  void DestroyAllItems();

  engine::GameObject* Prefab() const { return prefab_.get(); }
  const std::string& PrefabName() const { return prefabName_; }
  int PrewarmCount() const { return prewarmCount_; }
  engine::RectTransform* Parent() const { return parent_.get(); }
  const Items& RecycledThisPass() const { return recycledThisPass_; }
  const Items& Pooled() const { return pooled_; }
  // Objects this pool has made so far.
  int CreatedCount() const { return created_; }

  static inline int SerialCounter = 0;

 private:
  RecycledGridItem* CreateItem();
  void ReturnToPool(RecycledGridItem* item);
  static RecycledGridItem* PopLive(Items& items);

  engine::Ref<engine::GameObject> prefab_;
  std::string prefabName_;
  int prewarmCount_ = 1;
  Items recycledThisPass_;
  Items pooled_;
  engine::Ref<engine::RectTransform> parent_;
  int created_ = 0;
};

}  // namespace shell
