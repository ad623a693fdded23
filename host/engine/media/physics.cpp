/*
 * Answers ray casts by testing the colliders on active scene objects one by one, without a spatial
 * index. RaycastAll filters by layer, enabled state and trigger setting, lets each collider test
 * itself, and sorts the hits by distance; the Raycast overloads take the first. Boxes are tested
 * in their local space and spheres in world space, but both report world-space points, normals and
 * distances. A ray that starts inside a shape does not hit it.
 */
#include "host/engine/media/physics.h"

#include <algorithm>
#include <cmath>

#include "host/engine/core/game_object.h"
#include "host/engine/core/transform.h"
#include "host/engine/core/type_registry.h"

namespace engine {
namespace {
bool gHitTriggers = true;

nlohmann::json VecJson(Vector3 v) { return nlohmann::json::array({v.x, v.y, v.z}); }
// Accepts an array of exactly three numbers or an object whose missing keys count as 0, so {"y":
// 2} gives (0, 2, 0). Other shapes throw.
Vector3 JsonVec(const nlohmann::json& j) {
  if (j.is_array() && j.size() == 3) return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
  if (j.is_object()) return {j.value("x", 0.0f), j.value("y", 0.0f), j.value("z", 0.0f)};
  throw std::invalid_argument("a vector needs [x, y, z] or {\"x\", \"y\", \"z\"}");
}

// Slab test in local space: entry distance t (in local ray units) and the entry face normal.
bool RayBox(Vector3 o, Vector3 d, Vector3 mn, Vector3 mx, float& tEnter, Vector3& normal) {
  // t0 is the latest entry and t1 the earliest exit over the axes handled so far; the ray is
  // inside the box only between them. For a box of -0.5..0.5 and a ray from z = -5 along +z, x and
  // y are skipped as parallel and z gives 4.5 and 5.5, so the entry is 4.5 with normal (0, 0, -1).
  float t0 = -std::numeric_limits<float>::infinity(), t1 = std::numeric_limits<float>::infinity();
  int axis = -1;
  float sign = 0;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to this pair of faces would divide by nearly zero. It misses if it lies
    // outside them; otherwise the axis sets no limit.
    if (std::fabs(d[i]) < 1e-12f) {
      if (o[i] < mn[i] || o[i] > mx[i]) return false;
      continue;
    }
    float a = (mn[i] - o[i]) / d[i], b = (mx[i] - o[i]) / d[i];
    float s = -1;
    // Travelling towards negative values meets the max face first, so the two are swapped and the
    // normal points to the positive side.
    if (a > b) {
      std::swap(a, b);
      s = 1;
    }
    if (a > t0) {
      t0 = a;
      axis = i;
      sign = s;
    }
    t1 = std::min(t1, b);
    // Entering one slab after leaving another means the ray passes beside the box.
    if (t0 > t1) return false;
  }
  if (axis < 0 || t0 <= 0) return false;  // parallel inside, or the origin is inside
  tEnter = t0;
  normal = Vector3::zero();
  normal[axis] = sign;
  return true;
}
}  // namespace

ENGINE_REGISTER_COMPONENT(Collider, "Collider", Behaviour) {
  t.Field(
      "isTrigger", [](Collider& c, const nlohmann::json& j, const SerializeContext&) { c.setIsTrigger(j.get<bool>()); },
      [](const Collider& c, const SerializeContext&) { return nlohmann::json(c.isTrigger()); });
}

Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }

bool Bounds::Contains(Vector3 p) const {
  Vector3 a = min(), b = max();
  return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
}

bool BoxCollider::RegisterType() {
  static const bool once = [] {
    TypeRegistry::Instance()
        .Register<BoxCollider, Collider>("BoxCollider")
        .Field(
            "center", [](BoxCollider& c, const nlohmann::json& j, const SerializeContext&) { c.center_ = JsonVec(j); },
            [](const BoxCollider& c, const SerializeContext&) { return VecJson(c.center_); })
        .Field(
            "size", [](BoxCollider& c, const nlohmann::json& j, const SerializeContext&) { c.size_ = JsonVec(j); },
            [](const BoxCollider& c, const SerializeContext&) { return VecJson(c.size_); });
    return true;
  }();
  return once;
}
const bool BoxCollider::registered_ = BoxCollider::RegisterType();

Bounds BoxCollider::bounds() const {
  Matrix4x4 m = transform()->localToWorldMatrix();
  // A negative size is harmless here, since the minimum and maximum are taken over all eight
  // corners.
  Vector3 he = size_ * 0.5f;
  Vector3 mn(1e30f, 1e30f, 1e30f), mx(-1e30f, -1e30f, -1e30f);
  // Bits 0, 1 and 2 of i choose the side on x, y and z. All corners are needed because rotation
  // can make any of them the outermost: a unit cube turned 45 degrees about z gets half extents of
  // about 0.707 in x and y.
  for (int i = 0; i < 8; ++i) {
    Vector3 c(center_.x + ((i & 1) ? he.x : -he.x), center_.y + ((i & 2) ? he.y : -he.y),
              center_.z + ((i & 4) ? he.z : -he.z));
    Vector3 w = m.MultiplyPoint3x4(c);
    mn = Vector3::Min(mn, w);
    mx = Vector3::Max(mx, w);
  }
  return {(mn + mx) * 0.5f, (mx - mn) * 0.5f};
}

bool BoxCollider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
  Matrix4x4 toLocal = transform()->worldToLocalMatrix();
  Vector3 o = toLocal.MultiplyPoint3x4(ray.origin);
  // Not normalised again, so t means the same step along the local ray as along the world ray.
  Vector3 d = toLocal.MultiplyVector(ray.direction);
  // Absolute values keep the minimum below the maximum, which RayBox's parallel test needs.
  Vector3 he(std::fabs(size_.x) * 0.5f, std::fabs(size_.y) * 0.5f, std::fabs(size_.z) * 0.5f);
  float t;
  Vector3 n;
  if (!RayBox(o, d, center_ - he, center_ + he, t, n)) return false;
  Vector3 localPoint = o + d * t;
  Vector3 point = transform()->localToWorldMatrix().MultiplyPoint3x4(localPoint);
  // Measured between world points, so scaling of the box does not distort the comparison with
  // maxDistance.
  float dist = Vector3::Distance(point, ray.origin);
  if (dist > maxDistance) return false;
  // Normals go through the inverse transpose.
  Matrix4x4 it = toLocal.transpose();
  hit.point = point;
  // toLocal is already the inverse, so transposing it is enough; normalising then removes the
  // scale's effect on length.
  hit.normal = it.MultiplyVector(n).normalized();
  hit.distance = dist;
  hit.collider = const_cast<BoxCollider*>(this);
  return true;
}

bool SphereCollider::RegisterType() {
  static const bool once = [] {
    TypeRegistry::Instance()
        .Register<SphereCollider, Collider>("SphereCollider")
        .Field("radius", &SphereCollider::radius_)
        .Field(
            "center", [](SphereCollider& c, const nlohmann::json& j, const SerializeContext&) { c.center_ = JsonVec(j); },
            [](const SphereCollider& c, const SerializeContext&) { return VecJson(c.center_); });
    return true;
  }();
  return once;
}
const bool SphereCollider::registered_ = SphereCollider::RegisterType();

namespace {
float WorldRadius(const Transform* t, float r) {
  Vector3 s = t->lossyScale();
  // A sphere stays a sphere under uneven scale by taking the largest axis: radius 0.5 with scale
  // (1, 3, 2) gives 1.5.
  return std::fabs(r) * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}
}  // namespace

Bounds SphereCollider::bounds() const {
  float r = WorldRadius(transform(), radius_);
  return {transform()->TransformPoint(center_), Vector3(r, r, r)};
}

bool SphereCollider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
  Vector3 c = transform()->TransformPoint(center_);
  float r = WorldRadius(transform(), radius_);
  Vector3 oc = ray.origin - c;
  // Solves t² + 2bt + cc = 0, which holds only for a direction of length 1. From 5 units away,
  // aimed at the centre of a radius 1 sphere, b = -5, cc = 24 and disc = 1, so t = 4.
  float b = Vector3::Dot(oc, ray.direction);
  float cc = oc.sqrMagnitude() - r * r;
  if (cc <= 0) return false;  // starts inside
  float disc = b * b - cc;
  if (disc < 0) return false;
  float t = -b - std::sqrt(disc);
  // The smaller root is the near surface; zero or below means the sphere lies behind the origin.
  if (t <= 0 || t > maxDistance) return false;
  hit.point = ray.GetPoint(t);
  hit.normal = (hit.point - c).normalized();
  hit.distance = t;
  hit.collider = const_cast<SphereCollider*>(this);
  return true;
}

bool Physics::queriesHitTriggers() { return gHitTriggers; }
void Physics::setQueriesHitTriggers(bool v) { gHitTriggers = v; }

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
  std::vector<RaycastHit> hits;
  // The negated test also turns away NaN, and a zero direction has no line to follow; both give an
  // empty result.
  if (!(maxDistance >= 0) || ray.direction.sqrMagnitude() == 0) return hits;
  for (GameObject* go : detail::ActiveSceneObjects()) {
    // Bit n of the mask admits layer n, so layer 3 needs the bit worth 8, and a mask of -1 admits
    // every layer.
    if (((1u << go->layer()) & static_cast<unsigned>(layerMask)) == 0) continue;
    for (Collider* c : go->GetComponents<Collider>()) {
      if (!c->enabled() || (c->isTrigger() && !gHitTriggers)) continue;
      RaycastHit h;
      if (c->Raycast(ray, h, maxDistance)) hits.push_back(h);
    }
  }
  // Stable, so hits at equal distance keep the order in which objects and their colliders were
  // visited.
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
  auto hits = RaycastAll(ray, maxDistance, layerMask);
  // On a miss the caller's hit is left as it was.
  if (hits.empty()) return false;
  hit = hits.front();
  return true;
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask) {
  RaycastHit h;
  return Raycast(ray, h, maxDistance, layerMask);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask) {
  return Raycast(Ray(origin, direction), hit, maxDistance, layerMask);
}

}  // namespace engine
