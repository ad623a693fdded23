/*
 * Keeps prefab pools by name and routes takes and returns to them. A new pool is handed the shared
 * root transform, built on demand, so idle instances sit under this component's object. TakeFrom
 * and ReturnTo look the name up on each call, so once a pool is replaced they reach the new one.
 */
#include "src/assets/pool_registry.h"

#include "host/engine/core/log.h"
#include "host/engine/core/type_registry.h"
#include "src/assets/names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(PoolRegistry, assets::kPoolRegistryType, engine::MonoBehaviour) {}

engine::Transform* PoolRegistry::PoolRoot() {
  // The handle reads null once the root has been destroyed, and the next call then builds a new
  // one.
  if (engine::Transform* root = poolRoot_.get()) return root;
  engine::GameObject* go = engine::GameObject::Create(assets::kPoolRootName);
  go->transform()->SetParent(transform(), true);
  go->transform()->setLocalScale({1, 1, 1});
  go->transform()->setLocalPosition({0, 0, 0});
  poolRoot_ = go->transform();
  return go->transform();
}

std::shared_ptr<PrefabPool> PoolRegistry::CreatePrefabPool(const std::string& name, int initialCount, int maxSize,
                                                           engine::GameObject* prefab) {
  auto pool = std::make_shared<PrefabPool>(name, prefab, initialCount, maxSize, PoolRoot());
  prefabPools_[name] = pool;
  return pool;
}

std::shared_ptr<PrefabPool> PoolRegistry::FindPrefabPool(const std::string& name) const {
  auto it = prefabPools_.find(name);
  return it == prefabPools_.end() ? nullptr : it->second;
}

engine::GameObject* PoolRegistry::TakeFrom(const std::string& name) {
  std::shared_ptr<PrefabPool> pool = FindPrefabPool(name);
  if (!pool) {
    engine::Debug::LogError(std::string(assets::kNoPrefabPool) + name);
    return nullptr;
  }
  engine::GameObject* object = pool->Take();
  if (!object) engine::Debug::LogWarning(std::string(assets::kPrefabPoolGaveNone) + name);
  return object;
}

void PoolRegistry::ReturnTo(const std::string& name, engine::GameObject* object) {
  std::shared_ptr<PrefabPool> pool = FindPrefabPool(name);
  if (!pool) {
    engine::Debug::LogWarning(std::string(assets::kReturnToMissingPool) + name);
    return;
  }
  // The pool compares this name with its own; CreatePrefabPool uses one name for both, so they
  // match.
  pool->Return(name, object);
}

}  // namespace shell
