/*
 * Hands a staggered pool's set-up to the inherited InitPool, with 0 as the last argument.
 */
#include "src/ui/scroll/staggered_item_pool.h"

#include "src/ui/scroll/staggered_grid_item.h"

namespace shell {

void StaggeredItemPool::Init(engine::GameObject* prefab, int count, engine::RectTransform* parent, float padding) {
  InitPool(prefab, count, parent, padding, 0);
}

}  // namespace shell
