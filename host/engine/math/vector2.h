/*
 * Provides 2D vectors as plain values, one with float and one with int components, passed and
 * returned by copy. An int vector turns into a float one implicitly, while the way back goes
 * through an explicit floor, ceil or round so that the loss of the fraction is a choice. Float
 * equality tolerates tiny differences and int equality is exact. The conversion to Vector3 is only
 * declared here, because that type is still incomplete at this point, and vector3.h supplies its
 * body.
 */
#pragma once
// 2D vectors (float and int) with the engine's semantics.

#include <cmath>
#include <initializer_list>
#include <string>

#include "host/engine/math/mathf.h"

namespace engine {

// A forward declaration is enough to declare the conversion below; including vector3.h instead
// would be circular, since it includes this header.
struct Vector3;

struct Vector2 {
  // Serves as a length limit in normalized() and, squared, as the limit on the squared distance in
  // operator==.
  static constexpr float kEpsilon = 0.00001f;
  static constexpr float kEpsilonNormalSqrt = 1e-15f;

  float x = 0.0f, y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  // Index 0 is x and any other index, even a negative one, yields y; there is no range check.
  float& operator[](int i) { return i == 0 ? x : y; }
  float operator[](int i) const { return i == 0 ? x : y; }

  // Saves the square root when only comparing lengths: test it against the square of the limit.
  float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(x * x + y * y); }
  // Zero when the magnitude is <= 1e-5.
  Vector2 normalized() const {
    // (3, 4) has magnitude 5 and becomes (0.6, 0.8). A NaN magnitude fails the comparison below
    // and so gives zero too.
    float m = magnitude();
    return m > kEpsilon ? Vector2(x / m, y / m) : Vector2();
  }
  void Normalize() { *this = normalized(); }
  void Set(float nx, float ny) { x = nx; y = ny; }

  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }
  static constexpr Vector2 up() { return {0, 1}; }
  static constexpr Vector2 down() { return {0, -1}; }
  static constexpr Vector2 left() { return {-1, 0}; }
  static constexpr Vector2 right() { return {1, 0}; }

  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return Vector2(a.x - b.x, a.y - b.y).magnitude(); }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    // Clamping keeps the result between a and b: t = 1.5 is treated as 1.
    t = Mathf::Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  // A t outside 0..1 extrapolates: from 0 to 10 with t = 1.5 gives 15.
  static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
  static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);
  static float Angle(Vector2 from, Vector2 to);
  static float SignedAngle(Vector2 from, Vector2 to);
  static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  static Vector2 Min(Vector2 a, Vector2 b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
  static Vector2 Max(Vector2 a, Vector2 b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }
  static Vector2 ClampMagnitude(Vector2 v, float maxLength);
  static Vector2 Reflect(Vector2 inDirection, Vector2 inNormal);
  // A quarter turn that keeps the length, counterclockwise with y up: (1, 0) becomes (0, 1).
  static Vector2 Perpendicular(Vector2 v) { return {-v.y, v.x}; }
  static Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime);

  operator Vector3() const;
  std::string ToString() const;
};

inline Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
// Multiplies component by component; use Dot for the scalar product.
inline Vector2 operator*(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
inline Vector2 operator/(Vector2 a, Vector2 b) { return {a.x / b.x, a.y / b.y}; }
inline Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
inline Vector2 operator*(Vector2 a, float d) { return {a.x * d, a.y * d}; }
inline Vector2 operator*(float d, Vector2 a) { return {a.x * d, a.y * d}; }
inline Vector2 operator/(Vector2 a, float d) { return {a.x / d, a.y / d}; }
inline Vector2& operator+=(Vector2& a, Vector2 b) { return a = a + b; }
inline Vector2& operator-=(Vector2& a, Vector2 b) { return a = a - b; }
inline Vector2& operator*=(Vector2& a, float d) { return a = a * d; }
inline Vector2& operator/=(Vector2& a, float d) { return a = a / d; }
// Equal when the squared distance is below 1e-10.
inline bool operator==(Vector2 a, Vector2 b) {
  // A difference of (0.000006, 0) squares to 3.6e-11 and counts as equal. This relation is not
  // transitive, so it does not suit hash keys, and a vector holding NaN is unequal even to itself.
  float dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy < Vector2::kEpsilon * Vector2::kEpsilon;
}
inline bool operator!=(Vector2 a, Vector2 b) { return !(a == b); }

// "(a, b, ...)": the text of an integer vector.
std::string IntVectorText(std::initializer_list<int> parts);

struct Vector2Int {
  int x = 0, y = 0;

  constexpr Vector2Int() = default;
  constexpr Vector2Int(int x_, int y_) : x(x_), y(y_) {}

  // The sum is formed in int, where overflow is undefined; components within -32767..32767 keep it
  // in range.
  int sqrMagnitude() const { return x * x + y * y; }
  // The cast comes after the int sum, so the range limit of sqrMagnitude() applies here as well.
  float magnitude() const { return std::sqrt(static_cast<float>(x * x + y * y)); }
  void Set(int nx, int ny) { x = nx; y = ny; }

  static constexpr Vector2Int zero() { return {0, 0}; }
  static constexpr Vector2Int one() { return {1, 1}; }
  static constexpr Vector2Int up() { return {0, 1}; }
  static constexpr Vector2Int down() { return {0, -1}; }
  static constexpr Vector2Int left() { return {-1, 0}; }
  static constexpr Vector2Int right() { return {1, 0}; }

  static float Distance(Vector2Int a, Vector2Int b) { return Vector2Int(a.x - b.x, a.y - b.y).magnitude(); }
  static Vector2Int Min(Vector2Int a, Vector2Int b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
  static Vector2Int Max(Vector2Int a, Vector2Int b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }
  static Vector2Int Scale(Vector2Int a, Vector2Int b) { return {a.x * b.x, a.y * b.y}; }
  // Floor goes down for negatives as well, unlike a cast: -1.5 becomes -2, not -1.
  static Vector2Int FloorToInt(Vector2 v) { return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y)}; }
  static Vector2Int CeilToInt(Vector2 v) { return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y)}; }
  static Vector2Int RoundToInt(Vector2 v) { return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y)}; }

  // Lets int vectors use the float functions and operators: (3, 4) / 2 yields the float vector
  // (1.5, 2). Components beyond 2^24 may be rounded.
  operator Vector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }
  std::string ToString() const;
};

inline Vector2Int operator+(Vector2Int a, Vector2Int b) { return {a.x + b.x, a.y + b.y}; }
inline Vector2Int operator-(Vector2Int a, Vector2Int b) { return {a.x - b.x, a.y - b.y}; }
inline Vector2Int operator*(Vector2Int a, Vector2Int b) { return {a.x * b.x, a.y * b.y}; }
inline Vector2Int operator*(Vector2Int a, int d) { return {a.x * d, a.y * d}; }
inline Vector2Int operator-(Vector2Int a) { return {-a.x, -a.y}; }
// No tolerance is needed for ints, so this equality is transitive.
inline bool operator==(Vector2Int a, Vector2Int b) { return a.x == b.x && a.y == b.y; }
inline bool operator!=(Vector2Int a, Vector2Int b) { return !(a == b); }

}  // namespace engine
