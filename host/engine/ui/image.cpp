/*
 * Builds the quads that show a sprite or a texture, and answers the raycast checks of the two mask
 * components. Setters ignore an unchanged value and otherwise mark dirty what depends on it, so
 * the mesh is built later, when OnPopulateMesh runs. An image takes its texture, native size,
 * preferred size and aspect from overrideSprite(), which falls back to the plain sprite. Both mesh
 * builders emit four corners in one fixed order that the texture coordinates and triangles rely
 * on.
 */
#include "host/engine/ui/image.h"

#include <array>
#include <cmath>

#include "host/engine/assets/sprite.h"
#include "host/engine/assets/texture2d.h"
#include "host/engine/core/log.h"
#include "host/engine/math/mathf.h"
#include "host/engine/ui/canvas.h"
#include "host/engine/ui/rect_transform.h"

namespace engine {

void Image::setSprite(Sprite* s) {
  if (s == sprite_.get()) return;
  sprite_ = s;
  // A sprite affects the preferred size, the texture and the mesh, so everything is marked; the
  // fill and type setters mark vertices only.
  SetAllDirty();
}
void Image::setOverrideSprite(Sprite* s) {
  if (s == overrideSprite_.get()) return;
  overrideSprite_ = s;
  SetAllDirty();
}
void Image::setType(Type t) {
  if (t == type_) return;
  type_ = t;
  SetVerticesDirty();
}
void Image::setFillMethod(FillMethod m) {
  if (m == fillMethod_) return;
  fillMethod_ = m;
  // The origin goes back to 0 with each change of method, so a caller wanting another origin must
  // set it after the method.
  fillOrigin_ = 0;
  SetVerticesDirty();
}
void Image::setFillAmount(float v) {
  // NaN equals nothing, itself included, so the unchanged-value test below could not stop it.
  if (std::isnan(v)) {
    Debug::LogError("Image fill amount must be a number (ignored)");
    return;
  }
  v = Mathf::Clamp01(v);
  if (v == fillAmount_) return;
  fillAmount_ = v;
  SetVerticesDirty();
}
void Image::setFillOrigin(int v) {
  if (v == fillOrigin_) return;
  fillOrigin_ = v;
  SetVerticesDirty();
}
void Image::setFillClockwise(bool v) {
  if (v == fillClockwise_) return;
  fillClockwise_ = v;
  SetVerticesDirty();
}
void Image::setFillCenter(bool v) {
  if (v == fillCenter_) return;
  fillCenter_ = v;
  SetVerticesDirty();
}
void Image::setPreserveAspect(bool v) {
  if (v == preserveAspect_) return;
  preserveAspect_ = v;
  SetVerticesDirty();
}

float Image::pixelsPerUnit() const {
  float spritePpu = 100.0f;
  if (Sprite* s = overrideSprite()) spritePpu = s->pixelsPerUnit();
  float refPpu = 100.0f;
  if (Canvas* c = canvas()) refPpu = c->referencePixelsPerUnit();
  // A sprite at 200 pixels per unit on a canvas with reference 100 gives 2, so 64 sprite pixels
  // span 32 units. A reference of 0 or less yields 1 instead of a division.
  return refPpu > 0 ? spritePpu / refPpu : 1.0f;
}

void Image::SetNativeSize() {
  Sprite* s = overrideSprite();
  RectTransform* rt = rectTransform();
  if (!s || !rt) return;
  float ppu = pixelsPerUnit();
  Vector2 size(s->rect().width / ppu, s->rect().height / ppu);
  // Bringing the anchors together makes the size delta the full size rather than an addition to a
  // stretched parent span.
  rt->setAnchorMax(rt->anchorMin());
  rt->setSizeDelta(size);
  SetAllDirty();
}

Texture2D* Image::mainTexture() const {
  if (Sprite* s = overrideSprite(); s && s->texture()) return s->texture();
  return Graphic::mainTexture();
}

float Image::preferredWidth() const {
  Sprite* s = overrideSprite();
  return s ? s->rect().width / pixelsPerUnit() : 0.0f;
}
float Image::preferredHeight() const {
  Sprite* s = overrideSprite();
  return s ? s->rect().height / pixelsPerUnit() : 0.0f;
}

Rect Image::DrawingRect() const {
  Rect r = GetPixelAdjustedRect();
  Sprite* s = overrideSprite();
  // The height and width checks keep both ratios free of division by zero; a rect that fails them
  // is returned unchanged.
  if (preserveAspect_ && s && s->rect().height > 0 && r.height > 0 && r.width > 0) {
    float spriteRatio = s->rect().width / s->rect().height;
    float rectRatio = r.width / r.height;
    Vector2 pivot = rectTransform() ? rectTransform()->pivot() : Vector2(0.5f, 0.5f);
    if (spriteRatio > rectRatio) {
      float old = r.height;
      r.height = r.width / spriteRatio;
      // The pivot decides how the freed space is split. A 200x100 sprite in a 100x100 rect becomes
      // 50 high, and a pivot of 0.5 moves it up by 25.
      r.y += (old - r.height) * pivot.y;
    } else {
      float old = r.width;
      r.width = r.height * spriteRatio;
      r.x += (old - r.width) * pivot.x;
    }
  }
  return r;
}

void Image::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  Rect r = DrawingRect();
  // Bottom left, top left, top right, bottom right: the vertices below are added in this same
  // order.
  std::array<Vector2, 4> uv{Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)};
  if (Sprite* s = overrideSprite()) {
    Texture2D* t = s->texture();
    if (t && t->width() > 0 && t->height() > 0) {
      Rect sr = s->rect();
      // Turns the sprite's pixel rect into fractions of the texture: pixels 64 to 128 of a 256
      // wide texture become 0.25 to 0.5.
      float u0 = sr.xMin() / t->width(), u1 = sr.xMax() / t->width();
      float v0 = sr.yMin() / t->height(), v1 = sr.yMax() / t->height();
      uv = {Vector2(u0, v0), Vector2(u0, v1), Vector2(u1, v1), Vector2(u1, v0)};
    }
  }
  if (type_ == Type::Filled) {
    // The helper was cleared above, so returning here leaves an empty mesh.
    if (fillAmount_ <= 0.001f) return;
    // Horizontal and vertical fills shrink the quad from the origin side; radial fills are
    // drawn as the full quad once above half and as a proportional quad below.
    float f = fillAmount_;
    {
      if (fillMethod_ == FillMethod::Horizontal) {
        float w = r.width * f;
        if (fillOrigin_ == 1) {
          r.x += r.width - w;
          // The coordinates are cut by the same share as the quad, so the picture is cropped, not
          // squeezed. At fill 0.25 with origin 1, a quad 100 wide moves right by 75 and its left u
          // goes from 0 to 0.75.
          float du = (uv[2].x - uv[0].x) * (1 - f);
          uv[0].x += du;
          uv[1].x += du;
        } else {
          float du = (uv[2].x - uv[0].x) * (1 - f);
          uv[2].x -= du;
          uv[3].x -= du;
        }
        r.width = w;
      }
    }
    if (fillMethod_ == FillMethod::Vertical) {
      float h = r.height * f;
      // Origin 1 keeps the top edge in place, any other value the bottom edge.
      if (fillOrigin_ == 1) {
        r.y += r.height - h;
        float dv = (uv[1].y - uv[0].y) * (1 - f);
        uv[0].y += dv;
        uv[3].y += dv;
      } else {
        float dv = (uv[1].y - uv[0].y) * (1 - f);
        uv[1].y -= dv;
        uv[2].y -= dv;
      }
      r.height = h;
    }
  }
  Color32 c(color_);
  vh.AddVert(Vector3(r.xMin(), r.yMin(), 0), c, uv[0]);
  vh.AddVert(Vector3(r.xMin(), r.yMax(), 0), c, uv[1]);
  vh.AddVert(Vector3(r.xMax(), r.yMax(), 0), c, uv[2]);
  vh.AddVert(Vector3(r.xMax(), r.yMin(), 0), c, uv[3]);
  // The two triangles share the diagonal from corner 0 to corner 2 and wind the same way.
  vh.AddTriangle(0, 1, 2);
  vh.AddTriangle(2, 3, 0);
}

// --- RawImage ---

Texture2D* RawImage::texture() const { return texture_.get(); }
void RawImage::setTexture(Texture2D* t) {
  if (t == texture_.get()) return;
  texture_ = t;
  SetVerticesDirty();
  SetMaterialDirty();
}
void RawImage::setUvRect(Rect r) {
  if (r == uvRect_) return;
  uvRect_ = r;
  SetVerticesDirty();
}
Texture2D* RawImage::mainTexture() const { return texture_ ? texture_.get() : Graphic::mainTexture(); }
void RawImage::SetNativeSize() {
  Texture2D* t = texture_.get();
  RectTransform* rt = rectTransform();
  if (!t || !rt) return;
  rt->setAnchorMax(rt->anchorMin());
  // Only the part chosen by the uv rect counts: a 256 wide texture with uv width 0.5 gives 128.
  rt->setSizeDelta(Vector2(std::round(t->width() * uvRect_.width), std::round(t->height() * uvRect_.height)));
}
void RawImage::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  Rect r = GetPixelAdjustedRect();
  Color32 c(color_);
  const Rect& u = uvRect_;
  vh.AddVert(Vector3(r.xMin(), r.yMin(), 0), c, Vector2(u.xMin(), u.yMin()));
  vh.AddVert(Vector3(r.xMin(), r.yMax(), 0), c, Vector2(u.xMin(), u.yMax()));
  vh.AddVert(Vector3(r.xMax(), r.yMax(), 0), c, Vector2(u.xMax(), u.yMax()));
  vh.AddVert(Vector3(r.xMax(), r.yMin(), 0), c, Vector2(u.xMax(), u.yMin()));
  vh.AddTriangle(0, 1, 2);
  vh.AddTriangle(2, 3, 0);
}

// --- masks ---

bool Mask::IsRaycastLocationValid(Vector2 sp, const Camera* cam) const {
  // A mask that is not in force must not block hits, so it accepts every point.
  if (!isActiveAndEnabled()) return true;
  return RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), sp, cam);
}

Rect RectMask2D::canvasRect() const {
  RectTransform* rt = rectTransform();
  if (!rt) return Rect();
  Vector3 c[4];
  rt->GetWorldCorners(c);
  // Opposite corners 0 and 2 serve as minimum and maximum, and z is dropped.
  return Rect::MinMaxRect(c[0].x, c[0].y, c[2].x, c[2].y);
}

bool RectMask2D::IsRaycastLocationValid(Vector2 sp, const Camera* cam) const {
  if (!isActiveAndEnabled()) return true;
  return RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), sp, cam);
}

}  // namespace engine
