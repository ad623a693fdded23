/*
 * Drives a small cache through a fixed series of inserts, lookups, overwrites and one removal,
 * logging its text form along the way so that the effect of each step can be read from the log.
 * Nothing is checked in code.
 */
#include "src/debug/collection_test.h"

#include <string>

#include "host/engine/core/log.h"
#include "host/engine/core/type_registry.h"
#include "src/debug/names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(CollectionTest, "CollectionTest", engine::MonoBehaviour) {
  t.Method(debug::kCollectionTestMessage1, &CollectionTest::HandleMessage)
      .Method(debug::kCollectionTestMessage2, &CollectionTest::HandleOtherMessage);
}

CollectionTest::CollectionTest() = default;
CollectionTest::~CollectionTest() = default;

void CollectionTest::Run() {
  using engine::Debug;
  cache = std::make_unique<LruCache<std::any>>(5);
  LruCache<std::any>& c = *cache;
  auto count = [&] { Debug::Log(debug::kCacheCountPrefix + std::to_string(c.Count())); };
  auto state = [&] { Debug::Log(debug::kCacheStatePrefix + c.ToString()); };
  // Keys are numbered from 1 here, while the table starts at 0.
  auto key = [](int i) { return LruKey(std::string(debug::kCacheKeys[i - 1])); };
  count();
  for (int i = 1; i <= 4; ++i) {
    c.Set(key(i), std::any(i));
    state();
  }
  count();
  c.Set(key(5), std::any(5));
  state();
  std::any found;
  // In least-recently-used order this lookup means key 1 is no longer the oldest when key 6 goes
  // in.
  c.TryGet(key(1), found);
  state();
  c.Set(key(6), std::any(6));
  state();
  // Values are std::any, so a text may replace the number under key 3.
  c.Set(key(3), std::any(std::string(debug::kCacheTextValue)));
  state();
  c.Set(key(7), std::any(10));
  state();
  c.Set(key(8), std::any(123));
  c.Set(key(8), std::any(0));
  c.TryGet(key(8), found);
  state();
  c.Remove(key(8));
  state();
}

}  // namespace shell
