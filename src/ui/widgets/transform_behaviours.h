#pragma once
// Small scene behaviours that place, turn or move objects and cameras:
//   OrbitPlacer       on an orbit about the origin, 1 / divisor above its level, looking at it
//   TargetFollower    keeps the offset to a target that it had at start
//   CameraPlanarAxes  the camera's right and up directions flattened onto the ground plane
//   CameraOrbitZoom   zoom on one axis, rotate while mouse button 1 is held, pan on two axes
//   ClipOffsetMixer   sets a target's local position to the sum of the offsets queued in a frame
//   Rotator           constant rotation in its own or in world space

#include <functional>
#include <vector>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/object.h"
#include "host/engine/core/transform.h"
#include "host/engine/math/vector3.h"
#include "host/engine/media/camera.h"

namespace shell {

class OrbitPlacer : public engine::MonoBehaviour {
 public:
  float elevation = 40.0f;  // degrees
  float azimuth = 45.0f;    // degrees
  float distanceDivisor = 1.0f;

  void Start() override { Apply(); }
  // An elevation whose tangent is 0 (on the horizon) is taken as a tiny one instead of dividing
  // by zero.
  void Apply();
};

class TargetFollower : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Transform> target;
  engine::Vector3 offset;

  void Start() override;
  void Update() override;
};

class CameraPlanarAxes : public engine::MonoBehaviour {
 public:
  engine::Vector3 planarRight;
  engine::Vector3 planarUp;
  engine::Ref<engine::Camera> camera;

  void Start() override;
  void Refresh();
};

class CameraOrbitZoom : public engine::MonoBehaviour {
 public:
  // Smallest orthographic size and field of view a zoom leaves.
  static constexpr float kMinimumZoom = 0.01f;

  engine::Ref<engine::Camera> camera;
  float rotateSpeed = 2.0f;
  float panSpeed = 0.1f;
  float zoomSpeed = 10.0f;

  void Update() override;
};

class ClipOffsetMixer : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Transform> target;
  engine::Ref<engine::GameObject> prefab;
  std::vector<int> ids;

  // Starts the clip sampler on a spawned instance: (instance, mixer, id, a, b). The sampler's
  // module installs it; without one Spawn only places the instance.
  using SamplerStarter = std::function<void(engine::GameObject*, ClipOffsetMixer*, int, float, float)>;
  static SamplerStarter& samplerStarter();

  void Update() override;
  void AddVector(float x, float y, float z);
  void AddId(int id);
  void RemoveId(int id);
  // AddId(id); an instance of the prefab under this transform (keeping its world position), with
  // its sampler started. Returns the instance (null without a prefab).
  engine::GameObject* Spawn(int id, float a, float b);

  int queuedCount() const { return static_cast<int>(queued_.size()); }

 private:
  std::vector<engine::Vector3> queued_;
};

class Rotator : public engine::MonoBehaviour {
 public:
  engine::Vector3 speed;  // degrees per second per axis
  int spaceMode = 0;      // 0 own space, 1 world space, anything else: still

  void Update() override;
};

}  // namespace shell
