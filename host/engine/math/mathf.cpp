/*
 * Scalar float and int helpers, with no state of their own; SmoothDamp keeps its velocity in the
 * caller's variable. The first functions wrap the C++ maths library, and the rest build on those
 * and on Clamp, Repeat and Round. The angle helpers work in degrees and wrap through Repeat, while
 * Sin, Cos and the like use radians.
 */
#include "host/engine/math/mathf.h"


#include <cfenv>
#include <cmath>

namespace engine {

float Mathf::Sin(float f) { return std::sin(f); }
float Mathf::Cos(float f) { return std::cos(f); }
float Mathf::Tan(float f) { return std::tan(f); }
float Mathf::Asin(float f) { return std::asin(f); }
float Mathf::Acos(float f) { return std::acos(f); }
float Mathf::Atan(float f) { return std::atan(f); }
float Mathf::Atan2(float y, float x) { return std::atan2(y, x); }
float Mathf::Sqrt(float f) { return std::sqrt(f); }
float Mathf::Abs(float f) { return std::fabs(f); }
int Mathf::Abs(int v) { return v < 0 ? -v : v; }
float Mathf::Pow(float f, float p) { return std::pow(f, p); }
float Mathf::Exp(float p) { return std::exp(p); }
float Mathf::Log(float f) { return std::log(f); }
float Mathf::Log(float f, float p) { return std::log(f) / std::log(p); }
float Mathf::Log10(float f) { return std::log10(f); }
float Mathf::Floor(float f) { return std::floor(f); }
float Mathf::Ceil(float f) { return std::ceil(f); }

float Mathf::Round(float f) {
  // Half-to-even independent of the current rounding mode.
  float r = std::round(f);  // half away from zero
  // std::round takes halves away from zero, so exact halves are redone at half size: 2.5 gives 2 *
  // round(1.25) = 2, and 3.5 gives 2 * round(1.75) = 4.
  if (std::fabs(f - std::trunc(f)) == 0.5f) r = 2.0f * std::round(f * 0.5f);
  return r;
}

int Mathf::FloorToInt(float f) { return SaturatingToInt(std::floor(f)); }
int Mathf::CeilToInt(float f) { return SaturatingToInt(std::ceil(f)); }
int Mathf::RoundToInt(float f) { return SaturatingToInt(Round(f)); }

// NaN fails both tests and comes back unchanged.
float Mathf::Clamp(float value, float min, float max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}
int Mathf::Clamp(int value, int min, int max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}
float Mathf::Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

float Mathf::Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float Mathf::LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
float Mathf::InverseLerp(float a, float b, float value) {
  // Equal ends would divide by zero, so they give 0.
  return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
}

// floor brings negatives into range: Repeat(-30, 360) is -30 + 360 = 330. The clamp catches
// rounding at the ends.
float Mathf::Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }

float Mathf::PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}

float Mathf::DeltaAngle(float current, float target) {
  // From 350 to 10, Repeat(-340, 360) is 20, the short way round; from 10 to 350, 340 becomes -20.
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

float Mathf::LerpAngle(float a, float b, float t) {
  float delta = Repeat(b - a, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return a + delta * Clamp01(t);
}

float Mathf::MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
  float deltaAngle = DeltaAngle(current, target);
  if (-maxDelta < deltaAngle && deltaAngle < maxDelta) return target;
  // Puts the target on the short side of current, so 350 towards 10 by 5 gives 355 and not 345.
  target = current + deltaAngle;
  return MoveTowards(current, target, maxDelta);
}

float Mathf::SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
  // Keeps omega finite when smoothTime is 0 or negative.
  smoothTime = Max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  // Approximates e^-x without calling exp.
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTo = target;
  float maxChange = maxSpeed * smoothTime;
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // Once the output passes the real target it is set to it, so the motion doesn't overshoot.
  if ((originalTo - current > 0.0f) == (output > originalTo)) {
    output = originalTo;
    currentVelocity = (output - originalTo) / deltaTime;
  }
  return output;
}


bool Mathf::Approximately(float a, float b) {
  return std::fabs(b - a) < Max(0.000001f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

int Mathf::NextPowerOfTwo(int value) {
  std::uint32_t v = static_cast<std::uint32_t>(value);
  // Subtracting 1 first keeps exact powers: 8 becomes 7 and returns 8, while 5 becomes 4, fills to
  // 7 and returns 8.
  v -= 1;
  v |= v >> 16;
  v |= v >> 8;
  v |= v >> 4;
  v |= v >> 2;
  v |= v >> 1;
  return static_cast<int>(v + 1);
}

int Mathf::ClosestPowerOfTwo(int value) {
  int next = NextPowerOfTwo(value);
  int prev = next >> 1;
  // A tie goes up: 6 is 2 away from both 4 and 8 and gives 8.
  return (value - prev < next - value) ? prev : next;
}

bool Mathf::IsPowerOfTwo(int value) { return (value & (value - 1)) == 0; }

}  // namespace engine
