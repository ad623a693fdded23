/*
 * Interpolates from s to e along a chosen curve, with t as the share of the way done. Callers pick
 * a function through Of and call it with the two ends and t; the functions keep no state. Linear
 * and Spring clamp t to 0..1, while the others use it as given and may run past the ends. The
 * in-out forms double t and join two half-size curves at the midpoint.
 */
#include "src/ui/scroll/ease_curves.h"

#include <cmath>

namespace shell::ease {

namespace {
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;
// Elastic period and its quarter (the phase).
constexpr float kPeriod = 0.3f;
// A quarter period makes the sine -1 where its argument starts, so the elastic curves meet s or e
// there without a jump.
constexpr float kPhase = kPeriod / 4;
constexpr float kBack = 1.70158f;
// Back curves dip about 10% of the distance outside the range. The in-out form halves each curve,
// so it needs this larger factor to keep the same 10%.
constexpr float kBackInOut = 2.5949094f;  // kBack * 1.525

float Clamp01(float t) { return t < 0 ? 0.0f : (t > 1 ? 1.0f : t); }
float Pow(float x, float y) { return std::pow(x, y); }
}  // namespace

float Linear(float s, float e, float t) { return s + (e - s) * Clamp01(t); }

float Spring(float s, float e, float t) {
  t = Clamp01(t);
  // The sine swing fades out as t nears 1, where the factor is exactly 1. On the way it passes e:
  // t = 0.5 gives about 1.05.
  float v = (std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * Pow(1.0f - t, 2.2f) + t) * (1.0f + 1.2f * (1.0f - t));
  return s + (e - s) * v;
}

float EaseInQuad(float s, float e, float t) { return (e - s) * t * t + s; }
float EaseOutQuad(float s, float e, float t) { return -(e - s) * t * (t - 2) + s; }
float EaseInOutQuad(float s, float e, float t) {
  float c = e - s, u = 2 * t;
  if (u < 1) return c * 0.5f * u * u + s;
  u -= 1;
  // Continues from the midpoint: t = 0.75 gives u = 0.5 and a factor of 0.875, mirroring 0.125 at
  // t = 0.25.
  return -c * 0.5f * (u * (u - 2) - 1) + s;
}

float EaseInCubic(float s, float e, float t) { return (e - s) * t * t * t + s; }
float EaseOutCubic(float s, float e, float t) {
  t -= 1;
  return (e - s) * (t * t * t + 1) + s;
}
float EaseInOutCubic(float s, float e, float t) {
  float c = e - s, u = 2 * t;
  if (u < 1) return c * 0.5f * u * u * u + s;
  u -= 2;
  return c * 0.5f * (u * u * u + 2) + s;
}

float EaseInQuart(float s, float e, float t) { return (e - s) * t * t * t * t + s; }
float EaseOutQuart(float s, float e, float t) {
  t -= 1;
  // t - 1 is negative here, but an even power loses the sign, so this form is negated where the
  // cubic and quintic ones are not.
  return -(e - s) * (t * t * t * t - 1) + s;
}
float EaseInOutQuart(float s, float e, float t) {
  float c = e - s, u = 2 * t;
  if (u < 1) return c * 0.5f * u * u * u * u + s;
  u -= 2;
  return -c * 0.5f * (u * u * u * u - 2) + s;
}

float EaseInQuint(float s, float e, float t) { return (e - s) * t * t * t * t * t + s; }
float EaseOutQuint(float s, float e, float t) {
  t -= 1;
  return (e - s) * (t * t * t * t * t + 1) + s;
}
float EaseInOutQuint(float s, float e, float t) {
  float c = e - s, u = 2 * t;
  if (u < 1) return c * 0.5f * u * u * u * u * u + s;
  u -= 2;
  return c * 0.5f * (u * u * u * u * u + 2) + s;
}

float EaseInSine(float s, float e, float t) {
  float c = e - s;
  return -c * std::cos(t * kHalfPi) + c + s;
}
float EaseOutSine(float s, float e, float t) { return (e - s) * std::sin(t * kHalfPi) + s; }
float EaseInOutSine(float s, float e, float t) { return -(e - s) * 0.5f * (std::cos(kPi * t) - 1) + s; }

// The power never reaches 0, so t = 0 yields s plus 1/1024 of the distance; EaseOutExpo likewise
// ends 1/1024 short of e.
float EaseInExpo(float s, float e, float t) { return (e - s) * Pow(2, 10 * (t - 1)) + s; }
float EaseOutExpo(float s, float e, float t) { return (e - s) * (-Pow(2, -10 * t) + 1) + s; }
float EaseInOutExpo(float s, float e, float t) {
  float c = e - s, u = 2 * t;
  if (u < 1) return c * 0.5f * Pow(2, 10 * (u - 1)) + s;
  u -= 1;
  return c * 0.5f * (-Pow(2, -10 * u) + 2) + s;
}

// Follows a quarter circle: t = 0.6 gives 1 - 0.8 = 0.2. Past t = 1 the root's argument is
// negative and the result is NaN.
float EaseInCirc(float s, float e, float t) { return -(e - s) * (std::sqrt(1 - t * t) - 1) + s; }
float EaseOutCirc(float s, float e, float t) {
  t -= 1;
  return (e - s) * std::sqrt(1 - t * t) + s;
}
float EaseInOutCirc(float s, float e, float t) {
  float c = e - s, u = 2 * t;
  if (u < 1) return -c * 0.5f * (std::sqrt(1 - u * u) - 1) + s;
  u -= 2;
  return c * 0.5f * (std::sqrt(1 - u * u) + 1) + s;
}

float EaseOutBounce(float s, float e, float t) {
  float c = e - s;
  // Four parabolas that meet at e. 7.5625 is 2.75 squared, so the first reaches a factor of 1 at t
  // = 1/2.75. Each later one is centred by its shift and lifted by its constant: the second dips
  // to 0.75 and is back at 1 at t = 2/2.75.
  if (t < 1 / 2.75f) return c * (7.5625f * t * t) + s;
  if (t < 2 / 2.75f) {
    t -= 1.5f / 2.75f;
    return c * (7.5625f * t * t + 0.75f) + s;
  }
  if (static_cast<double>(t) < 2.5 / 2.75) {
    t -= 2.25f / 2.75f;
    return c * (7.5625f * t * t + 0.9375f) + s;
  }
  t -= 2.625f / 2.75f;
  return c * (7.5625f * t * t + 0.984375f) + s;
}
float EaseInBounce(float s, float e, float t) {
  float c = e - s;
  // The out curve run backwards and flipped; it is computed from 0, so s is added only once.
  return c - EaseOutBounce(0, c, 1 - t) + s;
}
float EaseInOutBounce(float s, float e, float t) {
  float c = e - s;
  if (t < 0.5f) return EaseInBounce(0, c, t * 2) * 0.5f + s;
  return EaseOutBounce(0, c, t * 2 - 1) * 0.5f + c * 0.5f + s;
}

float EaseInBack(float s, float e, float t) { return (e - s) * t * t * ((kBack + 1) * t - kBack) + s; }
float EaseOutBack(float s, float e, float t) {
  t -= 1;
  return (e - s) * (t * t * ((kBack + 1) * t + kBack) + 1) + s;
}
float EaseInOutBack(float s, float e, float t) {
  float c = e - s, u = 2 * t;
  if (u < 1) return c * 0.5f * (u * u * ((kBackInOut + 1) * u - kBackInOut)) + s;
  u -= 2;
  return c * 0.5f * (u * u * ((kBackInOut + 1) * u + kBackInOut) + 2) + s;
}

float EaseInElastic(float s, float e, float t) {
  // The formula leaves a small remainder at t = 0, about 1/2048 of the distance, so the ends are
  // returned exactly.
  if (t == 0) return s;
  if (t == 1) return e;
  float c = e - s, w = t - 1;
  return -(c * Pow(2, 10 * w) * std::sin((w - kPhase) * kTwoPi / kPeriod)) + s;
}
float EaseOutElastic(float s, float e, float t) {
  if (t == 0) return s;
  if (t == 1) return e;
  float c = e - s;
  return c * Pow(2, -10 * t) * std::sin((t - kPhase) * kTwoPi / kPeriod) + c + s;
}
float EaseInOutElastic(float s, float e, float t) {
  if (t == 0) return s;
  float u = 2 * t;
  if (u == 2) return e;
  float c = e - s, w = u - 1;
  // Both halves give the midpoint at u = 1, where the sine is -1.
  if (u < 1) return -0.5f * (c * Pow(2, 10 * w) * std::sin((w - kPhase) * kTwoPi / kPeriod)) + s;
  return c * Pow(2, -10 * w) * std::sin((w - kPhase) * kTwoPi / kPeriod) * 0.5f + c + s;
}

Function Of(EaseCurve curve) {
  // Indexed by the enum's value, so the order here must match EaseCurve. Entry 0 and values out of
  // range give null, which callers must check before calling.
  static constexpr Function kCurves[kEaseCurveCount] = {
      nullptr,        &Linear,         &Spring,          &EaseInQuad,     &EaseOutQuad,      &EaseInOutQuad,
      &EaseInCubic,   &EaseOutCubic,   &EaseInOutCubic,  &EaseInQuart,    &EaseOutQuart,     &EaseInOutQuart,
      &EaseInQuint,   &EaseOutQuint,   &EaseInOutQuint,  &EaseInSine,     &EaseOutSine,      &EaseInOutSine,
      &EaseInExpo,    &EaseOutExpo,    &EaseInOutExpo,   &EaseInCirc,     &EaseOutCirc,      &EaseInOutCirc,
      &EaseInBounce,  &EaseOutBounce,  &EaseInOutBounce, &EaseInBack,     &EaseOutBack,      &EaseInOutBack,
      &EaseInElastic, &EaseOutElastic, &EaseInOutElastic};
  int i = static_cast<int>(curve);
  return (i < 0 || i >= kEaseCurveCount) ? nullptr : kCurves[i];
}

}  // namespace shell::ease
