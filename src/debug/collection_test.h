#pragma once
// CollectionTest: a run through the least-recently-used cache at start, logging its live count
// and its text form after every step.

#include <any>
#include <memory>

#include "host/engine/core/behaviour.h"
#include "src/assets/lru_cache.h"

namespace shell {

class CollectionTest : public engine::MonoBehaviour {
 public:
  CollectionTest();
  ~CollectionTest() override;

  std::unique_ptr<LruCache<std::any>> cache;

  void Run();
  void Start() override { Run(); }
  // Two handlers that do nothing.
  void HandleMessage() {}
  void HandleOtherMessage() {}
};

}  // namespace shell
