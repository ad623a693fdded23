/*
 * Converts points between screen pixels, the 0..1 viewport and world space, and builds pick rays
 * from them. Screen conversions go through viewport space using pixelRect(), so they follow the
 * current screen size. World conversions combine the transform's pose with the view's half extents
 * at the point's depth. Matrices and extents are computed on each call, so a moved transform or
 * changed setting takes effect at once.
 */
#include "host/engine/media/camera.h"

#include <algorithm>
#include <cmath>

#include "host/engine/core/game_object.h"
#include "host/engine/core/transform.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/math/mathf.h"
#include "host/engine/media/physics.h"
#include "host/engine/platform/screen.h"

namespace engine {

bool Camera::RegisterType() {
  // The function-local static runs the registration once, whether the first call comes from
  // registered_ during static initialisation or from start-up code.
  static const bool once = [] {
    TypeRegistry::Instance()
        .Register<Camera, Behaviour>("Camera")
        .Field("orthographic", &Camera::orthographic_)
        .Field("orthographicSize", &Camera::orthographicSize_)
        .Field("fieldOfView", &Camera::fieldOfView_)
        .Field("nearClipPlane", &Camera::near_)
        .Field("farClipPlane", &Camera::far_)
        .Field("depth", &Camera::depth_)
        .Field("cullingMask", &Camera::cullingMask_);
    return true;
  }();
  return once;
}
const bool Camera::registered_ = Camera::RegisterType();

Camera* Camera::main() {
  for (GameObject* go : detail::ActiveSceneObjects()) {
    if (!go->CompareTag("MainCamera")) continue;
    // One object may hold several cameras, so a disabled one is passed over and the search goes
    // on, even to later tagged objects.
    for (Camera* c : go->GetComponents<Camera>())
      if (c->enabled()) return c;
  }
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (GameObject* go : detail::ActiveSceneObjects())
    for (Camera* c : go->GetComponents<Camera>())
      if (c->enabled()) out.push_back(c);
  return out;
}

void Camera::setFieldOfView(float v) { fieldOfView_ = std::clamp(v, 1e-5f, 179.0f); }

void Camera::setRect(Rect r) {
  // Clamps the two corners rather than the width, so the part hanging off the screen is cut away:
  // x 0.5 with width 1 gives corners 0.5 and 1, hence width 0.5.
  float x0 = std::clamp(r.x, 0.0f, 1.0f), y0 = std::clamp(r.y, 0.0f, 1.0f);
  float x1 = std::clamp(r.x + r.width, 0.0f, 1.0f), y1 = std::clamp(r.y + r.height, 0.0f, 1.0f);
  rect_ = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

Rect Camera::pixelRect() const {
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  return Rect(rect_.x * w, rect_.y * h, rect_.width * w, rect_.height * h);
}
int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }
float Camera::aspect() const {
  Rect p = pixelRect();
  // A viewport without height reports 1, which avoids dividing by zero in the projection and half
  // extents.
  return p.height > 0 ? p.width / p.height : 1.0f;
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
  Transform* t = transform();
  // Unit scale keeps the object's own scale out of the view. The z flip turns the transform's
  // forward +z into camera space -z, so local (0, 0, -5) lands 5 units ahead.
  return Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one()) * Matrix4x4::Scale({1, 1, -1});
}
Matrix4x4 Camera::worldToCameraMatrix() const { return cameraToWorldMatrix().inverse(); }

Matrix4x4 Camera::projectionMatrix() const {
  if (orthographic_) {
    float a = aspect();
    return Matrix4x4::Ortho(-orthographicSize_ * a, orthographicSize_ * a, -orthographicSize_, orthographicSize_,
                            near_, far_);
  }
  return Matrix4x4::Perspective(fieldOfView_, aspect(), near_, far_);
}

namespace {
// Half extents of the view at distance d in front of the camera.
void HalfExtents(const Camera& c, float d, float& hx, float& hy) {
  if (c.orthographic()) {
    hy = c.orthographicSize();
  } else {
    // At 60 degrees and d = 10 this is tan(30°) * 10, about 5.77. The orthographic branch ignores
    // d because that view does not widen.
    hy = std::tan(c.fieldOfView() * Mathf::Deg2Rad * 0.5f) * d;
  }
  hx = hy * c.aspect();
}
}  // namespace

Vector3 Camera::ScreenToViewportPoint(Vector3 p) const {
  Rect r = pixelRect();
  // An empty viewport yields 0 on that axis instead of dividing by zero; z passes through
  // unchanged as the depth.
  return {r.width != 0 ? (p.x - r.x) / r.width : 0, r.height != 0 ? (p.y - r.y) / r.height : 0, p.z};
}
Vector3 Camera::ViewportToScreenPoint(Vector3 p) const {
  Rect r = pixelRect();
  return {r.x + p.x * r.width, r.y + p.y * r.height, p.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 p) const {
  float hx, hy;
  HalfExtents(*this, p.z, hx, hy);
  // Maps 0..1 to -1..1 around the view's centre, so x = 0.5 gives 0 and x = 1 gives +hx.
  Vector3 local((p.x * 2 - 1) * hx, (p.y * 2 - 1) * hy, -p.z);
  return cameraToWorldMatrix().MultiplyPoint3x4(local);
}

Vector3 Camera::WorldToViewportPoint(Vector3 p) const {
  Vector3 c = worldToCameraMatrix().MultiplyPoint3x4(p);
  float d = -c.z;
  float hx, hy;
  HalfExtents(*this, d, hx, hy);
  // In perspective a point at depth 0 has zero extents; it is reported at the centre, 0.5, rather
  // than divided by zero.
  float vx = hx != 0 ? (c.x / hx + 1) * 0.5f : 0.5f;
  float vy = hy != 0 ? (c.y / hy + 1) * 0.5f : 0.5f;
  return {vx, vy, d};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 p) const { return ViewportToWorldPoint(ScreenToViewportPoint(p)); }
Vector3 Camera::WorldToScreenPoint(Vector3 p) const { return ViewportToScreenPoint(WorldToViewportPoint(p)); }

Ray Camera::ViewportPointToRay(Vector3 p) const {
  Vector3 nearPoint = ViewportToWorldPoint({p.x, p.y, near_});
  if (orthographic_) return Ray(nearPoint, transform()->forward());
  Vector3 dir = nearPoint - transform()->position();
  // With a near plane of 0 the near point coincides with the camera position and leaves no
  // direction, so forward stands in.
  if (dir.sqrMagnitude() == 0) dir = transform()->forward();
  return Ray(nearPoint, dir);
}

Ray Camera::ScreenPointToRay(Vector3 p) const { return ViewportPointToRay(ScreenToViewportPoint(p)); }

}  // namespace engine
