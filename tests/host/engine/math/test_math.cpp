/*
 * Checks the math types against values worked out by hand and against identities such as a
 * rotation followed by its inverse. The tests share no state and can run in any order; each builds
 * its own inputs. Scalar functions go mostly through a table of named results, while vectors,
 * rotations and matrices are checked by applying them to simple points and comparing components
 * through ExpectVec. Edge cases sit beside the ordinary ones: halves, NaN, zero vectors, gimbal
 * lock and touching edges.
 */
#include "host/engine/math/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

using namespace engine;

namespace {
// Compares each component on its own instead of using ==, whose tolerance is fixed. A caller can
// widen the tolerance, and a failure shows which component is off.
void ExpectVec(Vector3 got, Vector3 want, float tol = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}
}  // namespace

TEST(Mathf, ScalarTable) {
  struct Case {
    const char* what;
    float got, want;
  };
  // SmoothDamp takes the velocity by reference and writes the new one back. Each call therefore
  // gets its own variable starting at 0; a shared one would carry the last result into the next
  // call.
  float vel = 0.0f;
  float damped = Mathf::SmoothDamp(0.0f, 10.0f, vel, 1.0f, Mathf::Infinity, 0.1f);
  // omega 2, x 0.2, exp = 1/(1+0.2+0.0192+0.00188) = 0.818947; change -10, temp = -2
  // output = 10 + (-10 - 2) * exp = 0.172634; velocity = (0 + 4) * exp = 3.275788
  float vel2 = 0.0f;
  // maxSpeed 2: change clamped to -2, target 2, temp -0.4: output = 2 - 2.4 * exp = 0.034527
  float capped = Mathf::SmoothDamp(0.0f, 10.0f, vel2, 1.0f, 2.0f, 0.1f);
  // Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4. DeltaAngle(1080, 90) is -990,
  // and three full turns bring it to 90. LerpAngle goes 10 of the 20 degrees from 350 and stays at
  // 360, not wrapped to 0. PingPong(3, 2) is 1 past the top, so 2 - 1 = 1. SmoothStep at 0.25 is 3
  // × 0.0625 - 2 × 0.015625 = 0.15625. ClosestPowerOfTwo(6) lies midway between 4 and 8 and takes
  // the larger.
  const Case cases[] = {
      {"PI", Mathf::PI, 3.1415927f},
      {"Deg2Rad", Mathf::Deg2Rad, 0.017453292f},
      {"Rad2Deg", Mathf::Rad2Deg, 57.29578f},
      {"Round 2.5", Mathf::Round(2.5f), 2.0f},
      {"Round 3.5", Mathf::Round(3.5f), 4.0f},
      {"Round -2.5", Mathf::Round(-2.5f), -2.0f},
      {"Round 2.6", Mathf::Round(2.6f), 3.0f},
      {"RoundToInt 0.5", (float)Mathf::RoundToInt(0.5f), 0.0f},
      {"RoundToInt 1.5", (float)Mathf::RoundToInt(1.5f), 2.0f},
      {"CeilToInt 1.01", (float)Mathf::CeilToInt(1.01f), 2.0f},
      {"CeilToInt -1.5", (float)Mathf::CeilToInt(-1.5f), -1.0f},
      {"FloorToInt -1.5", (float)Mathf::FloorToInt(-1.5f), -2.0f},
      // Past int's range: its end; NaN: 0 (a plain cast of these is undefined).
      {"FloorToInt -inf", (float)Mathf::FloorToInt(Mathf::NegativeInfinity), -2147483648.0f},
      {"CeilToInt 1e20", (float)Mathf::CeilToInt(1e20f), 2147483647.0f},
      {"RoundToInt NaN", (float)Mathf::RoundToInt(std::nanf("")), 0.0f},
      {"Clamp", Mathf::Clamp(5.0f, 0.0f, 3.0f), 3.0f},
      {"Clamp01 neg", Mathf::Clamp01(-1.0f), 0.0f},
      {"Lerp clamped", Mathf::Lerp(0.0f, 10.0f, 2.0f), 10.0f},
      {"LerpUnclamped", Mathf::LerpUnclamped(0.0f, 10.0f, 2.0f), 20.0f},
      {"InverseLerp", Mathf::InverseLerp(10.0f, 20.0f, 15.0f), 0.5f},
      {"InverseLerp a==b", Mathf::InverseLerp(3.0f, 3.0f, 5.0f), 0.0f},
      {"MoveTowards", Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f},
      {"MoveTowards reach", Mathf::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f},
      {"MoveTowards down", Mathf::MoveTowards(0.0f, -10.0f, 4.0f), -4.0f},
      {"DeltaAngle", Mathf::DeltaAngle(1080.0f, 90.0f), 90.0f},
      {"DeltaAngle wrap", Mathf::DeltaAngle(350.0f, 10.0f), 20.0f},
      {"DeltaAngle neg", Mathf::DeltaAngle(10.0f, 350.0f), -20.0f},
      {"LerpAngle", Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f},
      {"MoveTowardsAngle", Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f},
      {"Repeat", Mathf::Repeat(7.5f, 3.0f), 1.5f},
      {"Repeat neg", Mathf::Repeat(-1.0f, 3.0f), 2.0f},
      {"PingPong up", Mathf::PingPong(1.5f, 2.0f), 1.5f},
      {"PingPong down", Mathf::PingPong(3.0f, 2.0f), 1.0f},
      {"SmoothStep half", Mathf::SmoothStep(0.0f, 10.0f, 0.5f), 5.0f},
      {"SmoothStep quarter", Mathf::SmoothStep(0.0f, 1.0f, 0.25f), 0.15625f},
      {"Sign 0", Mathf::Sign(0.0f), 1.0f},
      {"Sign -3", Mathf::Sign(-3.0f), -1.0f},
      {"SmoothDamp out", damped, 0.172634f},
      {"SmoothDamp vel", vel, 3.275788f},
      {"SmoothDamp capped", capped, 0.034527f},
      {"NextPowerOfTwo 5", (float)Mathf::NextPowerOfTwo(5), 8.0f},
      {"NextPowerOfTwo 8", (float)Mathf::NextPowerOfTwo(8), 8.0f},
      {"NextPowerOfTwo 0", (float)Mathf::NextPowerOfTwo(0), 0.0f},
      {"ClosestPowerOfTwo 5", (float)Mathf::ClosestPowerOfTwo(5), 4.0f},
      {"ClosestPowerOfTwo 7", (float)Mathf::ClosestPowerOfTwo(7), 8.0f},
      {"ClosestPowerOfTwo 6", (float)Mathf::ClosestPowerOfTwo(6), 8.0f},
      {"Atan2", Mathf::Atan2(1.0f, 1.0f), 0.7853982f},
  };
  // The integer results were cast to float for the table. 2147483647 has no exact float, but the
  // cast and the literal both round to 2147483648, so that row still matches.
  for (const auto& c : cases) EXPECT_NEAR(c.got, c.want, 1e-4f) << c.what;
  // Along one axis the vector form matches the scalar one.
  Vector3 v3vel;
  Vector3 v3 = Vector3::SmoothDamp({0, 0, 0}, {10, 0, 0}, v3vel, 1.0f, Mathf::Infinity, 0.1f);
  EXPECT_NEAR(v3.x, 0.172634f, 1e-4f);
  EXPECT_NEAR(v3vel.x, 3.275788f, 1e-4f);
  // Reaching the target never overshoots it.
  float ov = 0.0f;
  // The time step is a hundred times the smoothing time, so the motion has to settle on the target
  // within this single call.
  float near = Mathf::SmoothDamp(9.99f, 10.0f, ov, 0.01f, Mathf::Infinity, 1.0f);
  EXPECT_LE(near, 10.0f);
  EXPECT_NEAR(near, 10.0f, 1e-5f);
  // This is the smallest denormal float, not the gap between 1 and the next float, so adding it to
  // 1 changes nothing.
  EXPECT_EQ(Mathf::Epsilon, std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(Mathf::Epsilon, 1.401298e-45f);
  EXPECT_TRUE(Mathf::IsPowerOfTwo(64));
  EXPECT_FALSE(Mathf::IsPowerOfTwo(65));
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 5e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
  EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
  EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-40f));  // 8 * Epsilon is far below 1e-40
}

TEST(Vector, Table) {
  // normalized: zero at or below magnitude 1e-5.
  EXPECT_EQ(Vector3(0.000009f, 0, 0).normalized().sqrMagnitude(), 0.0f);
  // Twice the cutoff length is enough to get a full unit vector, not a shortened one.
  ExpectVec(Vector3(0.00002f, 0, 0).normalized(), {1, 0, 0});
  ExpectVec(Vector3(3, 4, 0).normalized(), {0.6f, 0.8f, 0});
  EXPECT_FLOAT_EQ(Vector3(3, 4, 12).magnitude(), 13.0f);
  EXPECT_FLOAT_EQ(Vector2(3, 4).magnitude(), 5.0f);
  EXPECT_EQ(Vector2(0.000009f, 0).normalized().sqrMagnitude(), 0.0f);
  // == iff squared distance < 1e-10
  EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1 + 5e-6f, 2, 3));
  // A gap of 2e-5 squares to 4e-10, above the limit; the 5e-6 before it squares to 2.5e-11, below
  // it.
  EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1 + 2e-5f, 2, 3));
  EXPECT_TRUE(Vector2(1, 2) == Vector2(1, 2 + 5e-6f));
  EXPECT_FALSE(Vector2(1, 2) == Vector2(1, 2 + 2e-5f));

  ExpectVec(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
  EXPECT_FLOAT_EQ(Vector3::Dot({1, 2, 3}, {4, 5, 6}), 32.0f);
  EXPECT_FLOAT_EQ(Vector3::Distance({0, 0, 0}, {1, 2, 2}), 3.0f);
  ExpectVec(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0});
  // The target is nearer than the step of 3, so the result is the target itself.
  ExpectVec(Vector3::MoveTowards({0, 0, 0}, {1, 0, 0}, 3), {1, 0, 0});
  EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {0, 1, 0}), 90.0f, 1e-4f);
  // A zero vector has no direction; the angle is defined as 0 instead of coming out as NaN.
  EXPECT_EQ(Vector3::Angle({0, 0, 0}, {0, 1, 0}), 0.0f);
  // The sign follows the cross product against the axis: (1, 0, 0) × (0, 0, 1) is (0, -1, 0),
  // which points against (0, 1, 0), hence -90.
  EXPECT_NEAR(Vector3::SignedAngle({1, 0, 0}, {0, 0, 1}, {0, 1, 0}), -90.0f, 1e-4f);
  EXPECT_NEAR(Vector2::SignedAngle({1, 0}, {0, 1}), 90.0f, 1e-4f);
  EXPECT_NEAR(Vector2::Angle({1, 0}, {-1, 0}), 180.0f, 1e-3f);
  ExpectVec(Vector3::ClampMagnitude({30, 40, 0}, 5), {3, 4, 0});
  // The vector projected onto need not be unit length: dot 2 over squared length 4 gives 0.5, and
  // 0.5 × (2, 0, 0) is (1, 0, 0).
  ExpectVec(Vector3::Project({1, 1, 0}, {2, 0, 0}), {1, 0, 0});
  ExpectVec(Vector3::Reflect({1, -1, 0}, {0, 1, 0}), {1, 1, 0});
  ExpectVec(Vector3::Lerp({0, 0, 0}, {10, 20, 30}, 1.5f), {10, 20, 30});
  ExpectVec(Vector3::LerpUnclamped({0, 0, 0}, {10, 20, 30}, 1.5f), {15, 30, 45});
  ExpectVec(Vector3::Scale({1, 2, 3}, {2, 3, 4}), {2, 6, 12});
  ExpectVec(Vector3::Min({1, 5, 3}, {2, 3, 4}), {1, 3, 3});
  ExpectVec(Vector3::Max({1, 5, 3}, {2, 3, 4}), {2, 5, 4});
  EXPECT_EQ(Vector3Int(1, 2, 3) + Vector3Int(1, 1, 1), Vector3Int(2, 3, 4));
  // Both halves land on 2, by the same rounding to even as Mathf::Round.
  EXPECT_EQ(Vector2Int::RoundToInt({1.5f, 2.5f}), Vector2Int(2, 2));
  EXPECT_FLOAT_EQ(Vector2Int(3, 4).magnitude(), 5.0f);
  EXPECT_EQ(Vector2Int(-1, 0).ToString(), "(-1, 0)");
  EXPECT_EQ(Vector3Int(1, -2, 30).ToString(), "(1, -2, 30)");
  EXPECT_FLOAT_EQ(Vector4(1, 2, 2, 4).magnitude(), 5.0f);
}

TEST(Quaternion, EulerOrderAndConversions) {
  // Z first, then X, then Y: Euler(90, 90, 0) sends forward (0,0,1) to ... X turns it to (0,-1,0), Y keeps it.
  ExpectVec(Quaternion::Euler(90, 90, 0) * Vector3::forward(), {0, -1, 0});
  // Euler(0, 90, 90): Z turns right (1,0,0) to up (0,1,0); Y keeps up.
  ExpectVec(Quaternion::Euler(0, 90, 90) * Vector3::right(), {0, 1, 0});
  // Euler(90, 0, 90): right -> up (Z) -> forward (X by 90: y -> z).
  ExpectVec(Quaternion::Euler(90, 0, 90) * Vector3::right(), {0, 0, 1});
  ExpectVec(Quaternion::Euler(0, 90, 0) * Vector3::forward(), {1, 0, 0});

  // Each x lies within 90 degrees of level (350 is -10) and y and z are in 0 to 360, so the angles
  // themselves can come back, not just an equal rotation.
  const Vector3 eulers[] = {{10, 20, 30}, {0, 0, 0}, {80, 200, 300}, {350, 5, 170}, {45, 45, 45}};
  for (Vector3 e : eulers) {
    Vector3 back = Quaternion::Euler(e).eulerAngles();
    EXPECT_TRUE(Quaternion::Euler(back) == Quaternion::Euler(e)) << e.ToString() << " -> " << back.ToString();
    ExpectVec(back, e, 1e-2f);
  }
  // Gimbal lock still round-trips as a rotation.
  Vector3 g = Quaternion::Euler(90, 30, 40).eulerAngles();
  // With x at 90, the Y and Z turns act about the same axis, so many y, z pairs give one rotation.
  // Only the angle between the two rotations is compared, not the Euler values.
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(g), Quaternion::Euler(90, 30, 40)), 0.0f, 0.1f);

  Quaternion q = Quaternion::AngleAxis(90, Vector3::up());
  ExpectVec(q * Vector3::forward(), {1, 0, 0});
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), q), 90.0f, 1e-3f);
  ExpectVec(Quaternion::Inverse(q) * (q * Vector3(1, 2, 3)), {1, 2, 3});
  ExpectVec(Quaternion::Slerp(Quaternion::identity(), q, 0.5f) * Vector3::forward(),
            {std::sqrt(0.5f), 0, std::sqrt(0.5f)});
  // Halfway between two rotations, Lerp agrees with Slerp by symmetry, so both give the 45 degree
  // turn. At other fractions they generally differ.
  ExpectVec(Quaternion::Lerp(Quaternion::identity(), q, 0.5f) * Vector3::forward(),
            {std::sqrt(0.5f), 0, std::sqrt(0.5f)});
  ExpectVec(Quaternion::LookRotation({1, 0, 0}) * Vector3::forward(), {1, 0, 0});
  // The given up is at right angles to the forward direction, so it is reached exactly.
  ExpectVec(Quaternion::LookRotation({0, 0, 1}, {1, 0, 0}) * Vector3::up(), {1, 0, 0});
  ExpectVec(Quaternion::LookRotation({0, 1, 0}) * Vector3::forward(), {0, 1, 0});  // parallel to up
  EXPECT_TRUE(Quaternion::LookRotation({0, 0, 0}) == Quaternion::identity());
  ExpectVec(Quaternion::FromToRotation({1, 0, 0}, {0, 1, 0}) * Vector3::right(), {0, 1, 0});
}

TEST(Matrix4x4, TransformsAndProjection) {
  Matrix4x4 trs = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
  // Scale, then rotation, then translation: (0, 0, 1) becomes (0, 0, 2), turns to (2, 0, 0) and
  // moves to (3, 2, 3).
  ExpectVec(trs.MultiplyPoint3x4({0, 0, 1}), {3, 2, 3});
  ExpectVec(trs.MultiplyPoint({0, 0, 1}), {3, 2, 3});
  // A direction takes the rotation and scale but not the translation.
  ExpectVec(trs.MultiplyVector({0, 0, 1}), {2, 0, 0});
  ExpectVec(trs.inverse().MultiplyPoint3x4({3, 2, 3}), {0, 0, 1});
  EXPECT_TRUE(trs * trs.inverse() == Matrix4x4::identity());
  EXPECT_TRUE(Matrix4x4::identity().isIdentity());
  Matrix4x4 t = Matrix4x4::Translate({1, 2, 3}).transpose();
  // Indices are row, then column: transposing moves the translation from the last column into the
  // last row.
  EXPECT_FLOAT_EQ(t(3, 0), 1.0f);
  EXPECT_FLOAT_EQ(t(3, 2), 3.0f);

  // w divide: perspective maps the near plane centre to depth -1 and the far one to +1.
  Matrix4x4 p = Matrix4x4::Perspective(90, 2.0f, 1, 10);
  // The view looks down negative z, so the near distance 1 is the point z = -1.
  ExpectVec(p.MultiplyPoint({0, 0, -1}), {0, 0, -1});
  ExpectVec(p.MultiplyPoint({0, 0, -10}), {0, 0, 1});
  ExpectVec(p.MultiplyPoint({2, 1, -1}), {1, 1, -1});  // tan(45)=1, aspect 2
  Matrix4x4 o = Matrix4x4::Ortho(0, 100, 0, 50, -1, 1);
  ExpectVec(o.MultiplyPoint({100, 50, 0}), {1, 1, 0});
  ExpectVec(o.MultiplyPoint({0, 0, 0}), {-1, -1, 0});
  // A hand-made projective row.
  Matrix4x4 w = Matrix4x4::identity();
  w.m33 = 2.0f;
  // w comes out as 2 and divides the point; the 3x4 form below skips the last row, so the point
  // stays as it was.
  ExpectVec(w.MultiplyPoint({2, 4, 6}), {1, 2, 3});
  ExpectVec(w.MultiplyPoint3x4({2, 4, 6}), {2, 4, 6});
}

TEST(ColorRect, Table) {
  // Alpha 2 is out of range and clamps to 255.
  Color32 c32 = Color(1.0f, 0.5f, 0.0f, 2.0f);
  EXPECT_EQ(c32, Color32(255, 128, 0, 255));  // 127.5 rounds to even: 128
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(Color32(Color(nan, -nan, 0.5f, 1.0f)), Color32(0, 0, 128, 255));  // NaN is 0
  EXPECT_EQ(Color32::Lerp(Color32(0, 0, 0, 0), Color32(255, 255, 255, 255), nan), Color32(0, 0, 0, 0));
  Color back = Color32(255, 51, 0, 0);
  EXPECT_FLOAT_EQ(back.g, 0.2f);
  EXPECT_TRUE(Color::Lerp(Color::black(), Color::white(), 0.5f) == Color(0.5f, 0.5f, 0.5f, 1));
  // The scalar multiplies alpha as well as the colour channels.
  EXPECT_TRUE(Color::red() * 0.5f == Color(0.5f, 0, 0, 0.5f));
  EXPECT_TRUE(Color::clear() == Color(0, 0, 0, 0));
  EXPECT_NEAR(Color::white().grayscale(), 1.0f, 1e-6f);

  Rect r(10, 20, 30, 40);
  EXPECT_FLOAT_EQ(r.xMax(), 40);
  EXPECT_FLOAT_EQ(r.yMax(), 60);
  EXPECT_TRUE(r.center() == Vector2(25, 40));
  EXPECT_TRUE(r.Contains({10, 20}));
  EXPECT_FALSE(r.Contains({40, 30}));  // max edge exclusive
  // r spans x 10 to 40 and y 20 to 60, so the two share just a 1 × 1 corner.
  EXPECT_TRUE(r.Overlaps(Rect(39, 59, 5, 5)));
  EXPECT_FALSE(r.Overlaps(Rect(40, 20, 5, 5)));  // touching edges do not overlap
  // With true as the second argument, a negative size is accepted: this rect covers -10 to 0 on
  // both axes.
  EXPECT_TRUE(Rect(0, 0, -10, -10).Overlaps(Rect(-5, -5, 1, 1), true));
  EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 6), Rect(1, 2, 3, 4));
  // Moves only the left edge: xMax stays 40, so the width grows from 30 to 40.
  r.setXMin(0);
  EXPECT_EQ(r, Rect(0, 20, 40, 40));
  // The order is left, right, top, bottom. Add on (10, 10, 10, 10) gives x 10 - 1, y 10 - 3, width
  // 10 + 3 and height 10 + 7.
  RectOffset off(1, 2, 3, 4);
  EXPECT_EQ(off.horizontal(), 3);
  EXPECT_EQ(off.vertical(), 7);
  EXPECT_EQ(off.Add(Rect(10, 10, 10, 10)), Rect(9, 7, 13, 17));
  EXPECT_EQ(off.Remove(off.Add(Rect(10, 10, 10, 10))), Rect(10, 10, 10, 10));
}
