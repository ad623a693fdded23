/*
 * Provides a four-component float vector as a plain value, inline except for its text form. A
 * Vector3 widens to it with w = 0 unless a w is given, and the conversion back discards w. Length,
 * normalising and equality take in all four components, so w counts even when x, y and z match.
 */
#pragma once
// 4D vector with the engine's semantics.

#include <cmath>
#include <string>

#include "host/engine/math/mathf.h"
#include "host/engine/math/vector3.h"

namespace engine {

struct Vector4 {
  static constexpr float kEpsilon = 0.00001f;

  float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;

  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_ = 0.0f) : x(x_), y(y_), z(z_), w(w_) {}
  // Not explicit, so a Vector3 can be passed where a Vector4 is expected; pass w = 1 by hand where
  // a point needs it.
  constexpr Vector4(Vector3 v, float w_ = 0.0f) : x(v.x), y(v.y), z(v.z), w(w_) {}

  // Indices 0 to 2 are x, y and z; any other index yields w.
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

  float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  Vector4 normalized() const {
    float m = magnitude();
    // w takes part in the scaling: (1, 1, 1, 1) has length 2 and becomes 0.5 in each component. A
    // length of at most 1e-5 gives zero.
    return m > kEpsilon ? Vector4(x / m, y / m, z / m, w / m) : Vector4();
  }
  void Normalize() { *this = normalized(); }

  static constexpr Vector4 zero() { return {0, 0, 0, 0}; }
  static constexpr Vector4 one() { return {1, 1, 1, 1}; }

  static float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  static float Distance(Vector4 a, Vector4 b) { return Vector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w).magnitude(); }
  // Extrapolates when t is outside 0..1; Lerp clamps t and then calls this.
  static Vector4 LerpUnclamped(Vector4 a, Vector4 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
  }
  static Vector4 Lerp(Vector4 a, Vector4 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  static Vector4 Scale(Vector4 a, Vector4 b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
  static Vector4 Min(Vector4 a, Vector4 b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
  }
  static Vector4 Max(Vector4 a, Vector4 b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
  }

  // Does not divide by w: (2, 4, 6, 2) becomes (2, 4, 6), so do any perspective divide before
  // converting.
  operator Vector3() const { return {x, y, z}; }
  std::string ToString() const;
};

inline Vector4 operator+(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
inline Vector4 operator-(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
inline Vector4 operator-(Vector4 a) { return {-a.x, -a.y, -a.z, -a.w}; }
inline Vector4 operator*(Vector4 a, float d) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
inline Vector4 operator*(float d, Vector4 a) { return a * d; }
inline Vector4 operator/(Vector4 a, float d) { return {a.x / d, a.y / d, a.z / d, a.w / d}; }
// Uses the squared length of the difference, so a gap of 0.1 in w alone makes the vectors unequal.
inline bool operator==(Vector4 a, Vector4 b) { return (a - b).sqrMagnitude() < Vector4::kEpsilon * Vector4::kEpsilon; }
inline bool operator!=(Vector4 a, Vector4 b) { return !(a == b); }

}  // namespace engine
