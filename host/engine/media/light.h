#pragma once
// Light: a light source's settings (nothing is lit here).
#include "host/engine/core/behaviour.h"
#include "host/engine/math/color.h"

namespace engine {

enum class LightType { Spot = 0, Directional = 1, Point = 2, Area = 3 };

class Light : public Behaviour {
 public:
  // Registers the type by name (once; engine_types.h calls it at start-up).
  static bool RegisterType();
  float intensity() const { return intensity_; }
  // Negative values become 0.
  void setIntensity(float v) { intensity_ = v < 0 ? 0 : v; }
  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  float range() const { return range_; }
  void setRange(float v) { range_ = v; }
  LightType type() const { return type_; }
  void setType(LightType t) { type_ = t; }

 private:
  static const bool registered_;
  float intensity_ = 1.0f;
  Color color_ = Color::white();
  float range_ = 10.0f;
  LightType type_ = LightType::Point;
};

}  // namespace engine
