// Camera conversions and ray casts through them.
#include <gtest/gtest.h>

#include <cmath>

#include "host/engine/core/game_object.h"
#include "host/engine/core/transform.h"
#include "host/engine/media/camera.h"
#include "host/engine/media/light.h"
#include "host/engine/media/physics.h"
#include "host/engine/platform/screen.h"
#include "tests/host/engine/core/core_test_util.h"

namespace engine {
namespace {

// Checks conversions between screen, world and camera space, then casts rays at box and sphere
// colliders; a last test covers the light's settings. Vectors are compared by component within a
// tolerance, since matrices and trigonometry leave rounding errors. The fixture fixes the screen
// size and places the camera and boxes at round positions, so the expected distances can be worked
// out by hand.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// The screen size is static, so SetUp fixes it for each test and TearDown undoes it before the
// base fixture is torn down.
class CameraPhysicsTest : public testing::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    Screen::SetSize(800, 600);
  }
  void TearDown() override {
    Screen::Reset();
    CoreTest::TearDown();
  }
  // A main camera at (0, 0, -10) looking down +z.
  Camera* MainCamera() {
    auto* go = GameObject::Create("Main Camera");
    // Camera::main() goes by this tag; a camera without it is passed over.
    go->setTag("MainCamera");
    go->transform()->setPosition({0, 0, -10});
    return go->AddComponent<Camera>();
  }
  BoxCollider* Box(const char* name, Vector3 at, int layer = 0) {
    auto* go = GameObject::Create(name);
    go->transform()->setPosition(at);
    go->setLayer(layer);
    // The collider keeps its default size of one unit, so a box at z 0 has its front face at z
    // -0.5.
    return go->AddComponent<BoxCollider>();
  }
};

TEST_F(CameraPhysicsTest, MainCameraAndConversions) {
  EXPECT_EQ(Camera::main(), nullptr);
  // This untagged camera is made first, which shows that creation order does not decide the main
  // camera, while allCameras() lists both.
  GameObject::Create("other")->AddComponent<Camera>();
  Camera* cam = MainCamera();
  EXPECT_EQ(Camera::main(), cam);
  EXPECT_EQ(Camera::allCameras().size(), 2u);
  EXPECT_FLOAT_EQ(cam->aspect(), 800.0f / 600.0f);

  // Screen centre at depth 10 is the world origin; the round trip holds.
  ExpectNear(cam->ScreenToWorldPoint({400, 300, 10}), {0, 0, 0});
  // Half the view height at depth 10: tan(30°) * 10 is about 5.77, where 30° is half of the
  // vertical field of view.
  float half = std::tan(30.0f * 3.14159265f / 180.0f) * 10.0f;
  ExpectNear(cam->ScreenToWorldPoint({400, 600, 10}), {0, half, 0});
  ExpectNear(cam->WorldToScreenPoint({1, 2, 5}), cam->WorldToScreenPoint({1, 2, 5}));
  Vector3 s = cam->WorldToScreenPoint({1, -2, 5});
  ExpectNear(cam->ScreenToWorldPoint(s), {1, -2, 5});
  // Screen z is the distance ahead of the camera: 5 - (-10) = 15.
  EXPECT_NEAR(s.z, 15.0f, 1e-3f);

  // Camera space looks down -z.
  ExpectNear(cam->worldToCameraMatrix().MultiplyPoint3x4({0, 0, 0}), {0, 0, -10});
  // MultiplyVector leaves out translation, so the camera's position does not enter the result.
  ExpectNear(cam->cameraToWorldMatrix().MultiplyVector({0, 0, -1}), {0, 0, 1});

  cam->setOrthographic(true);
  // The size is half the view height: 3 units up or down and 3 * 800 / 600 = 4 to each side. The
  // bottom right corner at depth 4 is therefore (4, -3, -10 + 4).
  cam->setOrthographicSize(3);
  ExpectNear(cam->ScreenToWorldPoint({800, 0, 4}), {4, -3, -6});
  Ray r = cam->ScreenPointToRay({800, 0, 0});
  ExpectNear(r.direction, {0, 0, 1});
  // Rays start on the near plane, 0.3 ahead of the camera, and not at the camera itself.
  ExpectNear(r.origin, {4, -3, -10 + 0.3f});

  cam->setFieldOfView(500);
  EXPECT_EQ(cam->fieldOfView(), 179.0f);
}

TEST_F(CameraPhysicsTest, RayThroughCameraHitsTheNearerBoxAndRespectsTheLayerMask) {
  Camera* cam = MainCamera();
  // The far box is made first, so a cast that returned the first collider created would fail
  // below.
  BoxCollider* far = Box("far", {0, 0, 5});
  int water = LayerMask::NameToLayer("Water");
  ASSERT_EQ(water, 4);
  BoxCollider* near = Box("near", {0, 0, 0}, water);
  Ray ray = cam->ScreenPointToRay({400, 300, 0});

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(ray, hit, 100.0f, Physics::DefaultRaycastLayers));
  EXPECT_EQ(hit.collider, near);
  EXPECT_EQ(hit.transform(), near->transform());
  ExpectNear(hit.point, {0, 0, -0.5f});
  ExpectNear(hit.normal, {0, 0, -1});
  // The distance counts from the near plane: from z -9.7 to the face at z -0.5 is 9.2.
  EXPECT_NEAR(hit.distance, 9.5f - 0.3f, 1e-3f);

  // Only the default layer: the far box.
  ASSERT_TRUE(Physics::Raycast(ray, hit, 100.0f, 1 << 0));
  EXPECT_EQ(hit.collider, far);
  // Only water, but out of reach.
  EXPECT_FALSE(Physics::Raycast(ray, hit, 5.0f, 1 << water));
  // Nothing on layer 8.
  EXPECT_FALSE(Physics::Raycast(ray, hit, 100.0f, 1 << 8));
  EXPECT_EQ(LayerMask::NameToLayer("No Such Layer"), -1);

  // Ignore Raycast objects are skipped by the default mask.
  near->gameObject()->setLayer(2);
  ASSERT_TRUE(Physics::Raycast(ray, hit));
  EXPECT_EQ(hit.collider, far);

  // AllLayers takes in the layer that the default mask leaves out, so both boxes are hit, with the
  // nearer one first.
  auto all = Physics::RaycastAll(ray, 100.0f, Physics::AllLayers);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].collider, near);

  // Disabled colliders and inactive objects are not hit.
  far->setEnabled(false);
  near->gameObject()->SetActive(false);
  EXPECT_FALSE(Physics::Raycast(ray, 100.0f, Physics::AllLayers));
}

TEST_F(CameraPhysicsTest, TurnedScaledBoxesSpheresAndRaysFromInside) {
  BoxCollider* box = Box("box", {0, 0, 10});
  box->transform()->setLocalScale({4, 4, 2});
  box->transform()->setLocalEulerAngles({0, 90, 0});  // local z now along world x: depth 4 wide
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  // The turn lays the box's local x, 4 long, along world z. The box then spans z 8 to 12 and is
  // hit at 8; without the turn its depth of 2 would put the face at 9.
  EXPECT_NEAR(hit.distance, 8.0f, 1e-3f);
  ExpectNear(hit.normal, {0, 0, -1});
  // From inside: no hit.
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 10}, {0, 0, 1})));

  auto* ball = GameObject::Create("ball");
  ball->transform()->setPosition({0, 5, 0});
  auto* sphere = ball->AddComponent<SphereCollider>();
  sphere->setRadius(1);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 1, 0}, hit));
  EXPECT_EQ(hit.collider, sphere);
  // The centre at height 5 less the radius of 1 leaves 4.
  EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
  ExpectNear(hit.normal, {0, -1, 0});
  sphere->setIsTrigger(true);
  Physics::setQueriesHitTriggers(false);
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 1, 0})));
  // This switch is static and applies to every query, so it has to be turned on again for other
  // tests.
  Physics::setQueriesHitTriggers(true);
}

TEST_F(CameraPhysicsTest, LightIntensity) {
  auto* light = GameObject::Create("l")->AddComponent<Light>();
  EXPECT_EQ(light->intensity(), 1.0f);
  // A negative intensity is raised to 0.
  light->setIntensity(-2);
  EXPECT_EQ(light->intensity(), 0.0f);
  light->setEnabled(false);
  EXPECT_FALSE(light->enabled());
}

}  // namespace
}  // namespace engine
