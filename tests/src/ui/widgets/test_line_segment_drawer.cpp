// Segments between points: size, centre and angle from the points, pooled objects, ids that keep
// counting, and the failures (no segment object, no Image).
#include <gtest/gtest.h>

#include <cmath>

#include "host/engine/ui/image.h"
#include "src/ui/widgets/line_segment_drawer.h"
#include "tests/src/ui/widgets/widgets_fixture.h"

namespace shell::testing {
namespace {

// Checks how the drawer turns pairs of points into stretched, rotated UI objects, and how it
// tracks them by id. The fixture gives each test a new drawer whose segment template carries an
// Image, which the fill calls need. Tests add a line, keep the returned id and look the object up
// through it to read its geometry or state. Removed segments go back to a pool shared through the
// panel host, so the tests on ids and reuse depend on the order of their calls.
class LineSegmentDrawerTest : public WidgetsFixture {
 protected:
  void SetUp() override {
    WidgetsFixture::SetUp();
    prefab = engine::GameObject::CreateTemplate("Line");
    prefab->AddComponent<engine::RectTransform>();
    prefab->AddComponent<engine::Image>();
    drawer = Rect("Lines", {400, 400})->gameObject()->AddComponent<LineSegmentDrawer>();
    drawer->segmentPrefab = prefab;
  }
  engine::GameObject* prefab = nullptr;
  LineSegmentDrawer* drawer = nullptr;
};

// Folds an angle above 180 into the negative half turn, so expectations can be written as signed
// angles: 270 becomes -90 and 225 becomes -135, while 180 itself stays.
float AngleZ(const engine::Transform* t) {
  float z = t->localEulerAngles().z;
  return z > 180 ? z - 360 : z;
}

TEST_F(LineSegmentDrawerTest, SegmentsTakeTheirSizeCentreAndAngleFromThePoints) {
  struct Case {
    engine::Vector3 a, b;
    engine::Vector2 extents;
    float length, x, y, angle;
  } cases[] = {
      {{0, 0, 0}, {100, 0, 0}, {0, 0}, 90, 50, 0, 0},        // 100 less twice the gap of 5
      {{0, 0, 0}, {0, 100, 0}, {0, 0}, 90, 0, 50, 90},
      {{10, 10, 0}, {10, -40, 0}, {0, 0}, 40, 10, -15, -90},
      {{0, 0, 0}, {-30, -30, 0}, {0, 0}, 32, -15, -15, -135},  // 42.43 truncated to 42
      {{0, 0, 0}, {100, 0, 0}, {20, 20}, 70, 50, 0, 0},       // 20 inside the extents
      {{0, 0, 0}, {10, 10, 0}, {20, 20}, 0, 5, 5, 45},        // inside the extents: empty, not -10
      {{0, 0, 0}, {6, 0, 0}, {0, 0}, 0, 3, 0, 0},             // closer than both gaps
  };
  for (const Case& c : cases) {
    // One drawer serves all cases and keeps its extents between calls, so each case sets them,
    // zero included, before adding its line.
    drawer->endExtents = c.extents;
    const int id = drawer->AddLine(c.a, c.b);
    engine::RectTransform* seg = drawer->GetSegment(id);
    ASSERT_NE(seg, nullptr);
    EXPECT_FLOAT_EQ(seg->sizeDelta().x, c.length) << id;
    EXPECT_FLOAT_EQ(seg->sizeDelta().y, 5) << id;
    // The position is the midpoint in the drawer's own space: from (10, 10) to (10, -40) it is
    // (10, -15). Neither the gaps nor the extents shift it.
    EXPECT_NEAR(seg->localPosition().x, c.x, 1e-4) << id;
    EXPECT_NEAR(seg->localPosition().y, c.y, 1e-4) << id;
    EXPECT_NEAR(AngleZ(seg), c.angle, 1e-3) << id;
    EXPECT_EQ(seg->parent(), drawer->transform());
    EXPECT_EQ(seg->gameObject()->name(), "Segment_" + std::to_string(id));
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(LineSegmentDrawerTest, IdsKeepCountingAndObjectsComeBackFromThePool) {
  const int first = drawer->AddLine({0, 0, 0}, {50, 0, 0});
  const int second = drawer->AddLine({0, 0, 0}, {0, 50, 0});
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  // Taken before the removal, because afterwards the id no longer leads to the object.
  engine::GameObject* firstObject = drawer->GetSegment(first)->gameObject();
  drawer->Remove(first);
  drawer->Remove(first);  // the second removal is ignored
  EXPECT_EQ(drawer->GetSegment(first), nullptr);
  EXPECT_FALSE(firstObject->activeSelf());
  // Still 1 after two removals of the same id: the object must not enter the pool twice, or two
  // later lines could share it.
  EXPECT_EQ(panelHost->PooledObjectCount(), 1);
  const int third = drawer->AddLine({0, 0, 0}, {20, 0, 0});
  EXPECT_EQ(third, 2);
  EXPECT_EQ(drawer->GetSegment(third)->gameObject(), firstObject);  // reused, not instantiated
  EXPECT_TRUE(firstObject->activeSelf());
  drawer->Clear();
  EXPECT_EQ(drawer->segmentCount(), 0);
  // The objects of the second and third lines; the first line's object is counted once, as the
  // third's.
  EXPECT_EQ(panelHost->PooledObjectCount(), 2);
  EXPECT_EQ(drawer->AddLine({0, 0, 0}, {1, 1, 0}), 3);  // after Clear: the id after the last one
  drawer->SetFill(3, 0.25f);
  EXPECT_FLOAT_EQ(drawer->GetSegment(3)->gameObject()->GetComponent<engine::Image>()->fillAmount(), 0.25f);
  drawer->SetFill(42, 0.5f);  // absent: nothing
}

TEST_F(LineSegmentDrawerTest, NoSegmentObjectGivesAnErrorAndMinusOne) {
  drawer->segmentPrefab = nullptr;
  EXPECT_EQ(drawer->AddLine({0, 0, 0}, {10, 0, 0}), -1);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(drawer->segmentCount(), 0);
  drawer->segmentPrefab = prefab;
  EXPECT_EQ(drawer->AddLine({0, 0, 0}, {10, 0, 0}), 0);  // a failed call used no id

  auto* bare = engine::GameObject::CreateTemplate("Bare");
  bare->AddComponent<engine::RectTransform>();
  drawer->segmentPrefab = bare;
  // Adding a line works without an Image; only setting the fill needs one and throws.
  const int id = drawer->AddLine({0, 0, 0}, {10, 0, 0});
  EXPECT_THROW(drawer->SetFill(id, 1), engine::MissingReferenceError);
}

}  // namespace
}  // namespace shell::testing
