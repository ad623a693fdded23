/*
 * Checks the geometry helpers against hand-worked numbers: the distance from a point to a
 * rectangle, steps towards a target, points on a circle and the convex hull in the XZ plane. The
 * rectangle and hull tests run tables of cases through one loop, and the case's inputs or name are
 * printed on failure. The random points come from the engine's shared generator, so that test
 * seeds it first.
 */
#include "src/util/geometry_util.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "host/engine/math/random.h"

namespace shell {
namespace {

using engine::Vector2;
using engine::Vector3;

TEST(GeometryUtil, DistanceOutsideRect) {
  struct Case {
    // Half extents, not full sizes: with b = 1 a point 4 above the centre is 3 from the border.
    // Zero extents truncate, while real extents round up, so 4.12 becomes 5.
    float a, b;
    Vector2 centre, point;
    int expected;
  };
  const Case cases[] = {
      {0, 0, {0, 0}, {2.9f, 0}, 2},        // no extents: truncated distance
      {0, 0, {1, 1}, {-1.9f, 1}, 2},
      {1, 1, {0, 0}, {3, 0}, 2},
      {1, 1, {0, 0}, {0.5f, 0.5f}, 0},     // inside
      {1, 1, {0, 0}, {1, -1}, 0},          // on the corner
      {1, 1, {0, 0}, {3, 3}, 3},           // 4.2426 - 1.4142 = 2.83, rounded up
      {2, 1, {10, 10}, {10, 14}, 3},       // straight up: border at half height
      {2, 1, {0, 0}, {-6, 1.5f}, 5},       // sideways: 6.185 - 2.062 (half width along u) = 4.12
  };
  for (const auto& c : cases)
    EXPECT_EQ(GeometryUtil::DistanceOutsideRect(c.a, c.b, c.centre, c.point), c.expected)
        << c.a << "," << c.b << " (" << c.point.x << "," << c.point.y << ")";
}

TEST(GeometryUtil, DistancesAndMoves) {
  EXPECT_FLOAT_EQ(GeometryUtil::Distance({0, 0, 0}, {2, 3, 6}), 7.0f);
  const Vector3 step = GeometryUtil::MoveTowards(Vector3(0, 0, 0), Vector3(0, 0, 10), 4.0f);
  EXPECT_FLOAT_EQ(step.z, 4.0f);
  const Vector3 arrived = GeometryUtil::MoveTowards(Vector3(1, 1, 1), Vector3(1, 1, 2), 4.0f);
  EXPECT_EQ(arrived, Vector3(1, 1, 2));
  // The distance is 5, so a step of 2.5 covers half of each component: (1.5, 2).
  const Vector2 step2 = GeometryUtil::MoveTowards(Vector2(0, 0), Vector2(3, 4), 2.5f);
  EXPECT_FLOAT_EQ(step2.x, 1.5f);
  EXPECT_FLOAT_EQ(step2.y, 2.0f);

  engine::Random::InitState(42);
  EXPECT_EQ(GeometryUtil::RandomPointOnCircle(0.0f), Vector2(0, 0));
  for (int i = 0; i < 20; ++i) EXPECT_NEAR(GeometryUtil::RandomPointOnCircle(3.0f).magnitude(), 3.0f, 1e-5f);
}

TEST(GeometryUtil, ConvexHullXZ) {
  struct Case {
    const char* name;
    std::vector<Vector3> points;
    std::vector<Vector3> hull;
  };
  const Case cases[] = {
      {"square corners",
       {{1, 0, 1}, {0, 0, 1}, {1, 0, 0}, {0, 0, 0}},
       {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}},
      {"inner point replaced",
       {{0, 0, 1}, {0.3f, 0, 0.6f}, {1, 0, 1}, {1, 0, 0}, {0, 0, 0}},
       {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}},
      {"collinear point on an edge: the farther one kept",
       {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}},
       {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}}},
      {"collinear point closing the outline dropped",
       {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}, {0, 0, 1}},
       {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}}},
      {"pivot at the smallest z, then x",
       {{5, 0, 3}, {4, 0, 1}, {2, 0, 1}, {3, 0, 4}},
       {{2, 0, 1}, {4, 0, 1}, {5, 0, 3}, {3, 0, 4}}},
  };
  for (const auto& c : cases) {
    // A copy is needed because the call reorders its argument and the case is const.
    std::vector<Vector3> points = c.points;
    EXPECT_EQ(GeometryUtil::ConvexHullXZ(points), c.hull) << c.name;
    EXPECT_EQ(points.front(), c.hull.front()) << c.name;  // the list itself was sorted
  }
  std::vector<Vector3> one{{1, 0, 1}};
  // A single point spans no outline and raises instead of returning itself.
  EXPECT_THROW(GeometryUtil::ConvexHullXZ(one), std::invalid_argument);
}

}  // namespace
}  // namespace shell
