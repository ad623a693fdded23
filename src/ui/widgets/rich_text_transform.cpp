/*
 * Multiplies a point by the transform's local-to-world or world-to-local matrix. Translation
 * applies as well, so these suit positions, not directions or sizes.
 */
#include "src/ui/widgets/rich_text_transform.h"

#include "host/engine/math/matrix4x4.h"

namespace shell {

engine::Vector3 RichTextTransform::LocalToWorld(const engine::Transform& transform, engine::Vector3 point) {
  return transform.localToWorldMatrix().MultiplyPoint(point);
}

engine::Vector3 RichTextTransform::WorldToLocal(const engine::Transform& transform, engine::Vector3 point) {
  return transform.worldToLocalMatrix().MultiplyPoint(point);
}

}  // namespace shell
