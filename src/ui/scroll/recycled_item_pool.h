#pragma once
// RecycledItemPool: the item objects of one prefab of a recycled view, with a two-stage recycle.
// Items handed back in a pass stay active in RecycledThisPass and are handed out first (last in,
// first out), so an item that leaves and comes back within one pass is neither switched off nor
// made again; FlushRecycled at the end of the pass deactivates the leftovers into Pooled.
//
// Each view's pool derives from it (Derived names itself) and gives:
//   kRecycledTwice   the error line logged when an item already in the pool is handed back;
//   kFlushInPlace    whether FlushRecycled walks RecycledThisPass in place (keeping its storage)
//                    or swaps it out first;
//   OnRecycled(item) what else is cleared on an item handed back.
// Items with Padding / CrossOffset fields get the pool's values stamped on them.
// SerialCounter is one counter per Derived, shared by every pool of that view kind.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/core/object.h"
#include "host/engine/core/transform.h"
#include "host/engine/math/quaternion.h"
#include "host/engine/math/vector3.h"
#include "host/engine/ui/rect_transform.h"
#include "src/ui/scroll/list_types.h"

namespace shell {

// What a view does to an item object it hands to its item callback: a scale of one, the anchored
// position at zero and no rotation. Scale and rotation are written only when they differ (bit for
// bit): writing the values they already have changes nothing, since the anchored position is
// written in between (which marks the transform changed and re-places it).
inline void ResetItemPlacement(engine::RectTransform* rt) {
  const engine::Vector3 s = rt->localScale();
  if (!(s.x == 1 && s.y == 1 && s.z == 1)) rt->setLocalScale(engine::Vector3(1, 1, 1));
  rt->setAnchoredPosition3D(engine::Vector3(0, 0, 0));
  const engine::Quaternion q = rt->localRotation();
  if (std::bit_cast<std::uint32_t>(q.x) != 0 || std::bit_cast<std::uint32_t>(q.y) != 0 ||
      std::bit_cast<std::uint32_t>(q.z) != 0 || q.w != 1)
    rt->setLocalEulerAngles(engine::Vector3(0, 0, 0));
}

// The pool of a prefab name in a view's name-to-pool map, or null. Most views hold one prefab:
// its name is compared without the search.
template <class Map>
typename Map::mapped_type FindPoolByName(const Map& pools, const std::string& name) {
  if (pools.size() == 1) {
    const auto& [key, pool] = *pools.begin();
    return key == name ? pool : nullptr;
  }
  auto it = pools.find(name);
  return it == pools.end() ? nullptr : it->second;
}

template <class Item, class Derived>
class RecycledItemPool {
 public:
  using Items = std::vector<engine::Ref<Item>>;

  // An active item: the last recycled this pass, else the last pooled, else a new one.
  Item* GetItem();
  // Hands an item back for this pass (it stays active where it is). An item that is in the pool
  // already is refused with an error log.
  void RecycleItem(Item* item) { RecycleItem(item, nullptr); }
  // The same, keeping the caller's handle when it is one to the item instead of making another.
  void RecycleItem(Item* item, engine::Ref<Item>&& handle);
  // Takes an item handed back in this pass out of the pool again (it stays active); false when
  // the item is not among them.
  bool Reclaim(Item* item);
  // End of pass: the items recycled in it are deactivated into Pooled, in order.
  void FlushRecycled();
  // Flushes, then destroys every pooled item at once. Items still handed out are not touched.
  void DestroyAllItems();

  engine::GameObject* Prefab() const { return prefab_.get(); }
  const std::string& PrefabName() const { return prefabName_; }
  int PrewarmCount() const { return prewarmCount_; }
  engine::RectTransform* Parent() const { return parent_.get(); }
  const Items& RecycledThisPass() const { return recycledThisPass_; }
  const Items& Pooled() const { return pooled_; }
  // Objects this pool has made so far (for the callers' statistics).
  int CreatedCount() const { return created_; }

  static inline int SerialCounter = 0;

 protected:
  // Stores the values, deactivates the prefab (it is only a template) and makes count items
  // ahead into Pooled.
  void InitPool(engine::GameObject* prefab, int count, engine::RectTransform* parent, float padding,
                float crossOffset);

  float padding_ = 0;
  float crossOffset_ = 0;

 private:
  Item* CreateItem();
  void ReturnToPool(Item* item);
  static Item* PopLive(Items& items);

  engine::Ref<engine::GameObject> prefab_;
  std::string prefabName_;
  int prewarmCount_ = 1;
  Items recycledThisPass_;
  Items pooled_;
  // Storage for the next swapped-out flush.
  Items spare_;
  engine::Ref<engine::RectTransform> parent_;
  int created_ = 0;
};

template <class Item, class Derived>
void RecycledItemPool<Item, Derived>::InitPool(engine::GameObject* prefab, int count, engine::RectTransform* parent,
                                               float padding, float crossOffset) {
  prefab_ = prefab;
  prewarmCount_ = count;
  parent_ = parent;
  padding_ = padding;
  crossOffset_ = crossOffset;
  prefabName_ = prefab ? prefab->name() : std::string();
  if (prefab) prefab->SetActive(false);
  for (int i = 0; i < count; ++i) {
    Item* item = CreateItem();
    if (!item) break;
    ReturnToPool(item);
  }
}

template <class Item, class Derived>
Item* RecycledItemPool<Item, Derived>::CreateItem() {
  engine::GameObject* prefab = prefab_.get();
  if (!prefab) return nullptr;
  engine::GameObject* go = engine::GameObject::Instantiate(prefab, engine::Vector3(0, 0, 0),
                                                           engine::Quaternion::identity(), parent_.get());
  if (!go) return nullptr;
  go->SetActive(true);
  if (auto* rt = dynamic_cast<engine::RectTransform*>(go->transform())) {
    rt->setLocalScale(engine::Vector3(1, 1, 1));
    rt->setAnchoredPosition3D(engine::Vector3(0, 0, 0));
    rt->setLocalEulerAngles(engine::Vector3(0, 0, 0));
  }
  auto* item = go->template GetComponent<Item>();
  if (!item) item = go->template AddComponent<Item>();
  item->PrefabName = prefabName_;
  if constexpr (requires { item->CrossOffset; }) item->CrossOffset = crossOffset_;
  item->place_ = ItemPlace::HandedOut;
  ++created_;
  return item;
}

template <class Item, class Derived>
void RecycledItemPool<Item, Derived>::ReturnToPool(Item* item) {
  if (engine::GameObject* go = item->gameObject()) go->SetActive(false);
  item->place_ = ItemPlace::Pooled;
  pooled_.emplace_back(item);
}

template <class Item, class Derived>
Item* RecycledItemPool<Item, Derived>::PopLive(Items& items) {
  // Items destroyed by someone else are skipped.
  while (!items.empty()) {
    Item* item = items.back().get();
    items.pop_back();
    if (item) return item;
  }
  return nullptr;
}

template <class Item, class Derived>
Item* RecycledItemPool<Item, Derived>::GetItem() {
  ++SerialCounter;
  Item* item = PopLive(recycledThisPass_);
  if (!item) {
    item = PopLive(pooled_);
    if (item && item->gameObject()) item->gameObject()->SetActive(true);
  }
  if (!item) item = CreateItem();
  if (!item) return nullptr;
  item->place_ = ItemPlace::HandedOut;
  if constexpr (requires { item->Padding; }) item->Padding = padding_;
  item->SerialId = SerialCounter;
  return item;
}

template <class Item, class Derived>
void RecycledItemPool<Item, Derived>::RecycleItem(Item* item, engine::Ref<Item>&& handle) {
  if (!item || item->destroyed()) return;
  if (item->place_ == ItemPlace::RecycledThisPass || item->place_ == ItemPlace::Pooled) {
    engine::Debug::LogError(std::string(Derived::kRecycledTwice) + item->name());
    return;
  }
  Derived::OnRecycled(item);
  item->place_ = ItemPlace::RecycledThisPass;
  if (handle.get() == item)
    recycledThisPass_.push_back(std::move(handle));
  else
    recycledThisPass_.emplace_back(item);
}

template <class Item, class Derived>
bool RecycledItemPool<Item, Derived>::Reclaim(Item* item) {
  if (!item || item->place_ != ItemPlace::RecycledThisPass) return false;
  for (size_t i = recycledThisPass_.size(); i-- > 0;) {
    if (recycledThisPass_[i].get() != item) continue;
    recycledThisPass_.erase(recycledThisPass_.begin() + static_cast<std::ptrdiff_t>(i));
    item->place_ = ItemPlace::HandedOut;
    return true;
  }
  return false;
}

template <class Item, class Derived>
void RecycledItemPool<Item, Derived>::FlushRecycled() {
  // Mostly a pass recycles nothing.
  if (recycledThisPass_.empty()) return;
  if constexpr (Derived::kFlushInPlace) {
    for (size_t i = 0; i < recycledThisPass_.size(); ++i)
      if (Item* item = recycledThisPass_[i].get()) ReturnToPool(item);
    recycledThisPass_.clear();
  } else {
    // The list is swapped out first (a callback may recycle more meanwhile) and takes over the
    // storage the previous flush left, so that recycling allocates nothing once warm.
    Items items = std::move(spare_);
    items.clear();
    items.swap(recycledThisPass_);
    for (auto& ref : items)
      if (Item* item = ref.get()) ReturnToPool(item);
    items.clear();
    spare_ = std::move(items);
  }
}

template <class Item, class Derived>
void RecycledItemPool<Item, Derived>::DestroyAllItems() {
  FlushRecycled();
  Items items;
  items.swap(pooled_);
  for (auto& ref : items)
    if (Item* item = ref.get()) engine::Object::DestroyImmediate(item->gameObject());
}

}  // namespace shell
