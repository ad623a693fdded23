/*
 * Provides three-component float and int vectors as plain values and completes the link to the 2D
 * types, whose conversion can only get a body once Vector3 is fully defined. Short operations are
 * inline, and the longer ones are implemented in vector3.cpp. Length drives normalising, distance
 * and the tolerant float equality, while int equality compares exactly. Ints become floats
 * implicitly; going back needs an explicit floor, ceil or round.
 */
#pragma once
// 3D vectors (float and int) with the engine's semantics.

#include <cmath>
#include <string>

#include "host/engine/math/mathf.h"
#include "host/engine/math/vector2.h"

namespace engine {

struct Vector3 {
  // normalized() compares a length with this, and operator== compares a squared distance with its
  // square.
  static constexpr float kEpsilon = 0.00001f;
  // Angle returns 0 when the product of the two lengths is below this, which covers zero vectors,
  // where no angle exists.
  static constexpr float kEpsilonNormalSqrt = 1e-15f;

  float x = 0.0f, y = 0.0f, z = 0.0f;

  constexpr Vector3() = default;
  // With z left out the vector lies in the z = 0 plane, so {x, y} is a valid Vector3.
  constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}

  // Index 0 is x, 1 is y and any other index yields z, without a range check. This overload
  // returns a reference, so v[1] = 5 changes y; the const one returns a copy.
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  // Zero when the magnitude is <= 1e-5.
  Vector3 normalized() const {
    // (0, 3, 4) has magnitude 5 and becomes (0, 0.6, 0.8). The guard on the next line keeps very
    // short vectors from being divided by almost nothing.
    float m = magnitude();
    return m > kEpsilon ? Vector3(x / m, y / m, z / m) : Vector3();
  }
  void Normalize() { *this = normalized(); }
  void Set(float nx, float ny, float nz) { x = nx; y = ny; z = nz; }

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  // Depth runs along +z, and Cross(right(), up()) gives this vector.
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }

  static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // The order of arguments matters: right with up gives (0, 0, 1), and swapping them gives (0, 0,
  // -1). Parallel inputs or a zero vector give zero.
  static Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b) { return Vector3(a.x - b.x, a.y - b.y, a.z - b.z).magnitude(); }
  static float Magnitude(Vector3 v) { return v.magnitude(); }
  static float SqrMagnitude(Vector3 v) { return v.sqrMagnitude(); }
  // Returns a unit copy and leaves the argument alone, whereas the member of the same name changes
  // the vector in place.
  static Vector3 Normalize(Vector3 v) { return v.normalized(); }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  // Does not limit t: from 10 to 20 with t = 1.5 gives 25, and t = -1 gives 0. Lerp clamps t first
  // and then shares this formula.
  static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
  static float Angle(Vector3 from, Vector3 to);
  static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
  // The component-wise product is a named call because there is no operator* taking two Vector3
  // values.
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static Vector3 Min(Vector3 a, Vector3 b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
  }
  static Vector3 Max(Vector3 a, Vector3 b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
  }
  static Vector3 ClampMagnitude(Vector3 v, float maxLength);
  static Vector3 Project(Vector3 vector, Vector3 onNormal);
  static Vector3 ProjectOnPlane(Vector3 vector, Vector3 planeNormal);
  static Vector3 Reflect(Vector3 inDirection, Vector3 inNormal);
  // currentVelocity is both read and written. Keep one variable per smoothed value and pass it
  // back on each step, or the motion loses its momentum.
  static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime);

  // Drops z without notice: (1, 2, 3) becomes (1, 2).
  operator Vector2() const { return {x, y}; }
  std::string ToString() const;
};

inline Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
inline Vector3 operator*(Vector3 a, float d) { return {a.x * d, a.y * d, a.z * d}; }
inline Vector3 operator*(float d, Vector3 a) { return {a.x * d, a.y * d, a.z * d}; }
inline Vector3 operator/(Vector3 a, float d) { return {a.x / d, a.y / d, a.z / d}; }
inline Vector3& operator+=(Vector3& a, Vector3 b) { return a = a + b; }
inline Vector3& operator-=(Vector3& a, Vector3 b) { return a = a - b; }
inline Vector3& operator*=(Vector3& a, float d) { return a = a * d; }
inline Vector3& operator/=(Vector3& a, float d) { return a = a / d; }
// Equal when the squared distance is below 1e-10.
inline bool operator==(Vector3 a, Vector3 b) {
  // The differences of all three axes are added before the test, so several small ones can
  // together exceed the limit. NaN in any component makes the vectors unequal.
  float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz < Vector3::kEpsilon * Vector3::kEpsilon;
}
inline bool operator!=(Vector3 a, Vector3 b) { return !(a == b); }

// Must stay below the definition of Vector3, and inline so that several source files can include
// this header. As each type converts to the other, an expression such as a Vector2 plus a Vector3
// is ambiguous until one side is cast.
inline Vector2::operator Vector3() const { return {x, y, 0.0f}; }

struct Vector3Int {
  int x = 0, y = 0, z = 0;

  constexpr Vector3Int() = default;
  constexpr Vector3Int(int x_, int y_, int z_ = 0) : x(x_), y(y_), z(z_) {}

  // The int sum must not overflow; components within -26754..26754 keep three squares in range.
  int sqrMagnitude() const { return x * x + y * y + z * z; }
  // The sum is still made in int before the cast, so the same range applies.
  float magnitude() const { return std::sqrt(static_cast<float>(x * x + y * y + z * z)); }
  void Set(int nx, int ny, int nz) { x = nx; y = ny; z = nz; }

  static constexpr Vector3Int zero() { return {0, 0, 0}; }
  static constexpr Vector3Int one() { return {1, 1, 1}; }
  static constexpr Vector3Int up() { return {0, 1, 0}; }
  static constexpr Vector3Int down() { return {0, -1, 0}; }
  static constexpr Vector3Int left() { return {-1, 0, 0}; }
  static constexpr Vector3Int right() { return {1, 0, 0}; }
  static constexpr Vector3Int forward() { return {0, 0, 1}; }
  static constexpr Vector3Int back() { return {0, 0, -1}; }

  // Subtracts and squares in int, so the limit applies to the differences, not to the positions
  // themselves.
  static float Distance(Vector3Int a, Vector3Int b) { return Vector3Int(a.x - b.x, a.y - b.y, a.z - b.z).magnitude(); }
  static Vector3Int Min(Vector3Int a, Vector3Int b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
  }
  static Vector3Int Max(Vector3Int a, Vector3Int b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
  }
  static Vector3Int Scale(Vector3Int a, Vector3Int b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  // Rounds towards negative infinity, which suits finding the grid cell of a point: (-0.5, 1.5, 2)
  // becomes (-1, 1, 2).
  static Vector3Int FloorToInt(Vector3 v) {
    return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y), Mathf::FloorToInt(v.z)};
  }
  static Vector3Int CeilToInt(Vector3 v) { return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y), Mathf::CeilToInt(v.z)}; }
  static Vector3Int RoundToInt(Vector3 v) {
    return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y), Mathf::RoundToInt(v.z)};
  }

  // A float holds whole numbers exactly up to 2^24, so larger components may be rounded.
  operator Vector3() const { return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)}; }
  std::string ToString() const;
};

inline Vector3Int operator+(Vector3Int a, Vector3Int b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3Int operator-(Vector3Int a, Vector3Int b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3Int operator*(Vector3Int a, int d) { return {a.x * d, a.y * d, a.z * d}; }
inline Vector3Int operator-(Vector3Int a) { return {-a.x, -a.y, -a.z}; }
// Exact comparison, unlike the float version.
inline bool operator==(Vector3Int a, Vector3Int b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool operator!=(Vector3Int a, Vector3Int b) { return !(a == b); }

}  // namespace engine
