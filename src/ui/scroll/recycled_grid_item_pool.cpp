#include "src/ui/scroll/recycled_grid_item_pool.h"

#include "host/engine/core/log.h"
#include "host/engine/core/transform.h"
#include "host/engine/math/quaternion.h"
#include "host/engine/math/vector3.h"
#include "src/ui/scroll/names.h"
#include "src/ui/scroll/recycled_grid_item.h"

namespace shell {

void RecycledGridItemPool::Init(engine::GameObject* prefab, int initialCount, engine::RectTransform* parent) {
  prefab_ = prefab;
  prewarmCount_ = initialCount;
  parent_ = parent;
  prefabName_ = prefab ? prefab->name() : std::string();
  if (prefab) prefab->SetActive(false);
  for (int i = 0; i < initialCount; ++i) {
    RecycledGridItem* item = CreateItem();
    if (!item) break;
    ReturnToPool(item);
  }
}

RecycledGridItem* RecycledGridItemPool::CreateItem() {
  engine::GameObject* prefab = prefab_.get();
  if (!prefab) return nullptr;
  engine::GameObject* go =
      engine::GameObject::Instantiate(prefab, engine::Vector3(0, 0, 0), engine::Quaternion::identity(), parent_.get());
  if (!go) return nullptr;
  go->SetActive(true);
  if (auto* rt = dynamic_cast<engine::RectTransform*>(go->transform())) {
    rt->setLocalScale(engine::Vector3(1, 1, 1));
    rt->setAnchoredPosition3D(engine::Vector3(0, 0, 0));
    rt->setLocalEulerAngles(engine::Vector3(0, 0, 0));
  }
  auto* item = go->GetComponent<RecycledGridItem>();
  if (!item) item = go->AddComponent<RecycledGridItem>();
  item->PrefabName = prefabName_;
  item->place_ = RecycledGridItem::Place::HandedOut;
  ++created_;
  return item;
}

void RecycledGridItemPool::ReturnToPool(RecycledGridItem* item) {
  if (engine::GameObject* go = item->gameObject()) go->SetActive(false);
  item->place_ = RecycledGridItem::Place::Pooled;
  pooled_.emplace_back(item);
}

RecycledGridItem* RecycledGridItemPool::PopLive(Items& items) {
  while (!items.empty()) {
    RecycledGridItem* item = items.back().get();
    items.pop_back();
    if (item) return item;
  }
  return nullptr;
}

RecycledGridItem* RecycledGridItemPool::GetItem() {
  ++SerialCounter;
  RecycledGridItem* item = PopLive(recycledThisPass_);
  if (!item) {
    item = PopLive(pooled_);
    if (item && item->gameObject()) item->gameObject()->SetActive(true);
  }
  if (!item) item = CreateItem();
  if (!item) return nullptr;
  item->place_ = RecycledGridItem::Place::HandedOut;
  item->SerialId = SerialCounter;
  return item;
}

void RecycledGridItemPool::RecycleItem(RecycledGridItem* item) {
  if (!item || item->destroyed()) return;
  if (item->place_ == RecycledGridItem::Place::RecycledThisPass || item->place_ == RecycledGridItem::Place::Pooled) {
    engine::Debug::LogError(std::string(scroll_names::kGridItemRecycledTwice) + item->name());
    return;
  }
  item->Prev = nullptr;
  item->Next = nullptr;
  item->place_ = RecycledGridItem::Place::RecycledThisPass;
  recycledThisPass_.emplace_back(item);
}

void RecycledGridItemPool::FlushRecycled() {
  // In place, so the list keeps its storage from one update to the next.
  for (size_t i = 0; i < recycledThisPass_.size(); ++i)
    if (RecycledGridItem* item = recycledThisPass_[i].get()) ReturnToPool(item);
  recycledThisPass_.clear();
}

void RecycledGridItemPool::DestroyAllItems() {
  FlushRecycled();
  Items items;
  items.swap(pooled_);
  for (auto& ref : items)
    if (RecycledGridItem* item = ref.get()) engine::Object::DestroyImmediate(item->gameObject());
}

}  // namespace shell
