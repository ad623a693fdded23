/*
 * Builds sprites over a texture and works out their corner texture coordinates. uv divides by the
 * texture's present size on each call, so the result follows a later resize.
 */
#include "host/engine/assets/sprite.h"

#include "host/engine/core/log.h"

namespace engine {

Sprite* Sprite::Create(Texture2D* texture, const Rect& rect, Vector2 pivot, float pixelsPerUnit) {
  if (IsNull(texture)) {
    Debug::LogError("Sprite.Create: texture is null");
    return nullptr;
  }
  if (rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 || rect.x + rect.width > texture->width() ||
      rect.y + rect.height > texture->height()) {
    Debug::LogError("Sprite.Create: the rectangle does not lie inside texture " + Quoted(texture->name()));
    return nullptr;
  }
  // The negated test also catches NaN, which "<= 0" would let through; size() divides by this
  // value.
  if (!(pixelsPerUnit > 0)) pixelsPerUnit = 100.0f;
  return AssetStore::Adopt(std::unique_ptr<Sprite>(new Sprite(texture, rect, pivot, pixelsPerUnit)));
}

std::array<Vector2, 4> Sprite::uv() const {
  Texture2D* t = texture();
  // Without a texture, or with a zero side, the divisor is 1, which avoids dividing by zero.
  float w = t && t->width() > 0 ? static_cast<float>(t->width()) : 1.0f;
  float h = t && t->height() > 0 ? static_cast<float>(t->height()) : 1.0f;
  float x0 = rect_.x / w, y0 = rect_.y / h, x1 = (rect_.x + rect_.width) / w, y1 = (rect_.y + rect_.height) / h;
  return {Vector2(x0, y0), Vector2(x0, y1), Vector2(x1, y1), Vector2(x1, y0)};
}

}  // namespace engine
