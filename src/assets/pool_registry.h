#pragma once
// PoolRegistry: a component that keeps named prefab pools (under a pool root object it makes on
// first use) and one object pool per element type. Pools are shared: creating a pool under a
// name (or type) that has one replaces it in the registry, and the old pool lives on for as long
// as a caller still holds it.

#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include "host/engine/core/transform.h"
#include "src/assets/prefab_pool.h"
#include "src/assets/recycle_pool.h"
#include "src/framework/framework_behaviour.h"

namespace shell {

class PoolRegistry : public ManagerBehaviour {
 public:
  engine::Transform* PoolRoot();

  // Replaces an earlier pool of that name (which stays usable by whoever still holds it).
  std::shared_ptr<PrefabPool> CreatePrefabPool(const std::string& name, int initialCount, int maxSize,
                                               engine::GameObject* prefab);
  std::shared_ptr<PrefabPool> FindPrefabPool(const std::string& name) const;
  engine::GameObject* TakeFrom(const std::string& name);
  void ReturnTo(const std::string& name, engine::GameObject* object);

  // Replaces an earlier pool of T (which stays usable by whoever still holds it).
  template <class T>
  std::shared_ptr<RecyclePool<T>> CreateObjectPool(typename RecyclePool<T>::Action onGet = {},
                                                   typename RecyclePool<T>::Action onRelease = {}) {
    auto pool = std::make_shared<RecyclePool<T>>(std::move(onGet), std::move(onRelease));
    objectPools_[std::type_index(typeid(T))] = pool;
    return pool;
  }
  template <class T>
  std::shared_ptr<RecyclePool<T>> FindObjectPool() const {
    auto it = objectPools_.find(std::type_index(typeid(T)));
    return it == objectPools_.end() ? nullptr : std::static_pointer_cast<RecyclePool<T>>(it->second);
  }
  // Default value when there is no pool of T.
  template <class T>
  T Take() {
    auto pool = FindObjectPool<T>();
    return pool ? pool->Get() : T{};
  }
  template <class T>
  void Return(T object) {
    if (auto pool = FindObjectPool<T>()) pool->Release(std::move(object));
  }

 private:
  engine::Ref<engine::Transform> poolRoot_;
  std::map<std::type_index, std::shared_ptr<void>> objectPools_;
  std::map<std::string, std::shared_ptr<PrefabPool>> prefabPools_;
};

}  // namespace shell
