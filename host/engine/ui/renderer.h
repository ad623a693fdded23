#pragma once
// Renderer (sorting layer and order, materials), SpriteRenderer and MeshRenderer. Nothing is
// drawn; the values are kept for the code above.

#include <string>
#include <string_view>
#include <vector>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/object.h"
#include "host/engine/math/color.h"
#include "host/engine/math/vector2.h"

namespace engine {

class Material;
class Sprite;

class Renderer : public Behaviour {
 public:
  int sortingOrder() const { return sortingOrder_; }
  void setSortingOrder(int v) { sortingOrder_ = v; }
  int sortingLayerID() const { return sortingLayerID_; }
  void setSortingLayerID(int id);
  std::string sortingLayerName() const;
  // Unknown names select the Default layer (as the engine does).
  void setSortingLayerName(std::string_view name);

  // The shared material (may be null).
  Material* sharedMaterial() const { return shared_.empty() ? nullptr : shared_[0].get(); }
  void setSharedMaterial(Material* m);
  // This renderer's own copy of the shared material, made on first use.
  Material* material();
  void setMaterial(Material* m) { setSharedMaterial(m); }
  std::vector<Material*> sharedMaterials() const;
  void setSharedMaterials(const std::vector<Material*>& m);
  bool isVisible() const;

 protected:
  Renderer();

 private:
  int sortingOrder_ = 0;
  int sortingLayerID_ = 0;
  std::vector<Ref<Material>> shared_;
  bool ownsFirst_ = false;
};

class SpriteRenderer : public Renderer {
 public:
  enum class DrawMode { Simple = 0, Sliced = 1, Tiled = 2 };

  Sprite* sprite() const { return sprite_.get(); }
  void setSprite(Sprite* s);
  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  // The drawn size (the sprite's size in Simple mode unless set).
  Vector2 size() const;
  void setSize(Vector2 s) { size_ = s; sizeSet_ = true; }
  DrawMode drawMode() const { return drawMode_; }
  void setDrawMode(DrawMode m) { drawMode_ = m; }
  bool flipX() const { return flipX_; }
  void setFlipX(bool v) { flipX_ = v; }
  bool flipY() const { return flipY_; }
  void setFlipY(bool v) { flipY_ = v; }

 private:
  Ref<Sprite> sprite_;
  Color color_ = Color::white();
  Vector2 size_;
  bool sizeSet_ = false;
  DrawMode drawMode_ = DrawMode::Simple;
  bool flipX_ = false, flipY_ = false;
};

// The renderer of a mesh object (e.g. a skeleton's mesh): the Renderer's values only.
class MeshRenderer : public Renderer {};

}  // namespace engine
