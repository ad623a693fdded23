/*
 * Hands a list pool's set-up on to InitPool, which the shared base keeps protected from outside
 * callers.
 */
#include "src/ui/scroll/recycled_list_item_pool.h"

#include "src/ui/scroll/recycled_list_item.h"

namespace shell {

void RecycledListItemPool::Init(engine::GameObject* prefab, int createCount, engine::RectTransform* parent,
                                float padding, float crossOffset) {
  InitPool(prefab, createCount, parent, padding, crossOffset);
}

}  // namespace shell
