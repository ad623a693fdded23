/*
 * Builds a stock of switched-off prefab instances and moves them in and out of a stack. The
 * constructor and Return both go through Add, so whatever lies in the stack was deactivated and
 * put under the parent. Take reverses only the activation and leaves the object's parent for the
 * caller to change.
 */
#include "src/assets/prefab_pool.h"

#include <stdexcept>

#include "host/engine/core/log.h"
#include "src/assets/names.h"

namespace shell {

PrefabPool::PrefabPool(std::string name, engine::GameObject* prefab, int initialCount, int maxSize,
                       engine::Transform* parent)
    : maxSize_(maxSize), initialCount_(initialCount), name_(std::move(name)), parent_(parent), prefab_(prefab) {
  if (!prefab) throw std::invalid_argument("PrefabPool: no prefab for pool " + name_);
  for (int i = 0; i < initialCount_; ++i) Add(engine::GameObject::Instantiate(prefab));
}

void PrefabPool::Add(engine::GameObject* object) {
  if (!object) throw std::invalid_argument("PrefabPool: cannot add a missing object to pool " + name_);
  object->SetActive(false);
  instances_.emplace_back(object);
  object->transform()->SetParent(parent_.get(), false);
}

engine::GameObject* PrefabPool::Take() {
  // Entries whose object is gone are dropped until a live one turns up: with live A below
  // destroyed B, the first pass discards B and the second returns A.
  while (!instances_.empty()) {
    engine::GameObject* object = instances_.back().get();
    instances_.pop_back();
    if (!object) continue;  // destroyed while pooled
    object->SetActive(true);
    return object;
  }
  engine::Debug::LogWarning(std::string(assets::kPrefabPoolEmpty) + name_);
  return nullptr;
}

void PrefabPool::Return(const std::string& name, engine::GameObject* object) {
  if (!object) throw std::invalid_argument("PrefabPool: cannot return a missing object to pool " + name_);
  if (name != name_) {
    engine::Debug::LogError(std::string(assets::kPrefabPoolWrongName) + name_);
    return;
  }
  Add(object);
}

}  // namespace shell
