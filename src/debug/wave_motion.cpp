/*
 * Adds up three sine waves at a point and at two neighbours spacing away along x and y, and scales
 * the three heights into one vector.
 */
#include "src/debug/wave_motion.h"

#include <cmath>

#include "host/engine/core/type_registry.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(WaveMotion, "WaveMotion", engine::MonoBehaviour) {
  t.Field("frequency", &WaveMotion::frequency)
      .Field("amplitude", &WaveMotion::amplitude)
      .Field("scale", &WaveMotion::scale)
      .Field("spacing", &WaveMotion::spacing)
      .Field("samplePoint", &WaveMotion::samplePoint);
}

WaveMotion::WaveMotion() = default;
WaveMotion::~WaveMotion() = default;

float WaveMotion::WaveHeight(float frequency, float amplitude, engine::Vector2 p) {
  float sum = 0;
  for (int k = 0; k < 3; ++k) {
    // The factor is a quarter of pi, so k = 0, 1, 2 gives 0, 45 and 90 degrees.
    float a = static_cast<float>(k) * 0.7853981f;
    // The bracket is the distance of p along the wave's direction. With frequency and amplitude 1
    // and p = (1, 0) the terms are about 0.841, 0.650 and 0, a sum of 1.49; the sum stays within
    // three amplitudes.
    sum += amplitude * std::sin(frequency * (std::cos(a) * p.x + std::sin(a) * p.y));
  }
  return sum;
}

engine::Vector3 WaveMotion::Evaluate(engine::Vector2 p) const {
  engine::Vector3 v(WaveHeight(frequency, amplitude, p), WaveHeight(frequency, amplitude, p + engine::Vector2(spacing, 0)),
                    WaveHeight(frequency, amplitude, p + engine::Vector2(0, spacing)));
  return v * scale;
}

}  // namespace shell
