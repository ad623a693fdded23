#include "src/ui/scroll/recycled_list_item_pool.h"

#include "host/engine/core/log.h"
#include "host/engine/core/transform.h"
#include "host/engine/math/quaternion.h"
#include "host/engine/math/vector3.h"
#include "src/ui/scroll/names.h"
#include "src/ui/scroll/recycled_list_item.h"

namespace shell {

void RecycledListItemPool::Init(engine::GameObject* prefab, int createCount, engine::RectTransform* parent,
                                float padding, float crossOffset) {
  prefab_ = prefab;
  prewarmCount_ = createCount;
  parent_ = parent;
  padding_ = padding;
  crossOffset_ = crossOffset;
  prefabName_ = prefab ? prefab->name() : std::string();
  if (prefab) prefab->SetActive(false);
  for (int i = 0; i < createCount; ++i) {
    RecycledListItem* item = CreateItem();
    if (!item) break;
    ReturnToPool(item);
  }
}

RecycledListItem* RecycledListItemPool::CreateItem() {
  engine::GameObject* prefab = prefab_.get();
  if (!prefab) return nullptr;
  engine::RectTransform* parent = parent_.get();
  engine::GameObject* go =
      engine::GameObject::Instantiate(prefab, engine::Vector3(0, 0, 0), engine::Quaternion::identity(), parent);
  if (!go) return nullptr;
  go->SetActive(true);
  if (auto* rt = dynamic_cast<engine::RectTransform*>(go->transform())) {
    rt->setLocalScale(engine::Vector3(1, 1, 1));
    rt->setAnchoredPosition3D(engine::Vector3(0, 0, 0));
    rt->setLocalEulerAngles(engine::Vector3(0, 0, 0));
  }
  auto* item = go->GetComponent<RecycledListItem>();
  if (!item) item = go->AddComponent<RecycledListItem>();
  item->PrefabName = prefabName_;
  item->CrossOffset = crossOffset_;
  item->place_ = RecycledListItem::Place::HandedOut;
  ++created_;
  return item;
}

void RecycledListItemPool::ReturnToPool(RecycledListItem* item) {
  if (engine::GameObject* go = item->gameObject()) go->SetActive(false);
  item->place_ = RecycledListItem::Place::Pooled;
  pooled_.emplace_back(item);
}

RecycledListItem* RecycledListItemPool::PopLive(Items& items) {
  while (!items.empty()) {
    RecycledListItem* item = items.back().get();
    items.pop_back();
    if (item) return item;
  }
  return nullptr;
}

RecycledListItem* RecycledListItemPool::GetItem() {
  ++SerialCounter;
  RecycledListItem* item = PopLive(recycledThisPass_);
  if (!item) {
    item = PopLive(pooled_);
    if (item && item->gameObject()) item->gameObject()->SetActive(true);
  }
  if (!item) item = CreateItem();
  if (!item) return nullptr;
  item->place_ = RecycledListItem::Place::HandedOut;
  item->Padding = padding_;
  item->SerialId = SerialCounter;
  return item;
}

void RecycledListItemPool::RecycleItem(RecycledListItem* item) {
  if (!item || item->destroyed()) return;
  if (item->place_ == RecycledListItem::Place::RecycledThisPass || item->place_ == RecycledListItem::Place::Pooled) {
    engine::Debug::LogError(std::string(scroll_names::kItemRecycledTwice) + item->name());
    return;
  }
  item->place_ = RecycledListItem::Place::RecycledThisPass;
  recycledThisPass_.emplace_back(item);
}

void RecycledListItemPool::FlushRecycled() {
  if (recycledThisPass_.empty()) return;
  Items items;
  items.swap(recycledThisPass_);
  for (auto& ref : items)
    if (RecycledListItem* item = ref.get()) ReturnToPool(item);
}

void RecycledListItemPool::DestroyAllItems() {
  FlushRecycled();
  Items items;
  items.swap(pooled_);
  for (auto& ref : items)
    if (RecycledListItem* item = ref.get()) engine::Object::DestroyImmediate(item->gameObject());
}

}  // namespace shell
