/*
 * Implements the geometry helpers, partly by forwarding to the engine's vector functions. The
 * rectangle distance follows a ray from the centre to the border, and the outline sorts points
 * around a pivot and then scans them once, comparing turns. No state is kept between calls, but
 * ConvexHullXZ reorders its caller's vector.
 */
#include "src/util/geometry_util.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "host/engine/math/mathf.h"
#include "host/engine/math/random.h"
#include "src/util/names.h"

namespace shell {

using engine::Mathf;
using engine::Vector2;
using engine::Vector3;

float GeometryUtil::Distance(Vector3 a, Vector3 b) { return Vector3::Distance(a, b); }

Vector3 GeometryUtil::MoveTowards(Vector3 current, Vector3 target, float maxStep) {
  return Vector3::MoveTowards(current, target, maxStep);
}

Vector2 GeometryUtil::MoveTowards(Vector2 current, Vector2 target, float maxStep) {
  return Vector2::MoveTowards(current, target, maxStep);
}

Vector2 GeometryUtil::RandomPointOnCircle(float radius) {
  // A uniform angle spreads the points evenly along the circumference; none fall inside the
  // circle.
  const float theta = engine::Random::Range(0.0f, 6.2831855f);
  return {radius * Mathf::Cos(theta), radius * Mathf::Sin(theta)};
}

std::int32_t GeometryUtil::DistanceOutsideRect(float a, float b, Vector2 c, Vector2 p) {
  const float dist = Vector2::Distance(p, c);
  if (a == 0.0f && b == 0.0f) return static_cast<std::int32_t>(dist);
  // The rectangle is symmetric about its centre, so absolute offsets reduce all four quadrants to
  // one.
  const Vector2 d(std::fabs(p.x - c.x), std::fabs(p.y - c.y));
  if (d.x <= a && d.y <= b) return 0;
  const Vector2 u = d.normalized();
  // Scales the unit direction to the border it meets first; the products compare b / u.y with a /
  // u.x without dividing. For a = 2, b = 1, d = (3, 4): u = (0.6, 0.8), 0.6 < 1.6, s = 1.25, and 5
  // - 1.25 = 3.75 rounds up to 4.
  const float s = b * u.x < a * u.y ? b / u.y : a / u.x;
  const Vector2 edge(u.x * s, u.y * s);
  return Mathf::CeilToInt(dist - edge.magnitude());
}

std::vector<Vector3> GeometryUtil::ConvexHullXZ(std::vector<Vector3>& points) {
  if (points.size() < 2) throw std::invalid_argument(names::kGeometryTooFewPoints);

  Vector3 pivot(0.0f, 0.0f, 1e9f);
  for (const Vector3& p : points)
    if (p.z < pivot.z || (p.z == pivot.z && p.x < pivot.x)) pivot = p;

  // Points on the pivot first, then by descending (x - pivot x) / distance to the pivot.
  const auto key = [&pivot](const Vector3& p) {
    const float dist = Vector3::Distance(p, pivot);
    // Infinity puts copies of the pivot first and avoids 0 / 0, whose NaN would break the ordering
    // the sort relies on.
    return dist == 0.0f ? std::numeric_limits<float>::infinity() : (p.x - pivot.x) / dist;
  };
  std::stable_sort(points.begin(), points.end(),
                   [&key](const Vector3& p, const Vector3& q) { return key(p) > key(q); });

  // Cross product on x-z, positive for a counterclockwise turn: (0,0), (1,0), (1,1) gives 1.
  const auto turn = [](const Vector3& n, const Vector3& m, const Vector3& r) {
    const Vector3 nm = n - m;
    const Vector3 rm = r - m;
    return nm.z * rm.x - nm.x * rm.z;
  };

  // The scan never shrinks the outline, so the element before the last always exists and the first
  // is never replaced.
  std::vector<Vector3> outline{points[0], points[1]};
  for (std::size_t i = 2; i < points.size(); ++i) {
    const Vector3& r = points[i];
    const Vector3 m = outline.back();
    const Vector3 n = outline[outline.size() - 2];
    const float w = turn(n, m, r);
    if (std::fabs(w) < Mathf::Epsilon) {
      // On a straight line only the point farther from n is kept as the corner.
      if (Vector3::Distance(r, n) > Vector3::Distance(m, n)) outline.back() = r;
    } else if (w >= 0.0f) {
      outline.push_back(r);
    } else {
      outline.back() = r;
    }
  }
  const Vector3 m = outline.back();
  const Vector3 n = outline[outline.size() - 2];
  // Drops the last corner when it lies on the line that closes the outline.
  if (std::fabs(turn(n, m, points[0])) <= Mathf::Epsilon) outline.pop_back();
  return outline;
}

}  // namespace shell
