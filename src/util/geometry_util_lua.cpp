/*
 * Binds the geometry helpers to Lua. Functions whose C++ form suits scripts are registered
 * directly, while small adapters settle overloads or regroup arguments. ConvexHullXZ is a raw Lua
 * function instead, because it must change the script's own array as well as return a new one.
 */
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/engine/engine_lua.h"
#include "host/luakit/luakit.h"
#include "src/util/geometry_util.h"
#include "src/util/util_lua.h"

namespace shell {

namespace {

using engine::Vector2;
using engine::Vector3;

// MoveTowards is overloaded in C++, so each overload gets a distinct name that can serve as a
// template argument. Both are registered under the one Lua name.
Vector3 MoveTowards3(Vector3 current, Vector3 target, float maxStep) {
  return GeometryUtil::MoveTowards(current, target, maxStep);
}
Vector2 MoveTowards2(Vector2 current, Vector2 target, float maxStep) {
  return GeometryUtil::MoveTowards(current, target, maxStep);
}
// Scripts pass the half extents as one vector: x is half the width, y half the height.
std::int32_t DistanceOutsideRect(Vector2 halfExtents, Vector2 centre, Vector2 point) {
  return GeometryUtil::DistanceOutsideRect(halfExtents.x, halfExtents.y, centre, point);
}

// ConvexHullXZ(points): the outline as a new array; the given array is left sorted in the
// order the outline was built from, as for a C++ caller.
int ConvexHullXZ(lua_State* L) {
  return luakit::detail::Guarded(L, [L] {
    // This vector is a separate copy of the Lua array, so sorting it does not reach the script
    // until the loop below writes it back.
    std::vector<Vector3> points = luakit::detail::CheckArg<std::vector<Vector3>>(L, 1);
    // Throws for fewer than two points, before anything is written, so the script's array is then
    // unchanged.
    std::vector<Vector3> hull = GeometryUtil::ConvexHullXZ(points);
    for (std::size_t i = 0; i < points.size(); ++i) {
      luakit::Stack<Vector3>::Push(L, points[i]);
      // Pops the pushed vector and stores it in the argument table; Lua arrays count from 1, so
      // points[0] goes to slot 1. Sorting only permutes the points, so the same slots are refilled
      // and the array keeps its length.
      lua_rawseti(L, 1, static_cast<int>(i + 1));
    }
    luakit::Stack<std::vector<Vector3>>::Push(L, hull);
    // Tells Lua that one value, the outline on top of the stack, is the result.
    return 1;
  });
}

}  // namespace

// The raw entry carries a handwritten type signature, which has to be kept in step with what
// ConvexHullXZ reads from and leaves on the Lua stack.
void BindGeometryUtilLua(lua_State* L, const char* moduleName) {
  luakit::Module module(L, moduleName);
  module.Class<GeometryUtil>("GeometryUtil", "Small geometry helpers for game logic.")
      .Static<&GeometryUtil::Distance>("Distance", {"The distance between two points.", {"a: a point", "b: another point", "-> the distance"}})
      .Static<&MoveTowards3, &MoveTowards2>("MoveTowards", {"A point moved from current towards target by at most a step, never past it.",
                                                            {"current: where it is", "target: where it goes", "maxStep: the longest move", "-> the new point"}})
      .Static<&GeometryUtil::RandomPointOnCircle>("RandomPointOnCircle", {"A random point on a circle around the origin.",
                                                                          {"radius: the circle's radius", "-> the point"}})
      .Static<&DistanceOutsideRect>("DistanceOutsideRect", {"How far a point lies outside a rectangle along the line from its centre, rounded up (0 inside).",
                                                            {"halfExtents: half the rectangle's width and height", "centre: the rectangle's centre",
                                                             "point: the point", "-> the distance"}})
      // ConvexHullXZ works on the given Lua array itself (it sorts it), so it is bound raw.
      .RawStatic("ConvexHullXZ", &ConvexHullXZ, "(engine.Vector3[]) -> engine.Vector3[]",
                 {"The convex outline of points on the x-z plane, from the point with the smallest z; raises for fewer than two points.",
                  {"points: an array of Vector3, left sorted in the order the outline was built from", "-> the outline's points as a new array"}});
}

}  // namespace shell
