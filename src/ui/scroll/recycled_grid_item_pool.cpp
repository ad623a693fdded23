/*
 * Sets up a grid prefab's pool, passing zero for the last two InitPool arguments.
 */
#include "src/ui/scroll/recycled_grid_item_pool.h"

#include "src/ui/scroll/recycled_grid_item.h"

namespace shell {

void RecycledGridItemPool::Init(engine::GameObject* prefab, int initialCount, engine::RectTransform* parent) {
  InitPool(prefab, initialCount, parent, 0, 0);
}

}  // namespace shell
