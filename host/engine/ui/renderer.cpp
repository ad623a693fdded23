/*
 * Keeps a renderer's sorting layer, material slots and sprite size as values to read back. Slot 0
 * holds a shared material until material() swaps in a copy. The setters that replace slot 0 clear
 * the flag recording that swap.
 */
#include "host/engine/ui/renderer.h"

#include "host/engine/assets/sprite.h"
#include "host/engine/core/game_object.h"
#include "host/engine/ui/canvas.h"
#include "host/engine/ui/material.h"
#include "host/engine/ui/ui_types.h"

namespace engine {

Renderer::Renderer() { RegisterUiTypes(); }

void Renderer::setSortingLayerID(int id) { sortingLayerID_ = SortingLayer::IsValid(id) ? id : 0; }
std::string Renderer::sortingLayerName() const { return SortingLayer::IDToName(sortingLayerID_); }
void Renderer::setSortingLayerName(std::string_view name) { sortingLayerID_ = SortingLayer::NameToID(name); }

void Renderer::setSharedMaterial(Material* m) {
  if (shared_.empty()) shared_.push_back(m);
  else shared_[0] = m;
  ownsFirst_ = false;
}

Material* Renderer::material() {
  if (shared_.empty() || !shared_[0]) return nullptr;
  // The copy takes over slot 0, so sharedMaterial() returns it too; without the flag, each call
  // would copy the previous copy.
  if (!ownsFirst_) {
    shared_[0] = Material::Instantiate(shared_[0].get());
    ownsFirst_ = true;
  }
  return shared_[0].get();
}

std::vector<Material*> Renderer::sharedMaterials() const {
  std::vector<Material*> out;
  for (const auto& m : shared_) out.push_back(m.get());
  return out;
}

void Renderer::setSharedMaterials(const std::vector<Material*>& m) {
  shared_.clear();
  for (Material* x : m) shared_.emplace_back(x);
  ownsFirst_ = false;
}

void SpriteRenderer::setSprite(Sprite* s) { sprite_ = s; }

Vector2 SpriteRenderer::size() const {
  // With a 10 by 10 sprite and a set size of 30 by 20, Sliced gives 30 by 20 but Simple gives 10
  // by 10.
  if (sizeSet_ && drawMode_ != DrawMode::Simple) return size_;
  if (Sprite* s = sprite_.get()) return s->size();
  return sizeSet_ ? size_ : Vector2();
}

}  // namespace engine

namespace engine {
bool Renderer::isVisible() const { return enabled() && gameObject() && gameObject()->activeInHierarchy(); }
}  // namespace engine
