#pragma once
// GeometryUtil: stateless geometry helpers for the scripts and the UI widgets (single precision).

#include <cstdint>
#include <vector>

#include "host/engine/math/vector2.h"
#include "host/engine/math/vector3.h"

namespace shell {

class GeometryUtil {
 public:
  static float Distance(engine::Vector3 a, engine::Vector3 b);
  static engine::Vector3 MoveTowards(engine::Vector3 current, engine::Vector3 target, float maxStep);
  static engine::Vector2 MoveTowards(engine::Vector2 current, engine::Vector2 target, float maxStep);
  // (r cos t, r sin t), t drawn by the engine's random float range over [0, 2 pi].
  static engine::Vector2 RandomPointOnCircle(float radius);
  // How far `point` lies outside the rectangle of half extents (halfWidth, halfHeight) centred on
  // `centre`, measured along the line from the centre, rounded up; 0 inside. With both half
  // extents 0: the distance between the points, truncated.
  static std::int32_t DistanceOutsideRect(float halfWidth, float halfHeight, engine::Vector2 centre,
                                          engine::Vector2 point);
  // The convex outline of the points on the x-z plane, starting at the point with the smallest z
  // (then smallest x). Sorts `points` in place. Fewer than two points throw std::invalid_argument.
  static std::vector<engine::Vector3> ConvexHullXZ(std::vector<engine::Vector3>& points);
};

}  // namespace shell
