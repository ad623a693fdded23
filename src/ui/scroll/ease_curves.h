#pragma once
// The 32 easing curves of the recycled scroll rect's scroll-to (Penner's equations), each
// (start s, end e, t) -> value with c = e - s and u = 2t, all in single precision with
// pi = 3.1415927. Curve 0 (Immediate) is no curve: the scroll-to jumps to its target.

namespace shell {

enum class EaseCurve : int {
  Immediate = 0,
  Linear,
  Spring,
  EaseInQuad,
  EaseOutQuad,
  EaseInOutQuad,
  EaseInCubic,
  EaseOutCubic,
  EaseInOutCubic,
  EaseInQuart,
  EaseOutQuart,
  EaseInOutQuart,
  EaseInQuint,
  EaseOutQuint,
  EaseInOutQuint,
  EaseInSine,
  EaseOutSine,
  EaseInOutSine,
  EaseInExpo,
  EaseOutExpo,
  EaseInOutExpo,
  EaseInCirc,
  EaseOutCirc,
  EaseInOutCirc,
  EaseInBounce,
  EaseOutBounce,
  EaseInOutBounce,
  EaseInBack,
  EaseOutBack,
  EaseInOutBack,
  EaseInElastic,
  EaseOutElastic,
  EaseInOutElastic,
};

inline constexpr int kEaseCurveCount = 33;  // Immediate and the 32 curves

namespace ease {
float Linear(float s, float e, float t);
float Spring(float s, float e, float t);
float EaseInQuad(float s, float e, float t);
float EaseOutQuad(float s, float e, float t);
float EaseInOutQuad(float s, float e, float t);
float EaseInCubic(float s, float e, float t);
float EaseOutCubic(float s, float e, float t);
float EaseInOutCubic(float s, float e, float t);
float EaseInQuart(float s, float e, float t);
float EaseOutQuart(float s, float e, float t);
float EaseInOutQuart(float s, float e, float t);
float EaseInQuint(float s, float e, float t);
float EaseOutQuint(float s, float e, float t);
float EaseInOutQuint(float s, float e, float t);
float EaseInSine(float s, float e, float t);
float EaseOutSine(float s, float e, float t);
float EaseInOutSine(float s, float e, float t);
float EaseInExpo(float s, float e, float t);
float EaseOutExpo(float s, float e, float t);
float EaseInOutExpo(float s, float e, float t);
float EaseInCirc(float s, float e, float t);
float EaseOutCirc(float s, float e, float t);
float EaseInOutCirc(float s, float e, float t);
float EaseInBounce(float s, float e, float t);
float EaseOutBounce(float s, float e, float t);
float EaseInOutBounce(float s, float e, float t);
float EaseInBack(float s, float e, float t);
float EaseOutBack(float s, float e, float t);
float EaseInOutBack(float s, float e, float t);
float EaseInElastic(float s, float e, float t);
float EaseOutElastic(float s, float e, float t);
float EaseInOutElastic(float s, float e, float t);

using Function = float (*)(float s, float e, float t);
// The function of a curve 1..32; null for Immediate and for values outside the curves.
Function Of(EaseCurve curve);
}  // namespace ease

}  // namespace shell
