#pragma once
// PrefabPool: inactive instances of one prefab, made up front and handed out last in, first out.
// The pool never grows beyond what was made and returned.

#include <string>
#include <vector>

#include "host/engine/core/game_object.h"
#include "host/engine/core/object.h"
#include "host/engine/core/transform.h"

namespace shell {

class PrefabPool {
 public:
  // Makes `initialCount` instances of the prefab, each inactive under `parent`.
  PrefabPool(std::string name, engine::GameObject* prefab, int initialCount, int maxSize, engine::Transform* parent);

  // The last returned instance, activated; null (warning) when none is left.
  engine::GameObject* Take();
  // Back into the pool when `name` is this pool's name; otherwise an error log and the object
  // stays out. A null object throws std::invalid_argument.
  void Return(const std::string& name, engine::GameObject* object);

  const std::string& name() const { return name_; }
  int maxSize() const { return maxSize_; }
  int initialCount() const { return initialCount_; }
  int count() const { return static_cast<int>(instances_.size()); }

 private:
  void Add(engine::GameObject* object);

  int maxSize_;
  int initialCount_;
  std::string name_;
  engine::Ref<engine::Transform> parent_;
  engine::Ref<engine::GameObject> prefab_;
  std::vector<engine::Ref<engine::GameObject>> instances_;
};

}  // namespace shell
