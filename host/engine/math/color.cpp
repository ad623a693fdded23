#include "host/engine/math/color.h"

#include <cstdio>

namespace engine {

namespace {
// A channel value from 0 to 255 as a byte; NaN (which the clamps let through) is 0, as the
// phone converts it.
std::uint8_t ByteOf(float v) { return v == v ? static_cast<std::uint8_t>(v) : 0; }
std::uint8_t ToByte(float v) { return ByteOf(Mathf::Round(Mathf::Clamp01(v) * 255.0f)); }
std::uint8_t LerpByte(std::uint8_t x, std::uint8_t y, float t) {
  return ByteOf(static_cast<float>(x) + static_cast<float>(y - x) * t);
}
}  // namespace

Color32::Color32(Color c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

Color32 Color32::Lerp(Color32 x, Color32 y, float t) {
  t = Mathf::Clamp01(t);
  return {LerpByte(x.r, y.r, t), LerpByte(x.g, y.g, t), LerpByte(x.b, y.b, t), LerpByte(x.a, y.a, t)};
}

std::string Color::ToString() const {
  char buf[128];
  std::snprintf(buf, sizeof buf, "RGBA(%.3f, %.3f, %.3f, %.3f)", r, g, b, a);
  return buf;
}

std::string Color32::ToString() const {
  char buf[64];
  std::snprintf(buf, sizeof buf, "RGBA(%u, %u, %u, %u)", r, g, b, a);
  return buf;
}

}  // namespace engine
