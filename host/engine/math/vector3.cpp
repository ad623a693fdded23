/*
 * Implements the Vector3 operations that need branches or several steps, on top of the inline dot,
 * cross and length helpers. SignedAngle builds on Angle, and ProjectOnPlane on Project. Nothing is
 * remembered between calls, so SmoothDamp leaves its running velocity with the caller.
 */
#include "host/engine/math/vector3.h"

#include <cstdio>


namespace engine {

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
  Vector3 d = target - current;
  float sqDist = d.sqrMagnitude();
  // Squaring loses the sign, hence the separate test for a negative delta, which moves away from
  // the target: from 0 towards 10, a delta of 3 gives 3 and -3 gives -3. Returning early also
  // avoids dividing by a zero distance.
  if (sqDist == 0.0f || (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta)) return target;
  float dist = std::sqrt(sqDist);
  return current + d / dist * maxDistanceDelta;
}

float Vector3::Angle(Vector3 from, Vector3 to) {
  float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denominator < kEpsilonNormalSqrt) return 0.0f;
  // Rounding can push the ratio slightly past 1, where acos returns NaN.
  float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(dot) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
  float unsignedAngle = Angle(from, to);
  // The cross product flips when from and to are swapped, which gives the sign: right to up about
  // forward is +90.
  return unsignedAngle * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
  float sq = v.sqrMagnitude();
  if (sq > maxLength * maxLength) {
    float m = std::sqrt(sq);
    return v / m * maxLength;
  }
  return v;
}

Vector3 Vector3::Project(Vector3 vector, Vector3 onNormal) {
  float sqrMag = Dot(onNormal, onNormal);
  if (sqrMag < Mathf::Epsilon) return zero();
  float dot = Dot(vector, onNormal);
  // Dividing by the squared length lets the normal have any length: (3, 4, 0) onto (2, 0, 0) is 2
  // * 6 / 4 = 3 along x.
  return onNormal * dot / sqrMag;
}

Vector3 Vector3::ProjectOnPlane(Vector3 vector, Vector3 planeNormal) { return vector - Project(vector, planeNormal); }

Vector3 Vector3::Reflect(Vector3 inDirection, Vector3 inNormal) {
  // Expects a unit normal: (1, -1, 0) off (0, 1, 0) has factor 2 and gives (1, 1, 0).
  float factor = -2.0f * Dot(inNormal, inDirection);
  return factor * inNormal + inDirection;
}

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
  smoothTime = Mathf::Max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  // A cheap approximation of e^-x: x = 1 gives about 0.368.
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vector3 change = current - target;
  Vector3 originalTo = target;
  float maxChange = maxSpeed * smoothTime;
  change = ClampMagnitude(change, maxChange);
  target = current - change;
  Vector3 temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * exp;
  Vector3 output = target + (change + temp) * exp;
  // A positive dot product means the output has passed the real target, so it snaps there and, for
  // a nonzero deltaTime, the velocity becomes zero.
  if (Dot(originalTo - current, output - originalTo) > 0.0f) {
    output = originalTo;
    currentVelocity = (output - originalTo) / deltaTime;
  }
  return output;
}


std::string Vector3::ToString() const {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", x, y, z);
  return buf;
}

std::string Vector3Int::ToString() const { return IntVectorText({x, y, z}); }

}  // namespace engine
