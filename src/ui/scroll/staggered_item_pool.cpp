#include "src/ui/scroll/staggered_item_pool.h"

#include "host/engine/core/log.h"
#include "host/engine/core/transform.h"
#include "host/engine/math/quaternion.h"
#include "host/engine/math/vector3.h"
#include "src/ui/scroll/names.h"
#include "src/ui/scroll/staggered_grid_item.h"

namespace shell {

namespace {
// Takes the last live item off a list (items destroyed by someone else are skipped).
StaggeredGridItem* PopLive(StaggeredItemPool::Items& items) {
  while (!items.empty()) {
    StaggeredGridItem* item = items.back().get();
    items.pop_back();
    if (item) return item;
  }
  return nullptr;
}
}  // namespace

void StaggeredItemPool::Init(engine::GameObject* prefab, int count, engine::RectTransform* parent, float padding) {
  prefab_ = prefab;
  prefabName_ = prefab ? prefab->name() : std::string();
  prewarmCount_ = count;
  padding_ = padding;
  parent_ = parent;
  if (prefab) prefab->SetActive(false);
  for (int i = 0; i < count; ++i) {
    StaggeredGridItem* item = CreateItem();
    if (!item) break;
    ReturnToPool(item);
  }
}

StaggeredGridItem* StaggeredItemPool::CreateItem() {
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
  auto* item = go->GetComponent<StaggeredGridItem>();
  if (!item) item = go->AddComponent<StaggeredGridItem>();
  item->PrefabName = prefabName_;
  item->CrossOffset = 0;
  item->place_ = ItemPlace::HandedOut;
  ++created_;
  return item;
}

void StaggeredItemPool::ReturnToPool(StaggeredGridItem* item) {
  if (engine::GameObject* go = item->gameObject()) go->SetActive(false);
  item->place_ = ItemPlace::Pooled;
  pooled_.emplace_back(item);
}

StaggeredGridItem* StaggeredItemPool::GetItem() {
  ++SerialCounter;
  StaggeredGridItem* item = PopLive(recycledThisPass_);
  if (!item) {
    item = PopLive(pooled_);
    if (item && item->gameObject()) item->gameObject()->SetActive(true);
  }
  if (!item) item = CreateItem();
  if (!item) return nullptr;
  item->place_ = ItemPlace::HandedOut;
  item->Padding = padding_;
  item->SerialId = SerialCounter;
  return item;
}

void StaggeredItemPool::RecycleItem(StaggeredGridItem* item) {
  if (!item || item->destroyed()) return;
  if (item->place_ == ItemPlace::RecycledThisPass || item->place_ == ItemPlace::Pooled) {
    engine::Debug::LogError(std::string(scroll_names::kStaggeredItemRecycledTwice) + item->name());
    return;
  }
  item->place_ = ItemPlace::RecycledThisPass;
  recycledThisPass_.emplace_back(item);
}

void StaggeredItemPool::FlushRecycled() {
  if (recycledThisPass_.empty()) return;
  Items items;
  items.swap(recycledThisPass_);
  for (auto& ref : items)
    if (StaggeredGridItem* item = ref.get()) ReturnToPool(item);
}

void StaggeredItemPool::DestroyAllItems() {
  FlushRecycled();
  Items items;
  items.swap(pooled_);
  for (auto& ref : items)
    if (StaggeredGridItem* item = ref.get()) engine::Object::DestroyImmediate(item->gameObject());
}

}  // namespace shell
