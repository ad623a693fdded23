/*
 * Provides the longer 2D vector operations: stepping and easing towards a target, angles, length
 * limiting and reflection, plus text output. SmoothDamp keeps its state in the caller's
 * currentVelocity, which must be passed back in on the next step.
 */
#include "host/engine/math/vector2.h"

#include <cstdio>


namespace engine {

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
  float dx = target.x - current.x, dy = target.y - current.y;
  float sqDist = dx * dx + dy * dy;
  // The zero test also protects the division by dist below. A negative delta never snaps to the
  // target and moves away from it instead.
  if (sqDist == 0.0f || (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta)) return target;
  float dist = std::sqrt(sqDist);
  return {current.x + dx / dist * maxDistanceDelta, current.y + dy / dist * maxDistanceDelta};
}

float Vector2::Angle(Vector2 from, Vector2 to) {
  float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  // Vectors too short to have a usable direction report an angle of 0.
  if (denominator < kEpsilonNormalSqrt) return 0.0f;
  float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(dot) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(Vector2 from, Vector2 to) {
  // The cross product is positive when to lies counterclockwise of from, with y up. Sign(0) is 1,
  // so exactly opposite vectors give +180.
  return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}

Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) {
  float sq = v.sqrMagnitude();
  if (sq > maxLength * maxLength) {
    float m = std::sqrt(sq);
    return {v.x / m * maxLength, v.y / m * maxLength};
  }
  return v;
}

Vector2 Vector2::Reflect(Vector2 inDirection, Vector2 inNormal) {
  // Assumes a unit normal. (1, -1) against normal (0, 1) gives factor 2 and the result (1, 1).
  float factor = -2.0f * Dot(inNormal, inDirection);
  return {factor * inNormal.x + inDirection.x, factor * inNormal.y + inDirection.y};
}

Vector2 Vector2::SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
  smoothTime = Mathf::Max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  // A rational approximation of e^-x, the decay over this step.
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vector2 change = current - target;
  Vector2 originalTo = target;
  float maxChange = maxSpeed * smoothTime;
  change = ClampMagnitude(change, maxChange);
  // Moves the working target closer when the distance was capped, which limits the speed;
  // originalTo keeps the real one.
  target = current - change;
  Vector2 temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * exp;
  Vector2 output = target + (change + temp) * exp;
  // A positive dot product means output has passed the real target, so it stops there with zero
  // velocity.
  if (Dot(originalTo - current, output - originalTo) > 0.0f) {
    output = originalTo;
    currentVelocity = (output - originalTo) / deltaTime;
  }
  return output;
}


std::string Vector2::ToString() const {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", x, y);
  return buf;
}

std::string IntVectorText(std::initializer_list<int> parts) {
  std::string s(1, '(');
  // Empty for the first number only, so {3, -4} becomes "(3, -4)".
  const char* separator = "";
  for (int v : parts) {
    s.append(separator);
    s.append(std::to_string(v));
    separator = ", ";
  }
  s.push_back(')');
  return s;
}

std::string Vector2Int::ToString() const { return IntVectorText({x, y}); }

}  // namespace engine
