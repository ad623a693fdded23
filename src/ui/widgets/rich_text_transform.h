#pragma once
// Point conversions between a transform's local space and world space (with the homogeneous
// divide), as the rich text places its sprite quads.

#include "host/engine/core/transform.h"
#include "host/engine/math/vector3.h"

namespace shell {

class RichTextTransform {
 public:
  static engine::Vector3 LocalToWorld(const engine::Transform& transform, engine::Vector3 point);
  static engine::Vector3 WorldToLocal(const engine::Transform& transform, engine::Vector3 point);
};

}  // namespace shell
