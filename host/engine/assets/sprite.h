#pragma once
// Sprite: a rectangle of a texture with a pivot and a pixels-per-unit scale. It refers to its
// texture (which it does not own).

#include <array>
#include <string>

#include "host/engine/assets/asset.h"
#include "host/engine/assets/texture2d.h"
#include "host/engine/math/rect.h"
#include "host/engine/math/vector2.h"

namespace engine {

class Sprite final : public Asset {
 public:
  // `pivot` is relative to the rectangle (0..1). Null (error log) when the texture is null or
  // the rectangle does not lie inside it.
  static Sprite* Create(Texture2D* texture, const Rect& rect, Vector2 pivot, float pixelsPerUnit = 100.0f);

  Texture2D* texture() const { return texture_.get(); }
  const Rect& rect() const { return rect_; }
  const Rect& textureRect() const { return rect_; }
  // In pixels, from the rectangle's bottom-left corner.
  Vector2 pivot() const { return Vector2(pivot_.x * rect_.width, pivot_.y * rect_.height); }
  Vector2 normalizedPivot() const { return pivot_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  // Size in world units.
  Vector2 size() const { return Vector2(rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_); }
  // Texture coordinates of the corners: bottom-left, top-left, top-right, bottom-right.
  std::array<Vector2, 4> uv() const;

 private:
  Sprite(Texture2D* texture, const Rect& rect, Vector2 pivot, float ppu)
      : Asset(texture ? texture->name() : std::string()), texture_(texture), rect_(rect), pivot_(pivot),
        pixelsPerUnit_(ppu) {}
  Ref<Texture2D> texture_;
  Rect rect_;
  Vector2 pivot_;
  float pixelsPerUnit_;
};

}  // namespace engine
