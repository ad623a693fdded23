#pragma once
// Scalar math with the engine's float32 semantics.

#include <cstdint>
#include <limits>

namespace engine {

// A number's integer part (toward zero) as an int, as the phone's processors convert it: NaN is 0
// and a value past either end of the range is that end (a plain cast of those is undefined).
constexpr int SaturatingToInt(double v) {
  if (!(v == v)) return 0;
  if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(v);
}

struct Mathf {
  static constexpr float PI = 3.14159274f;  // 3.1415927f
  static constexpr float Infinity = std::numeric_limits<float>::infinity();
  static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
  static constexpr float Deg2Rad = PI * 2.0f / 360.0f;
  static constexpr float Rad2Deg = 1.0f / Deg2Rad;
  // Smallest positive float (a denormal), 1.401298e-45.
  static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

  static float Sin(float f);
  static float Cos(float f);
  static float Tan(float f);
  static float Asin(float f);
  static float Acos(float f);
  static float Atan(float f);
  static float Atan2(float y, float x);
  static float Sqrt(float f);
  static float Abs(float f);
  static int Abs(int v);
  static float Min(float a, float b) { return a < b ? a : b; }
  static float Max(float a, float b) { return a > b ? a : b; }
  static int Min(int a, int b) { return a < b ? a : b; }
  static int Max(int a, int b) { return a > b ? a : b; }
  static float Pow(float f, float p);
  static float Exp(float p);
  static float Log(float f);
  static float Log(float f, float p);
  static float Log10(float f);
  static float Floor(float f);
  static float Ceil(float f);
  // Rounds half to even, as the engine does (2.5 -> 2, 3.5 -> 4).
  static float Round(float f);
  static int FloorToInt(float f);
  static int CeilToInt(float f);
  static int RoundToInt(float f);
  // 1 for f >= 0 (including 0), else -1.
  static float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

  static float Clamp(float value, float min, float max);
  static int Clamp(int value, int min, int max);
  static float Clamp01(float value);
  static float Lerp(float a, float b, float t);
  static float LerpUnclamped(float a, float b, float t);
  static float InverseLerp(float a, float b, float value);
  static float LerpAngle(float a, float b, float t);
  static float MoveTowards(float current, float target, float maxDelta);
  static float MoveTowardsAngle(float current, float target, float maxDelta);
  static float DeltaAngle(float current, float target);
  static float SmoothStep(float from, float to, float t);
  // The engine's critically damped spring; deltaTime must be given (the frame's Time.deltaTime).
  static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                          float maxSpeed, float deltaTime);
  static float Repeat(float t, float length);
  static float PingPong(float t, float length);
  // |b - a| < max(1e-6 * max(|a|, |b|), Epsilon * 8)
  static bool Approximately(float a, float b);

  static int NextPowerOfTwo(int value);
  static int ClosestPowerOfTwo(int value);
  static bool IsPowerOfTwo(int value);
};

}  // namespace engine
