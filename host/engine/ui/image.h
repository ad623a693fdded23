#pragma once
// Image (a sprite), RawImage (a texture), Mask and RectMask2D.

#include "host/engine/core/object.h"
#include "host/engine/math/rect.h"
#include "host/engine/ui/graphic.h"
#include "host/engine/ui/layout.h"

namespace engine {

class Sprite;
class Texture2D;

class Image : public MaskableGraphic, public ILayoutElement {
 public:
  enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

  Sprite* sprite() const { return sprite_.get(); }
  void setSprite(Sprite* s);
  Sprite* overrideSprite() const { return overrideSprite_ ? overrideSprite_.get() : sprite_.get(); }
  void setOverrideSprite(Sprite* s);
  Type type() const { return type_; }
  void setType(Type t);
  FillMethod fillMethod() const { return fillMethod_; }
  void setFillMethod(FillMethod m);
  // Clamped to [0, 1]; NaN is refused with an error log.
  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float v);
  int fillOrigin() const { return fillOrigin_; }
  void setFillOrigin(int v);
  bool fillClockwise() const { return fillClockwise_; }
  void setFillClockwise(bool v);
  bool fillCenter() const { return fillCenter_; }
  void setFillCenter(bool v);
  bool preserveAspect() const { return preserveAspect_; }
  void setPreserveAspect(bool v);
  float alphaHitTestMinimumThreshold() const { return alphaHitThreshold_; }
  void setAlphaHitTestMinimumThreshold(float v) { alphaHitThreshold_ = v; }

  // Sprite pixels per unit relative to the canvas's reference pixels per unit.
  float pixelsPerUnit() const;
  // Sizes the rect to the sprite's native size (nothing without a sprite).
  void SetNativeSize() override;
  Texture2D* mainTexture() const override;

  float preferredWidth() const override;
  float preferredHeight() const override;
  float flexibleWidth() const override { return -1; }
  float flexibleHeight() const override { return -1; }

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  Rect DrawingRect() const;
  Ref<Sprite> sprite_;
  Ref<Sprite> overrideSprite_;
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Radial360;
  float fillAmount_ = 1.0f;
  int fillOrigin_ = 0;
  bool fillClockwise_ = true;
  bool fillCenter_ = true;
  bool preserveAspect_ = false;
  float alphaHitThreshold_ = 0;
};

class RawImage : public MaskableGraphic {
 public:
  Texture2D* texture() const;
  void setTexture(Texture2D* t);
  Rect uvRect() const { return uvRect_; }
  void setUvRect(Rect r);
  void SetNativeSize() override;
  Texture2D* mainTexture() const override;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  Ref<Texture2D> texture_;
  Rect uvRect_{0, 0, 1, 1};
};

// Limits raycasts (and, on a renderer, drawing) of the graphics below to its own graphic's rect.
class Mask : public UIBehaviour, public ICanvasRaycastFilter {
 public:
  bool showMaskGraphic() const { return showMaskGraphic_; }
  void setShowMaskGraphic(bool v) { showMaskGraphic_ = v; }
  Graphic* graphic() const { return GetComponent<Graphic>(); }
  bool MaskEnabled() const { return IsActive() && graphic() != nullptr; }
  bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const override;

 private:
  bool showMaskGraphic_ = true;
};

// Clips the graphics below to its rect (no graphic needed).
class RectMask2D : public UIBehaviour, public ICanvasRaycastFilter {
 public:
  Rect canvasRect() const;
  bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const override;
};

}  // namespace engine
