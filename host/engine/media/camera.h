#pragma once
// Camera: a view into the scene (nothing is rendered). It keeps the projection settings and
// does the screen / viewport / world conversions and screen rays that scripts and ray casts
// use. Screen points are in pixels with (0, 0) at the lower left; z is the distance in world
// units in front of the camera. Camera space looks down -z (right-handed), as the engine's
// cameraToWorldMatrix reports it.
#include <vector>
#include "host/engine/core/behaviour.h"
#include "host/engine/math/color.h"
#include "host/engine/math/matrix4x4.h"
#include "host/engine/math/rect.h"
#include "host/engine/math/vector3.h"

namespace engine {

struct Ray;

class Camera : public Behaviour {
 public:
  // Registers the type by name (once; engine_types.h calls it at start-up).
  static bool RegisterType();
  // The first enabled camera tagged "MainCamera" on an active object; null when none.
  static Camera* main();
  // Enabled cameras on active objects, in scene order.
  static std::vector<Camera*> allCameras();

  bool orthographic() const { return orthographic_; }
  void setOrthographic(bool v) { orthographic_ = v; }
  // Half the view's height in world units (orthographic).
  float orthographicSize() const { return orthographicSize_; }
  void setOrthographicSize(float v) { orthographicSize_ = v; }
  // Vertical field of view in degrees (perspective), kept within 1e-5 .. 179.
  float fieldOfView() const { return fieldOfView_; }
  void setFieldOfView(float v);
  float nearClipPlane() const { return near_; }
  void setNearClipPlane(float v) { near_ = v; }
  float farClipPlane() const { return far_; }
  void setFarClipPlane(float v) { far_ = v; }
  float depth() const { return depth_; }
  void setDepth(float v) { depth_ = v; }
  int cullingMask() const { return cullingMask_; }
  void setCullingMask(int v) { cullingMask_ = v; }
  Color backgroundColor() const { return background_; }
  void setBackgroundColor(Color c) { background_ = c; }
  // Normalised viewport rectangle on the screen (0, 0, 1, 1 by default; clamped to the screen).
  Rect rect() const { return rect_; }
  void setRect(Rect r);
  // The viewport in screen pixels.
  Rect pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;
  // pixelWidth / pixelHeight.
  float aspect() const;

  Matrix4x4 cameraToWorldMatrix() const;
  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 projectionMatrix() const;

  Vector3 ScreenToWorldPoint(Vector3 position) const;
  Vector3 WorldToScreenPoint(Vector3 position) const;
  Vector3 ViewportToWorldPoint(Vector3 position) const;
  Vector3 WorldToViewportPoint(Vector3 position) const;
  Vector3 ScreenToViewportPoint(Vector3 position) const;
  Vector3 ViewportToScreenPoint(Vector3 position) const;
  // A ray from the near plane through the screen point (z ignored), direction normalised.
  Ray ScreenPointToRay(Vector3 position) const;
  Ray ViewportPointToRay(Vector3 position) const;

 private:
  static const bool registered_;
  bool orthographic_ = false;
  float orthographicSize_ = 5.0f;
  float fieldOfView_ = 60.0f;
  float near_ = 0.3f, far_ = 1000.0f;
  float depth_ = 0;
  int cullingMask_ = -1;
  Color background_{0.192f, 0.302f, 0.475f, 0.0f};
  Rect rect_{0, 0, 1, 1};
};

}  // namespace engine
