#pragma once
// Graphic: a UI component that builds a mesh. Dirty graphics are rebuilt once per frame in the
// UI update after LateUpdate (or at once by Canvas::ForceUpdateCanvases): the rebuild calls the
// virtual OnPopulateMesh with an empty VertexHelper, lets the object's IMeshModifier components
// change it, and keeps the result (mesh()). MaskableGraphic adds the mask roles.

#include <functional>
#include <vector>

#include "host/engine/core/object.h"
#include "host/engine/math/color.h"
#include "host/engine/math/rect.h"
#include "host/engine/ui/canvas_update_registry.h"
#include "host/engine/ui/ui_behaviour.h"
#include "host/engine/ui/vertex_helper.h"

namespace engine {

class Canvas;
class Camera;
class Material;
class Texture2D;

// Components that change a graphic's mesh after it was populated.
class IMeshModifier {
 public:
  virtual ~IMeshModifier() = default;
  virtual void ModifyMesh(VertexHelper& vh) = 0;
};

// Components that limit where a raycast may hit the graphics under them.
class ICanvasRaycastFilter {
 public:
  virtual ~ICanvasRaycastFilter() = default;
  virtual bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const = 0;
};

class Graphic : public UIBehaviour, public ICanvasElement {
 public:
  ~Graphic() override;

  Color color() const { return color_; }
  void setColor(Color c);
  bool raycastTarget() const { return raycastTarget_; }
  void setRaycastTarget(bool v) { raycastTarget_ = v; }

  // The material set on the graphic, or the default one.
  virtual Material* material() const;
  virtual void setMaterial(Material* m);
  virtual Material* defaultMaterial() const;
  virtual Material* materialForRendering() const { return material(); }
  // The texture drawn (the material's, or the white texture).
  virtual Texture2D* mainTexture() const;

  // The nearest enabled canvas above (or on) the object.
  Canvas* canvas() const;
  // Draw order of this graphic within its sorting canvas (-1 when not on a canvas).
  int depth() const;

  virtual void SetAllDirty();
  virtual void SetLayoutDirty();
  virtual void SetVerticesDirty();
  virtual void SetMaterialDirty();
  bool verticesDirty() const { return vertsDirty_; }

  int RegisterDirtyLayoutCallback(std::function<void()> cb) { return Add(layoutCallbacks_, std::move(cb)); }
  void UnregisterDirtyLayoutCallback(int id) { Remove(layoutCallbacks_, id); }
  int RegisterDirtyVerticesCallback(std::function<void()> cb) { return Add(vertsCallbacks_, std::move(cb)); }
  void UnregisterDirtyVerticesCallback(int id) { Remove(vertsCallbacks_, id); }
  int RegisterDirtyMaterialCallback(std::function<void()> cb) { return Add(materialCallbacks_, std::move(cb)); }
  void UnregisterDirtyMaterialCallback(int id) { Remove(materialCallbacks_, id); }

  // ICanvasElement
  void Rebuild(CanvasUpdate update) override;
  Transform* elementTransform() const override { return transform(); }
  bool IsElementDestroyed() const override { return destroyed(); }

  // The last mesh built, and how many times it was built.
  const UIMesh& mesh() const { return mesh_; }
  int meshBuildCount() const { return meshBuildCount_; }

  // Whether the screen point hits this graphic: inside its rect (edges included), allowed by
  // the raycast filters and canvas groups of the object and its parents.
  virtual bool Raycast(Vector2 screenPoint, const Camera* eventCamera) const;
  Rect GetPixelAdjustedRect() const;
  Vector2 PixelAdjustPoint(Vector2 p) const { return p; }

  // Tint set by selectable transitions (applied at once; nothing is animated).
  void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB = true);
  void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
  Color canvasRendererColor() const { return rendererColor_; }

  virtual void SetNativeSize() {}

  // Enabled graphics whose canvas is `canvas`, in no particular order.
  static std::vector<Graphic*> GraphicsForCanvas(const Canvas* canvas);

  void OnEnable() override;
  void OnDisable() override;
  void OnRectTransformDimensionsChange() override;
  void OnTransformParentChanged() override { SetAllDirty(); }
  void OnCanvasHierarchyChanged() override { SetAllDirty(); }

 protected:
  Graphic();
  virtual void OnPopulateMesh(VertexHelper& vh);
  virtual void UpdateGeometry();
  virtual void UpdateMaterial() {}

  Color color_ = Color::white();
  Ref<Material> material_;

 private:
  using Callbacks = std::vector<std::pair<int, std::function<void()>>>;
  int Add(Callbacks& list, std::function<void()> cb);
  static void Remove(Callbacks& list, int id);
  static void Fire(const Callbacks& list);

  bool raycastTarget_ = true;
  bool vertsDirty_ = false;
  bool materialDirty_ = false;
  UIMesh mesh_;
  int meshBuildCount_ = 0;
  Color rendererColor_ = Color::white();
  Callbacks layoutCallbacks_, vertsCallbacks_, materialCallbacks_;
  int nextCallback_ = 0;
};

class MaskableGraphic : public Graphic {
 public:
  bool maskable() const { return maskable_; }
  void setMaskable(bool v) { maskable_ = v; }
  bool isMaskingGraphic() const { return isMaskingGraphic_; }
  void setIsMaskingGraphic(bool v) { isMaskingGraphic_ = v; }
  void RecalculateClipping() {}
  void RecalculateMasking() {}

 protected:
  MaskableGraphic() = default;

 private:
  bool maskable_ = true;
  bool isMaskingGraphic_ = false;
};

}  // namespace engine
