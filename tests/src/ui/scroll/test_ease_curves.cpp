// The 32 scroll-to curves against values of Penner's equations worked out in double precision
// (start 10, end 110), at t = 0, 0.25, 0.5 and 1; each curve is also reachable by its tween type.
#include <gtest/gtest.h>

#include <array>

#include "src/ui/scroll/ease_curves.h"
#include "src/ui/scroll/recycled_scroll_rect.h"

namespace shell {
namespace {

// Evaluates every scroll-to curve in a constant table by direct function pointer and again through
// the function that ease::Of returns, and compares both at the same four times. A row's position
// in the table stands for its tween number, so the table's order is part of the test. A second
// test leaves the table aside and checks times outside 0 to 1. The tests share no changing state
// and can run in any order.
struct CurveCase {
  const char* name;
  // Takes start, end and time, in that order.
  float (*fn)(float, float, float);
  std::array<double, 4> expected;  // at t = 0, 0.25, 0.5, 1
};

// Rows must follow the numbering of EaseCurve from 1, so a new curve goes at its number's place.
// Not every curve meets its ends: EaseInExpo starts at 10 + 100 * 2^-10 = 10.097656, and
// EaseOutExpo stops as far short of 110. Back, elastic and spring curves leave the 10 to 110 range
// on the way, as with 1.230250 for EaseInBack at 0.5.
const CurveCase kCurves[] = {
    {"Linear", &RecycledScrollRect::Linear, {10.000000, 35.000000, 60.000000, 110.000000}},
    {"Spring", &RecycledScrollRect::Spring, {10.000000, 76.333671, 115.101580, 110.000000}},
    {"EaseInQuad", &RecycledScrollRect::EaseInQuad, {10.000000, 16.250000, 35.000000, 110.000000}},
    {"EaseOutQuad", &RecycledScrollRect::EaseOutQuad, {10.000000, 53.750000, 85.000000, 110.000000}},
    {"EaseInOutQuad", &RecycledScrollRect::EaseInOutQuad, {10.000000, 22.500000, 60.000000, 110.000000}},
    {"EaseInCubic", &RecycledScrollRect::EaseInCubic, {10.000000, 11.562500, 22.500000, 110.000000}},
    {"EaseOutCubic", &RecycledScrollRect::EaseOutCubic, {10.000000, 67.812500, 97.500000, 110.000000}},
    {"EaseInOutCubic", &RecycledScrollRect::EaseInOutCubic, {10.000000, 16.250000, 60.000000, 110.000000}},
    {"EaseInQuart", &RecycledScrollRect::EaseInQuart, {10.000000, 10.390625, 16.250000, 110.000000}},
    {"EaseOutQuart", &RecycledScrollRect::EaseOutQuart, {10.000000, 78.359375, 103.750000, 110.000000}},
    {"EaseInOutQuart", &RecycledScrollRect::EaseInOutQuart, {10.000000, 13.125000, 60.000000, 110.000000}},
    {"EaseInQuint", &RecycledScrollRect::EaseInQuint, {10.000000, 10.097656, 13.125000, 110.000000}},
    {"EaseOutQuint", &RecycledScrollRect::EaseOutQuint, {10.000000, 86.269531, 106.875000, 110.000000}},
    {"EaseInOutQuint", &RecycledScrollRect::EaseInOutQuint, {10.000000, 11.562500, 60.000000, 110.000000}},
    {"EaseInSine", &RecycledScrollRect::EaseInSine, {10.000000, 17.612047, 39.289322, 110.000000}},
    {"EaseOutSine", &RecycledScrollRect::EaseOutSine, {10.000000, 48.268343, 80.710678, 110.000000}},
    {"EaseInOutSine", &RecycledScrollRect::EaseInOutSine, {10.000000, 24.644661, 60.000000, 110.000000}},
    {"EaseInExpo", &RecycledScrollRect::EaseInExpo, {10.097656, 10.552427, 13.125000, 110.000000}},
    {"EaseOutExpo", &RecycledScrollRect::EaseOutExpo, {10.000000, 92.322330, 106.875000, 109.902344}},
    {"EaseInOutExpo", &RecycledScrollRect::EaseInOutExpo, {10.048828, 11.562500, 60.000000, 109.951172}},
    {"EaseInCirc", &RecycledScrollRect::EaseInCirc, {10.000000, 13.175416, 23.397460, 110.000000}},
    {"EaseOutCirc", &RecycledScrollRect::EaseOutCirc, {10.000000, 76.143783, 96.602540, 110.000000}},
    {"EaseInOutCirc", &RecycledScrollRect::EaseInOutCirc, {10.000000, 16.698730, 60.000000, 110.000000}},
    {"EaseInBounce", &RecycledScrollRect::EaseInBounce, {10.000000, 12.734375, 33.437500, 110.000000}},
    {"EaseOutBounce", &RecycledScrollRect::EaseOutBounce, {10.000000, 57.265625, 86.562500, 110.000000}},
    {"EaseInOutBounce", &RecycledScrollRect::EaseInOutBounce, {10.000000, 21.718750, 60.000000, 110.000000}},
    {"EaseInBack", &RecycledScrollRect::EaseInBack, {10.000000, 3.586344, 1.230250, 110.000000}},
    {"EaseOutBack", &RecycledScrollRect::EaseOutBack, {10.000000, 91.740969, 118.769750, 110.000000}},
    {"EaseInOutBack", &RecycledScrollRect::EaseInOutBack, {10.000000, 0.031816, 60.000000, 110.000000}},
    {"EaseInElastic", &RecycledScrollRect::EaseInElastic, {10.000000, 9.447573, 8.437500, 110.000000}},
    {"EaseOutElastic", &RecycledScrollRect::EaseOutElastic, {10.000000, 101.161165, 111.562500, 110.000000}},
    {"EaseInOutElastic", &RecycledScrollRect::EaseInOutElastic, {10.000000, 9.218750, 60.000000, 110.000000}},
};

TEST(EaseCurvesTest, ValuesMatchTheReferenceAtFourPoints) {
  // All four times are exact in a float, so the input adds no rounding error of its own.
  const float ts[4] = {0, 0.25f, 0.5f, 1};
  int type = 1;
  for (const CurveCase& c : kCurves) {
    SCOPED_TRACE(c.name);
    // The tween type of the same number selects the same curve.
    ease::Function byType = ease::Of(static_cast<EaseCurve>(type));
    // Has to be fatal, because the loop below calls through this pointer.
    ASSERT_NE(byType, nullptr);
    for (int i = 0; i < 4; ++i) {
      // The curves compute in float while the table comes from doubles, hence the tolerance.
      EXPECT_NEAR(c.fn(10, 110, ts[i]), c.expected[static_cast<size_t>(i)], 2e-3) << "t=" << ts[i];
      // Exact equality is right here: both sides should run the same function on the same
      // arguments, and a row out of order shows up as a mismatch.
      EXPECT_EQ(byType(10, 110, ts[i]), c.fn(10, 110, ts[i])) << "t=" << ts[i];
    }
    ++type;
  }
  // After 32 rows the number stands at 33, one past the last curve. A curve added to the enum and
  // its count but not to the table fails here.
  EXPECT_EQ(type, kEaseCurveCount);
  // Immediate has no curve to evaluate, and numbers just past either end of the range answer null
  // too, so callers must test the result before calling it.
  EXPECT_EQ(ease::Of(EaseCurve::Immediate), nullptr);
  EXPECT_EQ(ease::Of(static_cast<EaseCurve>(kEaseCurveCount)), nullptr);
  EXPECT_EQ(ease::Of(static_cast<EaseCurve>(-1)), nullptr);
}

TEST(EaseCurvesTest, LinearAndSpringClampTheirTime) {
  EXPECT_FLOAT_EQ(RecycledScrollRect::Linear(0, 10, 2), 10);
  EXPECT_FLOAT_EQ(RecycledScrollRect::Linear(0, 10, -1), 0);
  // Compared with the curve's own value at 1 rather than a literal, so only the clamping is
  // tested.
  EXPECT_FLOAT_EQ(RecycledScrollRect::Spring(0, 10, 3), RecycledScrollRect::Spring(0, 10, 1));
  // The unclamped ones run on past the end.
  EXPECT_FLOAT_EQ(RecycledScrollRect::EaseInQuad(0, 10, 2), 40);
}

}  // namespace
}  // namespace shell
