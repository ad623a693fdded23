#pragma once
// Ray casts against simple colliders (boxes and spheres on game objects). There is no
// simulation: colliders are read where their transforms place them at the time of the cast.
#include <limits>
#include <vector>
#include "host/engine/core/behaviour.h"
#include "host/engine/math/vector3.h"

namespace engine {

class Collider;
class Transform;

struct Ray {
  Vector3 origin;
  Vector3 direction{0, 0, 1};  // normalised by the constructor

  Ray() = default;
  Ray(Vector3 origin_, Vector3 direction_) : origin(origin_), direction(direction_.normalized()) {}
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0;
  Collider* collider = nullptr;
  Transform* transform() const;
};

struct Bounds {
  Vector3 center;
  Vector3 extents;
  Vector3 size() const { return extents * 2.0f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  bool Contains(Vector3 p) const;
};

class Collider : public Behaviour {
 public:
  bool isTrigger() const { return isTrigger_; }
  void setIsTrigger(bool v) { isTrigger_ = v; }
  // World-space axis-aligned bounds.
  virtual Bounds bounds() const = 0;
  // The nearest entry of the ray into the collider within maxDistance; a ray that starts
  // inside does not hit.
  virtual bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const = 0;

 protected:
  Collider() = default;
  bool isTrigger_ = false;
};

class BoxCollider : public Collider {
 public:
  // Registers the type by name (once; engine_types.h calls it at start-up).
  static bool RegisterType();
  // Local centre and size (scaled and turned by the transform).
  Vector3 center() const { return center_; }
  void setCenter(Vector3 v) { center_ = v; }
  Vector3 size() const { return size_; }
  void setSize(Vector3 v) { size_ = v; }
  Bounds bounds() const override;
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const override;

 private:
  static const bool registered_;
  Vector3 center_{0, 0, 0};
  Vector3 size_{1, 1, 1};
};

class SphereCollider : public Collider {
 public:
  // Registers the type by name (once; engine_types.h calls it at start-up).
  static bool RegisterType();
  Vector3 center() const { return center_; }
  void setCenter(Vector3 v) { center_ = v; }
  // Local radius, scaled by the largest absolute component of the lossy scale.
  float radius() const { return radius_; }
  void setRadius(float v) { radius_ = v; }
  Bounds bounds() const override;
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const override;

 private:
  static const bool registered_;
  Vector3 center_{0, 0, 0};
  float radius_ = 0.5f;
};

class Physics {
 public:
  static constexpr int IgnoreRaycastLayer = 1 << 2;
  static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
  static constexpr int AllLayers = ~0;
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // Whether trigger colliders are hit (default true).
  static bool queriesHitTriggers();
  static void setQueriesHitTriggers(bool v);

  // The nearest hit of enabled colliders on active scene objects whose layer is in the mask.
  static bool Raycast(const Ray& ray, float maxDistance = kInfinity, int layerMask = DefaultRaycastLayers);
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                      int layerMask = DefaultRaycastLayers);
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                      int layerMask = DefaultRaycastLayers);
  // Every hit (one per collider), nearest first.
  static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                            int layerMask = DefaultRaycastLayers);
};

}  // namespace engine
