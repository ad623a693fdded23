/*
 * Builds rotations from angles, axes and directions, blends between them and applies them to
 * vectors. The product and the vector rotation do not normalise, so the conversions and blends
 * that could drift finish with Normalize. Since q and -q are the same rotation, the blends and
 * Angle() account for the sign of the dot product. Directions go through a rotation matrix in
 * LookRotation, and eulerAngles() takes apart the same Y * X * Z order that Euler() puts together.
 */
#include "host/engine/math/quaternion.h"

#include <cmath>
#include <cstdio>

namespace engine {

namespace {
// The dot product is the cosine of half the angle between unit quaternions, so this accepts
// rotations up to about 0.16 degrees apart.
bool IsEqualUsingDot(float dot) { return dot > 1.0f - Quaternion::kEpsilon; }

// fmod keeps the sign of its input, so -30 stays -30 and then becomes 330. The last test is needed
// because a tiny negative value plus 360 rounds to exactly 360, which must come out as 0.
float Wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0.0f) r += 360.0f;
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

// Rotation matrix (row-major 3x3 with orthonormal columns) to quaternion.
Quaternion FromMatrix(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21,
                      float m22) {
  Quaternion q;
  float trace = m00 + m11 + m22;
  // Each branch solves first for a component known not to be small, because s is four times that
  // component and divides the others. Here w exceeds 0.5, so s is above 2; the identity has trace
  // 3, s = 4 and w = 1.
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q.w = 0.25f * s;
    q.x = (m21 - m12) / s;
    q.y = (m02 - m20) / s;
    q.z = (m10 - m01) / s;
  } else if (m00 > m11 && m00 > m22) {
    // With no positive trace, the largest diagonal entry names the largest of x, y and z. A half
    // turn about x has diagonal (1, -1, -1), giving s = 4 and x = 1.
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q.w = (m21 - m12) / s;
    q.x = 0.25f * s;
    q.y = (m01 + m10) / s;
    q.z = (m02 + m20) / s;
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q.w = (m02 - m20) / s;
    q.x = (m01 + m10) / s;
    q.y = 0.25f * s;
    q.z = (m12 + m21) / s;
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q.w = (m10 - m01) / s;
    q.x = (m02 + m20) / s;
    q.y = (m12 + m21) / s;
    q.z = 0.25f * s;
  }
  return Quaternion::Normalize(q);
}
}  // namespace

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
  float hx = ex * Mathf::Deg2Rad * 0.5f, hy = ey * Mathf::Deg2Rad * 0.5f, hz = ez * Mathf::Deg2Rad * 0.5f;
  Quaternion qx(std::sin(hx), 0, 0, std::cos(hx));
  Quaternion qy(0, std::sin(hy), 0, std::cos(hy));
  Quaternion qz(0, 0, std::sin(hz), std::cos(hz));
  // The rightmost factor acts first: z, then x, then y. Changing this order would break the round
  // trip through eulerAngles().
  return qy * qx * qz;
}

Vector3 Quaternion::eulerAngles() const {
  // Matrix elements of R = Ry * Rx * Rz.
  float m01 = 2.0f * (x * y - w * z);
  float m00 = 1.0f - 2.0f * (y * y + z * z);
  float m02 = 2.0f * (x * z + w * y);
  float m10 = 2.0f * (x * y + w * z);
  float m11 = 1.0f - 2.0f * (x * x + z * z);
  float m12 = 2.0f * (y * z - w * x);
  float m22 = 1.0f - 2.0f * (x * x + y * y);
  // -m12 is the sine of the x angle. Rounding can push it just past 1, where asin would return
  // NaN.
  float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
  float ax = std::asin(sx), ay, az;
  // Within about 0.26 degrees of x = 90 or -90, the y and z turns share an axis and cannot be told
  // apart. The branches below set z to 0 and let y carry both: Euler(90, 30, 10) reads back as
  // (90, 20, 0), and Euler(-90, 30, 10) as (270, 40, 0).
  if (std::fabs(sx) < 0.99999f) {
    ay = std::atan2(m02, m22);
    az = std::atan2(m10, m11);
  } else if (sx > 0.0f) {
    az = 0.0f;
    ay = std::atan2(m01, m00);
  } else {
    az = 0.0f;
    ay = std::atan2(-m01, m00);
  }
  return {Wrap360(ax * Mathf::Rad2Deg), Wrap360(ay * Mathf::Rad2Deg), Wrap360(az * Mathf::Rad2Deg)};
}

Quaternion Quaternion::AngleAxis(float angle, Vector3 axis) {
  Vector3 n = axis.normalized();
  if (n.sqrMagnitude() == 0.0f) return identity();
  float h = angle * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
  Quaternion q = Normalize(*this);
  float cw = Mathf::Clamp(q.w, -1.0f, 1.0f);
  angle = 2.0f * std::acos(cw) * Mathf::Rad2Deg;
  float s = std::sqrt(Mathf::Max(0.0f, 1.0f - cw * cw));
  // Near a turn of 0 or 360 degrees the axis is lost and s would be a near-zero divisor, so the x
  // axis is returned.
  if (s < 0.0001f)
    axis = Vector3(1, 0, 0);
  else
    axis = Vector3(q.x / s, q.y / s, q.z / s);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  Vector3 f = from.normalized(), t = to.normalized();
  if (f.sqrMagnitude() == 0.0f || t.sqrMagnitude() == 0.0f) return identity();
  float d = Vector3::Dot(f, t);
  if (d >= 1.0f - 1e-6f) return identity();
  // For opposite directions the cross product vanishes, but a half turn about any perpendicular
  // axis works. Crossing with right fails when f lies along x, and then up is used.
  if (d <= -1.0f + 1e-6f) {
    Vector3 axis = Vector3::Cross(Vector3::right(), f);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), f);
    return AngleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::Cross(f, t);
  // The cross product and 1 + d are the wanted quaternion times 2 * cos(half angle), so
  // normalising is enough. From x to y: c = (0, 0, 1) and d = 0 give (0, 0, 0.7071, 0.7071).
  return Normalize(Quaternion(c.x, c.y, c.z, 1.0f + d));
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 upwards) {
  Vector3 zAxis = forward.normalized();
  if (zAxis.sqrMagnitude() == 0.0f) return identity();
  Vector3 xAxis = Vector3::Cross(upwards, zAxis);
  // An upwards vector that is zero or parallel to forward fixes no x axis, so the shortest turn
  // from the forward axis is used.
  if (xAxis.sqrMagnitude() < 1e-12f) return FromToRotation(Vector3::forward(), zAxis);
  xAxis = xAxis.normalized();
  // Recomputing y from two perpendicular unit axes means upwards need not be perpendicular to
  // forward.
  Vector3 yAxis = Vector3::Cross(zAxis, xAxis);
  return FromMatrix(xAxis.x, yAxis.x, zAxis.x, xAxis.y, yAxis.y, zAxis.y, xAxis.z, yAxis.z, zAxis.z);
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  // The absolute value puts q and -q at 0 degrees, and the cap at 1 keeps acos from returning NaN.
  float dot = Mathf::Min(std::fabs(Dot(a, b)), 1.0f);
  return IsEqualUsingDot(dot) ? 0.0f : std::acos(dot) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Normalize(Quaternion q) {
  float mag = std::sqrt(Dot(q, q));
  // Epsilon is the smallest positive float, so this catches a length of zero and not merely a
  // short quaternion.
  if (mag < Mathf::Epsilon) return identity();
  return {q.x / mag, q.y / mag, q.z / mag, q.w / mag};
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  float cosom = Dot(a, b);
  // Negating b keeps its rotation but makes the blend take the shorter way round.
  if (cosom < 0.0f) {
    cosom = -cosom;
    b = {-b.x, -b.y, -b.z, -b.w};
  }
  float s0, s1;
  // As the inputs meet, sinom approaches 0 and cannot divide, so plain linear weights take over.
  // For rotations 90 degrees apart omega is 45 degrees, and t = 0.5 gives both weights 0.541.
  if (1.0f - cosom > 1e-6f) {
    float omega = std::acos(Mathf::Min(cosom, 1.0f));
    float sinom = std::sin(omega);
    s0 = std::sin((1.0f - t) * omega) / sinom;
    s1 = std::sin(t * omega) / sinom;
  } else {
    s0 = 1.0f - t;
    s1 = t;
  }
  return Normalize({s0 * a.x + s1 * b.x, s0 * a.y + s1 * b.y, s0 * a.z + s1 * b.z, s0 * a.w + s1 * b.w});
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
  float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
  float s0 = 1.0f - t, s1 = t * sign;
  return Normalize({s0 * a.x + s1 * b.x, s0 * a.y + s1 * b.y, s0 * a.z + s1 * b.z, s0 * a.w + s1 * b.w});
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
  float angle = Angle(from, to);
  // Avoids dividing by a zero angle below. At 90 degrees apart, a limit of 30 gives t = 1/3, while
  // a negative limit turns away from the target.
  if (angle == 0.0f) return to;
  return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

Quaternion operator*(Quaternion a, Quaternion b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
          a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Uses the same expansion as Matrix4x4::Rotate, so q must have unit length here too.
Vector3 operator*(Quaternion q, Vector3 p) {
  float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
  float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
  float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
  float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
  return {(1.0f - (yy + zz)) * p.x + (xy - wz) * p.y + (xz + wy) * p.z,
          (xy + wz) * p.x + (1.0f - (xx + zz)) * p.y + (yz - wx) * p.z,
          (xz - wy) * p.x + (yz + wx) * p.y + (1.0f - (xx + yy)) * p.z};
}

// The sign of the dot product counts: q and -q compare unequal, although Angle() between them is
// 0.
bool operator==(Quaternion a, Quaternion b) { return IsEqualUsingDot(Quaternion::Dot(a, b)); }

std::string Quaternion::ToString() const {
  char buf[128];
  std::snprintf(buf, sizeof buf, "(%.5f, %.5f, %.5f, %.5f)", x, y, z, w);
  return buf;
}

}  // namespace engine
