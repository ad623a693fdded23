#pragma once
// 4x4 matrix, column vectors (M * v), stored column by column. mRC is row R, column C.

#include <string>

#include "host/engine/math/quaternion.h"
#include "host/engine/math/vector3.h"
#include "host/engine/math/vector4.h"

namespace engine {

struct Matrix4x4 {
  // Column-major: m00 m10 m20 m30 | m01 m11 ... (same layout as GLM's mat4).
  float m00 = 0, m10 = 0, m20 = 0, m30 = 0;
  float m01 = 0, m11 = 0, m21 = 0, m31 = 0;
  float m02 = 0, m12 = 0, m22 = 0, m32 = 0;
  float m03 = 0, m13 = 0, m23 = 0, m33 = 0;

  constexpr Matrix4x4() = default;
  Matrix4x4(Vector4 column0, Vector4 column1, Vector4 column2, Vector4 column3);

  float& operator()(int row, int column) { return (&m00)[row + column * 4]; }
  float operator()(int row, int column) const { return (&m00)[row + column * 4]; }
  float& operator[](int index) { return (&m00)[index]; }
  float operator[](int index) const { return (&m00)[index]; }

  static Matrix4x4 identity();
  static Matrix4x4 zero() { return Matrix4x4(); }

  Vector4 GetColumn(int i) const;
  Vector4 GetRow(int i) const;
  void SetColumn(int i, Vector4 v);
  void SetRow(int i, Vector4 v);

  Matrix4x4 inverse() const;
  Matrix4x4 transpose() const;
  float determinant() const;
  bool isIdentity() const;
  Quaternion rotation() const;
  Vector3 lossyScale() const;

  // Full projective transform: divides by w.
  Vector3 MultiplyPoint(Vector3 p) const;
  // Affine transform (ignores the projective row).
  Vector3 MultiplyPoint3x4(Vector3 p) const;
  // Direction: no translation.
  Vector3 MultiplyVector(Vector3 v) const;

  static Matrix4x4 TRS(Vector3 pos, Quaternion q, Vector3 s);
  static Matrix4x4 Translate(Vector3 v);
  static Matrix4x4 Rotate(Quaternion q);
  static Matrix4x4 Scale(Vector3 v);
  // For finite translations a, b and t: the translation column of Translate(a) * Translate(b),
  // and Translate(t).inverse().MultiplyPoint3x4(p). The same operations in the same order as
  // those calls, on matrices whose other entries are known constants (what is exact with them
  // folds away), so the same values bit for bit. (With an infinite or NaN translation, NaNs may
  // come out with other bits.)
  static Vector3 TranslationOfProduct(Vector3 a, Vector3 b);
  static Vector3 InverseTranslatePoint(Vector3 t, Vector3 p);
  static Matrix4x4 Inverse(const Matrix4x4& m) { return m.inverse(); }
  static Matrix4x4 Transpose(const Matrix4x4& m) { return m.transpose(); }
  // OpenGL-style clip space (depth -1..1).
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
  static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar);

  std::string ToString() const;
};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& m, Vector4 v);
bool operator==(const Matrix4x4& a, const Matrix4x4& b);
inline bool operator!=(const Matrix4x4& a, const Matrix4x4& b) { return !(a == b); }

}  // namespace engine
