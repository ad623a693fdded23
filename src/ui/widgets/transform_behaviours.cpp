/*
 * Places, turns and moves objects and cameras from per-frame updates, and registers each
 * behaviour's fields with the engine. OrbitPlacer and CameraPlanarAxes compute at start and again
 * only when Apply or Refresh is called, while the others do their work in Update. ClipOffsetMixer
 * alone collects input between frames: AddVector queues offsets and the next Update sums and
 * clears them. A reference that is needed but not set ends in Missing, which throws instead of
 * skipping the work.
 */
#include "src/ui/widgets/transform_behaviours.h"

#include <algorithm>
#include <cmath>

#include "host/engine/core/time.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/math/matrix4x4.h"
#include "host/engine/math/quaternion.h"
#include "host/engine/platform/input.h"
#include "src/ui/widgets/widget_names.h"

namespace shell {

// The strings are the registered names and are separate from the C++ identifiers, so renaming a
// member does not rename what is registered.
ENGINE_REGISTER_COMPONENT(OrbitPlacer, "OrbitPlacer", engine::MonoBehaviour) {
  t.Field("elevation", &OrbitPlacer::elevation)
      .Field("azimuth", &OrbitPlacer::azimuth)
      .Field("distanceDivisor", &OrbitPlacer::distanceDivisor)
      .Method("Apply", &OrbitPlacer::Apply);
}
ENGINE_REGISTER_COMPONENT(TargetFollower, "TargetFollower", engine::MonoBehaviour) {
  t.Field("target", &TargetFollower::target).Field("offset", &TargetFollower::offset);
}
ENGINE_REGISTER_COMPONENT(CameraPlanarAxes, "CameraPlanarAxes", engine::MonoBehaviour) {
  t.Field("planarRight", &CameraPlanarAxes::planarRight)
      .Field("planarUp", &CameraPlanarAxes::planarUp)
      .Field("camera", &CameraPlanarAxes::camera)
      .Method("Refresh", &CameraPlanarAxes::Refresh);
}
ENGINE_REGISTER_COMPONENT(CameraOrbitZoom, "CameraOrbitZoom", engine::MonoBehaviour) {
  t.Field("camera", &CameraOrbitZoom::camera)
      .Field("rotateSpeed", &CameraOrbitZoom::rotateSpeed)
      .Field("panSpeed", &CameraOrbitZoom::panSpeed)
      .Field("zoomSpeed", &CameraOrbitZoom::zoomSpeed);
}
ENGINE_REGISTER_COMPONENT(ClipOffsetMixer, "ClipOffsetMixer", engine::MonoBehaviour) {
  t.Field("target", &ClipOffsetMixer::target).Field("prefab", &ClipOffsetMixer::prefab).Field("ids", &ClipOffsetMixer::ids);
}
ENGINE_REGISTER_COMPONENT(Rotator, "Rotator", engine::MonoBehaviour) {
  // The speed's inspector tooltip: widgets::kRotatorSpeedTooltip.
  t.Field("speed", &Rotator::speed).Field("spaceMode", &Rotator::spaceMode);
}

namespace {
constexpr float kPi = 3.1415927f;
// Below this the tangent of the elevation counts as the horizon.
constexpr float kMinimumTangent = 1e-4f;
// Does not return, so code after a check that calls it may use the reference.
[[noreturn]] void Missing(const engine::Object& self, const char* what) {
  throw engine::MissingReferenceError(self.ToString() + ": no " + what);
}
}  // namespace

// The offset has height 1 and horizontal length 1 / tan(elevation), which puts the object at that
// angle above the origin. Elevation 45, azimuth 0 and divisor 2 give the position (0, 0.5, -0.5)
// and the view direction (0, -1, 1).
void OrbitPlacer::Apply() {
  const float e = elevation / 180.0f * kPi;
  const float az = azimuth / 180.0f * kPi;
  float t = std::tan(e);
  // Keeps the sign of the tangent and limits the horizontal length to 10000 before the division by
  // distanceDivisor.
  if (std::fabs(t) < kMinimumTangent) t = t < 0 ? -kMinimumTangent : kMinimumTangent;
  const float s = std::sin(az), c = std::cos(az);
  transform()->setPosition(engine::Vector3(s / t, 1, -c / t) / distanceDivisor);
  transform()->setRotation(engine::Quaternion::LookRotation(engine::Vector3(-s / t, -1, c / t), engine::Vector3::up()));
}

// Overwrites any offset set before the start. With the target at x = 5 and this object at x = 2
// the offset is 3, so a target moved to 9 puts this object at 6.
void TargetFollower::Start() {
  if (!target) Missing(*this, "target");
  offset = target->position() - transform()->position();
}

void TargetFollower::Update() {
  if (!target) Missing(*this, "target");
  transform()->setPosition(target->position() - offset);
}

// Replaces a camera set earlier with the main camera. The axes do not follow later camera moves
// until Refresh is called again.
void CameraPlanarAxes::Start() {
  camera = engine::Camera::main();
  Refresh();
}

// Dropping y shortens a tilted axis, so both are normalized afterwards. A camera facing +z and
// pitched down 45 degrees has up (0, 0.71, 0.71), which becomes (0, 0, 1).
void CameraPlanarAxes::Refresh() {
  if (!camera) Missing(*this, "camera");
  const engine::Matrix4x4 m = camera->cameraToWorldMatrix();
  engine::Vector3 r = m.MultiplyVector({1, 0, 0});
  r.y = 0;
  engine::Vector3 u = m.MultiplyVector({0, 1, 0});
  u.y = 0;
  planarRight = r.normalized();
  planarUp = u.normalized();
}

// Axis values are applied per frame without a time factor. A scroll of 0.1 at zoomSpeed 10 takes a
// field of view from 60 to 59; kMinimumZoom bounds it below and nothing bounds it above.
void CameraOrbitZoom::Update() {
  if (!camera) Missing(*this, "camera");
  const float z = engine::Input::GetAxis(widgets::kZoomAxis);
  if (z != 0) {
    if (camera->orthographic())
      camera->setOrthographicSize(std::max(kMinimumZoom, camera->orthographicSize() - z * zoomSpeed));
    else
      camera->setFieldOfView(std::max(kMinimumZoom, camera->fieldOfView() - z * zoomSpeed));
  }
  engine::Transform* t = camera->transform();
  if (engine::Input::GetMouseButton(1)) {
    t->Rotate({-engine::Input::GetAxis(widgets::kLookAxisY) * rotateSpeed,
               engine::Input::GetAxis(widgets::kLookAxisX) * rotateSpeed, 0},
              engine::Space::Self);
  }
  const float h = engine::Input::GetAxis(widgets::kPanAxisX);
  const float v = engine::Input::GetAxis(widgets::kPanAxisY);
  // Panning comes after the rotation and uses the camera's own axes, so it follows the direction
  // just turned to.
  if (h != 0) t->Translate({h * panSpeed, 0, 0}, engine::Space::Self);
  if (v != 0) t->Translate({0, v * panSpeed, 0}, engine::Space::Self);
}

// One slot shared by all mixers; assigning through the returned reference installs a starter and
// replaces the previous one.
ClipOffsetMixer::SamplerStarter& ClipOffsetMixer::samplerStarter() {
  static SamplerStarter starter;
  return starter;
}

// The sum replaces the local position rather than adding to it: (1, 0, 0) and (0, 2, 0) give (1,
// 2, 0). With nothing queued the target keeps its position.
void ClipOffsetMixer::Update() {
  if (queued_.empty()) return;
  engine::Vector3 sum;
  for (const engine::Vector3& v : queued_) sum = sum + v;
  queued_.clear();
  if (!target) Missing(*this, "target");
  target->setLocalPosition(sum);
}

void ClipOffsetMixer::AddVector(float x, float y, float z) { queued_.emplace_back(x, y, z); }

void ClipOffsetMixer::AddId(int id) { ids.push_back(id); }

// Removes just the first match, so an id added twice stays listed once; an unknown id changes
// nothing.
void ClipOffsetMixer::RemoveId(int id) {
  auto it = std::find(ids.begin(), ids.end(), id);
  if (it != ids.end()) ids.erase(it);
}

// The id is listed before the starter runs, so a starter can already find it in ids.
engine::GameObject* ClipOffsetMixer::Spawn(int id, float a, float b) {
  AddId(id);
  if (!prefab) Missing(*this, "prefab");
  engine::GameObject* instance = engine::GameObject::Instantiate(prefab.get());
  instance->transform()->SetParent(transform(), true);
  if (const SamplerStarter& start = samplerStarter()) start(instance, this, id, a, b);
  return instance;
}

// Scaling by the frame time makes the speed independent of the frame rate: 90 degrees per second
// over 0.02 s turns 1.8 degrees.
void Rotator::Update() {
  if (spaceMode != 0 && spaceMode != 1) return;
  transform()->Rotate(speed * engine::Time::deltaTime(), spaceMode == 0 ? engine::Space::Self : engine::Space::World);
}

}  // namespace shell
