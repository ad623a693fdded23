/*
 * Draws random numbers from one generator state shared by the whole process and guarded by a
 * mutex. Every draw goes through Next(), which locks for a single step, and the float and vector
 * methods shape the results of Unit(). Methods that draw several times release the lock in
 * between, so other threads can take values from the middle of a sequence. The mutex is not
 * recursive, so nothing that holds it may call Next().
 */
#include "host/engine/math/random.h"

#include <chrono>
#include <cmath>
#include <mutex>

namespace engine {

namespace {
std::mutex g_mu;

Random::State Seeded(std::uint32_t seed) {
  Random::State s;
  s.x = seed;
  // The + 1 keeps seed 0 from producing an all-zero state, which the xorshift step could never
  // leave.
  s.y = s.x * 1812433253u + 1u;
  s.z = s.y * 1812433253u + 1u;
  s.w = s.z * 1812433253u + 1u;
  return s;
}

// Hands out a reference to the shared state, so callers hold g_mu for as long as they use it. The
// first use seeds it from the clock.
Random::State& G() {
  static Random::State s =
      Seeded(static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return s;
}

std::uint32_t Next() {
  std::lock_guard lk(g_mu);
  Random::State& s = G();
  std::uint32_t t = s.x ^ (s.x << 11);
  s.x = s.y;
  s.y = s.z;
  s.z = s.w;
  s.w = s.w ^ (s.w >> 19) ^ t ^ (t >> 8);
  return s.w;
}

// [0, 1] with 2^23 + 1 evenly spaced values.
float Unit() { return static_cast<float>(Next() & 0x7FFFFFu) / 8388607.0f; }
}  // namespace

void Random::InitState(int seed) {
  std::lock_guard lk(g_mu);
  G() = Seeded(static_cast<std::uint32_t>(seed));
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (minInclusive == maxExclusive) return minInclusive;
  if (minInclusive < maxExclusive) {
    // The subtraction is done in 64 bits because the distance between two ints can exceed the int
    // range.
    std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + Next() % span);
  }
  // Reversed bounds count downwards: Range(5, 2) has span 3 and yields 5, 4 or 3.
  std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(minInclusive) - maxExclusive);
  return static_cast<int>(static_cast<std::int64_t>(minInclusive) - Next() % span);
}

float Random::Range(float minInclusive, float maxInclusive) {
  float t = Unit();
  float v = minInclusive + (maxInclusive - minInclusive) * t;
  // Keep rounding from stepping outside the range.
  float lo = minInclusive < maxInclusive ? minInclusive : maxInclusive;
  float hi = minInclusive < maxInclusive ? maxInclusive : minInclusive;
  if (t == 1.0f) return maxInclusive;
  return Mathf::Clamp(v, lo, hi);
}

float Random::value() { return Unit(); }

Vector2 Random::insideUnitCircle() {
  float angle = Unit() * 2.0f * Mathf::PI;
  // The square root spreads points evenly by area: a draw of 0.25 gives radius 0.5, and that
  // circle holds a quarter of the disc.
  float r = std::sqrt(Unit());
  Vector2 v(r * std::cos(angle), r * std::sin(angle));
  if (v.sqrMagnitude() > 1.0f) v = v.normalized();
  return v;
}

Vector3 Random::onUnitSphere() {
  // Evenly spread heights give an even spread over the sphere, since bands of equal height have
  // equal area.
  float z = Unit() * 2.0f - 1.0f;
  float angle = Unit() * 2.0f * Mathf::PI;
  float r = std::sqrt(Mathf::Max(0.0f, 1.0f - z * z));
  return {r * std::cos(angle), r * std::sin(angle), z};
}

Vector3 Random::insideUnitSphere() {
  // Volume grows with the cube of the radius, so a draw of 0.125 gives radius 0.5.
  float r = std::cbrt(Unit());
  Vector3 v = onUnitSphere() * r;
  if (v.sqrMagnitude() > 1.0f) v = v.normalized();
  return v;
}

Random::State Random::state() {
  std::lock_guard lk(g_mu);
  return G();
}

void Random::setState(State s) {
  std::lock_guard lk(g_mu);
  G() = s;
}

}  // namespace engine
