#pragma once
// The engine's random numbers: one process-wide xorshift128 generator, seedable.

#include <cstdint>

#include "host/engine/math/vector2.h"
#include "host/engine/math/vector3.h"

namespace engine {

struct Random {
  // Same seed, same sequence.
  static void InitState(int seed);
  // [min, max) for ints; min when min == max; when max < min, (max, min].
  static int Range(int minInclusive, int maxExclusive);
  // [min, max], both ends reachable.
  static float Range(float minInclusive, float maxInclusive);
  // [0, 1], both ends reachable.
  static float value();
  static Vector2 insideUnitCircle();
  static Vector3 insideUnitSphere();
  static Vector3 onUnitSphere();

  // Raw generator state (save/restore a sequence).
  struct State {
    std::uint32_t x, y, z, w;
  };
  static State state();
  static void setState(State s);
};

}  // namespace engine
