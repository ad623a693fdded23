#pragma once
// WaveMotion: samples a sum of three plane waves (travelling at 0, 45 and 90 degrees) at a point
// every frame; the result is only kept.

#include "host/engine/core/behaviour.h"
#include "host/engine/math/vector2.h"
#include "host/engine/math/vector3.h"

namespace shell {

class WaveMotion : public engine::MonoBehaviour {
 public:
  WaveMotion();
  ~WaveMotion() override;

  float frequency = 0;
  float amplitude = 0;
  float scale = 0;
  float spacing = 0;
  engine::Vector2 samplePoint;
  engine::Vector3 result;

  static float WaveHeight(float frequency, float amplitude, engine::Vector2 p);
  // (height at p, at p + (spacing, 0), at p + (0, spacing)) x scale.
  engine::Vector3 Evaluate(engine::Vector2 p) const;
  void FrameUpdate() { result = Evaluate(samplePoint); }
  void Update() override { FrameUpdate(); }
};

}  // namespace shell
