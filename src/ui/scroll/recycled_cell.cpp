/*
 * Registers both cell types with the engine and exposes the pool key and attached object as
 * serialized fields; the empty cell adds none.
 */
#include "src/ui/scroll/recycled_cell.h"

#include "host/engine/core/type_registry.h"
#include "src/ui/scroll/scroll_rect_names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(RecycledCell, scroll_rect_names::kRecycledCellType, engine::MonoBehaviour) {
  t.Field("cellIdentifier", &RecycledCell::cellIdentifier).Field("attachedObject", &RecycledCell::attachedObject);
}

RecycledCell::~RecycledCell() = default;

ENGINE_REGISTER_COMPONENT(EmptyRecycledCell, scroll_rect_names::kEmptyRecycledCellType, RecycledCell) {}

}  // namespace shell
