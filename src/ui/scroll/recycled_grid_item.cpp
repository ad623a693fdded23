/*
 * Registers the grid item behaviour and refills its cached rect transform, which RectTransform()
 * requests when the cached reference reads null.
 */
#include "src/ui/scroll/recycled_grid_item.h"

#include "host/engine/core/game_object.h"
#include "host/engine/core/type_registry.h"
#include "src/ui/scroll/names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(RecycledGridItem, scroll_names::kRecycledGridItemType, engine::MonoBehaviour) {}

engine::RectTransform* RecycledGridItem::FindRectTransform() {
  rect_ = GetComponent<engine::RectTransform>();
  return rect_.get();
}

}  // namespace shell
