/*
 * Builds, combines and applies 4x4 transforms for column vectors, so in a * b the right-hand
 * matrix acts first. Inverse, transpose, determinant and the matrix product copy the sixteen
 * floats into GLM and back, while point, direction and Vector4 products are written out on the
 * fields. The builders start from a zero or identity matrix and fill in the entries that differ.
 * TranslationOfProduct and InverseTranslatePoint repeat two of these call chains on GLM matrices
 * directly, so a change to the product, inverse() or MultiplyPoint3x4 has to be carried into them.
 */
#include "host/engine/math/matrix4x4.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace engine {

namespace {
// make_mat4 reads sixteen consecutive floats starting at m00, so the fields must stay declared
// column by column with nothing between them.
glm::mat4 ToGlm(const Matrix4x4& m) { return glm::make_mat4(&m.m00); }
Matrix4x4 FromGlm(const glm::mat4& g) {
  Matrix4x4 m;
  std::memcpy(&m.m00, glm::value_ptr(g), sizeof(float) * 16);
  return m;
}
}  // namespace

Matrix4x4::Matrix4x4(Vector4 c0, Vector4 c1, Vector4 c2, Vector4 c3) {
  SetColumn(0, c0);
  SetColumn(1, c1);
  SetColumn(2, c2);
  SetColumn(3, c3);
}

Matrix4x4 Matrix4x4::identity() {
  Matrix4x4 m;
  m.m00 = m.m11 = m.m22 = m.m33 = 1.0f;
  return m;
}

Vector4 Matrix4x4::GetColumn(int i) const { return {(*this)(0, i), (*this)(1, i), (*this)(2, i), (*this)(3, i)}; }
Vector4 Matrix4x4::GetRow(int i) const { return {(*this)(i, 0), (*this)(i, 1), (*this)(i, 2), (*this)(i, 3)}; }
void Matrix4x4::SetColumn(int i, Vector4 v) {
  (*this)(0, i) = v.x;
  (*this)(1, i) = v.y;
  (*this)(2, i) = v.z;
  (*this)(3, i) = v.w;
}
void Matrix4x4::SetRow(int i, Vector4 v) {
  (*this)(i, 0) = v.x;
  (*this)(i, 1) = v.y;
  (*this)(i, 2) = v.z;
  (*this)(i, 3) = v.w;
}

// A determinant of exactly 0 gives the zero matrix instead of a division by zero. Tiny scales get
// there too: a uniform scale of 1e-16 has determinant 1e-48, which underflows to 0 in a float.
Matrix4x4 Matrix4x4::inverse() const {
  if (determinant() == 0.0f) return zero();
  return FromGlm(glm::inverse(ToGlm(*this)));
}
Matrix4x4 Matrix4x4::transpose() const { return FromGlm(glm::transpose(ToGlm(*this))); }
float Matrix4x4::determinant() const { return glm::determinant(ToGlm(*this)); }
bool Matrix4x4::isIdentity() const { return *this == identity(); }

// Columns 2 and 1 are where the z and y axes end up, and LookRotation normalises them, so positive
// scale drops out. Column 0 is not read, so a mirrored x axis leaves no trace in the result.
Quaternion Matrix4x4::rotation() const {
  Vector3 f(m02, m12, m22), u(m01, m11, m21);
  return Quaternion::LookRotation(f, u);
}

// Column lengths carry no sign: Scale({-2, 1, 1}) reports (2, 1, 1).
Vector3 Matrix4x4::lossyScale() const {
  return {Vector3(m00, m10, m20).magnitude(), Vector3(m01, m11, m21).magnitude(), Vector3(m02, m12, m22).magnitude()};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  Vector3 r(m00 * p.x + m01 * p.y + m02 * p.z + m03, m10 * p.x + m11 * p.y + m12 * p.z + m13,
            m20 * p.x + m21 * p.y + m22 * p.z + m23);
  float w = m30 * p.x + m31 * p.y + m32 * p.z + m33;
  // For an affine matrix w is 1 and this changes nothing. A point with w = 0 comes out infinite or
  // NaN.
  w = 1.0f / w;
  return r * w;
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
  return {m00 * p.x + m01 * p.y + m02 * p.z + m03, m10 * p.x + m11 * p.y + m12 * p.z + m13,
          m20 * p.x + m21 * p.y + m22 * p.z + m23};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  return {m00 * v.x + m01 * v.y + m02 * v.z, m10 * v.x + m11 * v.y + m12 * v.z, m20 * v.x + m21 * v.y + m22 * v.z};
}

Matrix4x4 Matrix4x4::Translate(Vector3 v) {
  Matrix4x4 m = identity();
  m.m03 = v.x;
  m.m13 = v.y;
  m.m23 = v.z;
  return m;
}

namespace {
// ToGlm(Translate(v)), built where the compiler sees its constant entries.
glm::mat4 GlmTranslate(Vector3 v) {
  glm::mat4 m(1.0f);
  // GLM's first index is the column, so m[3][0..2] are the entries called m03, m13 and m23 in
  // Matrix4x4.
  m[3][0] = v.x;
  m[3][1] = v.y;
  m[3][2] = v.z;
  return m;
}
}  // namespace

// Everything these call is worked out in place, where the constant entries fold.
[[gnu::flatten]] Vector3 Matrix4x4::TranslationOfProduct(Vector3 a, Vector3 b) {
  // operator*.
  const glm::mat4 m = GlmTranslate(a) * GlmTranslate(b);
  return {m[3][0], m[3][1], m[3][2]};
}

[[gnu::flatten]] Vector3 Matrix4x4::InverseTranslatePoint(Vector3 t, Vector3 p) {
  // inverse(), then MultiplyPoint3x4.
  const glm::mat4 m = GlmTranslate(t);
  // Mirrors the zero-determinant case of inverse(), to keep the two paths giving the same values.
  if (glm::determinant(m) == 0.0f) return zero().MultiplyPoint3x4(p);
  const glm::mat4 i = glm::inverse(m);
  // i[c][r] is column c, row r, so these sums match MultiplyPoint3x4 term by term. With t = (1, 2,
  // 3) and p = (5, 5, 5) the result is (4, 3, 2).
  return {i[0][0] * p.x + i[1][0] * p.y + i[2][0] * p.z + i[3][0], i[0][1] * p.x + i[1][1] * p.y + i[2][1] * p.z + i[3][1],
          i[0][2] * p.x + i[1][2] * p.y + i[2][2] * p.z + i[3][2]};
}

// Expects a unit quaternion, as nothing here normalises it and another length would distort the
// matrix. For 90 degrees about z, q.z = q.w = 0.7071, so zz and wz are both 1: m00 = 0, m10 = 1,
// and the x axis turns onto y.
Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
  float x = q.x * 2.0f, y = q.y * 2.0f, z = q.z * 2.0f;
  float xx = q.x * x, yy = q.y * y, zz = q.z * z;
  float xy = q.x * y, xz = q.x * z, yz = q.y * z;
  float wx = q.w * x, wy = q.w * y, wz = q.w * z;
  Matrix4x4 m;
  m.m00 = 1.0f - (yy + zz);
  m.m10 = xy + wz;
  m.m20 = xz - wy;
  m.m01 = xy - wz;
  m.m11 = 1.0f - (xx + zz);
  m.m21 = yz + wx;
  m.m02 = xz + wy;
  m.m12 = yz - wx;
  m.m22 = 1.0f - (xx + yy);
  m.m33 = 1.0f;
  return m;
}

Matrix4x4 Matrix4x4::Scale(Vector3 v) {
  Matrix4x4 m;
  m.m00 = v.x;
  m.m11 = v.y;
  m.m22 = v.z;
  m.m33 = 1.0f;
  return m;
}

// Multiplying each rotation column by its scale gives Translate * Rotate * Scale without two full
// products. A point is scaled first, then rotated, then moved.
Matrix4x4 Matrix4x4::TRS(Vector3 pos, Quaternion q, Vector3 s) {
  Matrix4x4 m = Rotate(q);
  m.m00 *= s.x;
  m.m10 *= s.x;
  m.m20 *= s.x;
  m.m01 *= s.y;
  m.m11 *= s.y;
  m.m21 *= s.y;
  m.m02 *= s.z;
  m.m12 *= s.z;
  m.m22 *= s.z;
  m.m03 = pos.x;
  m.m13 = pos.y;
  m.m23 = pos.z;
  return m;
}

// Maps the box to -1..1 on each axis for a view looking down -z: z = -zNear becomes -1 and z =
// -zFar becomes 1. Each pair of opposite planes must differ, since their distance is a divisor.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
  Matrix4x4 m = identity();
  m.m00 = 2.0f / (right - left);
  m.m11 = 2.0f / (top - bottom);
  m.m22 = -2.0f / (zFar - zNear);
  m.m03 = -(right + left) / (right - left);
  m.m13 = -(top + bottom) / (top - bottom);
  m.m23 = -(zFar + zNear) / (zFar - zNear);
  return m;
}

Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float zNear, float zFar) {
  // fov is the full vertical angle in degrees, so 90 gives f = 1.
  float f = 1.0f / std::tan(fov * Mathf::Deg2Rad * 0.5f);
  Matrix4x4 m;
  m.m00 = f / aspect;
  m.m11 = f;
  m.m22 = (zFar + zNear) / (zNear - zFar);
  m.m23 = 2.0f * zFar * zNear / (zNear - zFar);
  // Makes w equal to -z, so the later divide by w shrinks distant points. m33 stays 0 for the same
  // reason.
  m.m32 = -1.0f;
  return m;
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) { return FromGlm(ToGlm(a) * ToGlm(b)); }

Vector4 operator*(const Matrix4x4& m, Vector4 v) {
  return {m.m00 * v.x + m.m01 * v.y + m.m02 * v.z + m.m03 * v.w, m.m10 * v.x + m.m11 * v.y + m.m12 * v.z + m.m13 * v.w,
          m.m20 * v.x + m.m21 * v.y + m.m22 * v.z + m.m23 * v.w, m.m30 * v.x + m.m31 * v.y + m.m32 * v.z + m.m33 * v.w};
}

// Any tolerance comes from Vector4's own comparison, one column at a time, and isIdentity()
// inherits it.
bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
  for (int i = 0; i < 4; ++i)
    if (a.GetColumn(i) != b.GetColumn(i)) return false;
  return true;
}

std::string Matrix4x4::ToString() const {
  std::string out;
  char buf[96];
  for (int r = 0; r < 4; ++r) {
    std::snprintf(buf, sizeof buf, "%.5f\t%.5f\t%.5f\t%.5f\n", (*this)(r, 0), (*this)(r, 1), (*this)(r, 2),
                  (*this)(r, 3));
    out += buf;
  }
  return out;
}

}  // namespace engine
