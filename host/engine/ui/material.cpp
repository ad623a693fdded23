/*
 * Looks up shaders and property ids by name in process-wide tables, and builds materials that keep
 * floats, colors, vectors and textures in separate maps keyed by property name. New shaders and
 * materials are handed to the AssetStore, so callers get plain pointers they do not own.
 */
#include "host/engine/ui/material.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace engine {

Shader* Shader::Find(std::string_view name) {
  if (name.empty()) return nullptr;
  static std::mutex mutex;
  static std::unordered_map<std::string, Ref<Shader>> shaders;
  std::lock_guard lock(mutex);
  auto it = shaders.find(std::string(name));
  // A destroyed shader leaves its entry behind reading as null, so the name then gets a fresh one.
  if (it != shaders.end() && it->second) return it->second.get();
  Shader* s = AssetStore::Adopt(std::make_unique<Shader>(std::string(name)));
  shaders[std::string(name)] = s;
  return s;
}

int Shader::PropertyToID(std::string_view name) {
  static std::mutex mutex;
  static std::unordered_map<std::string, int> ids;
  std::lock_guard lock(mutex);
  // The size is taken before the insertion, so ids run 1, 2, 3 and 0 is never given; a known name
  // keeps its first id.
  auto [it, added] = ids.emplace(std::string(name), static_cast<int>(ids.size()) + 1);
  return it->second;
}

Material::Material(Shader* shader, std::string name) : Asset(std::move(name)), shader_(shader) {
  // Without this entry GetColor would answer clear for an unset _Color.
  colors_["_Color"] = Color::white();
}

Material* Material::Create(Shader* shader, std::string name) {
  if (name.empty() && shader) name = shader->name();
  return AssetStore::Adopt(std::make_unique<Material>(shader, std::move(name)));
}

Material* Material::Instantiate(const Material* original, std::string name) {
  if (!original) return nullptr;
  if (name.empty()) name = original->name() + " (Instance)";
  Material* m = Create(original->shader_.get(), std::move(name));
  // Replaces the white _Color set by the constructor too. The render queue is not among the copied
  // properties, hence the separate assignment.
  m->CopyPropertiesFromMaterial(*original);
  m->renderQueue_ = original->renderQueue_;
  return m;
}

Material* Material::defaultUIMaterial() {
  static Ref<Material> m;
  if (!m) m = Create(Shader::Find("UI/Default"), "Default UI Material");
  return m.get();
}

float Material::GetFloat(std::string_view name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}
Color Material::GetColor(std::string_view name) const {
  auto it = colors_.find(name);
  return it == colors_.end() ? Color::clear() : it->second;
}
Vector4 Material::GetVector(std::string_view name) const {
  auto it = vectors_.find(name);
  return it == vectors_.end() ? Vector4() : it->second;
}
Texture2D* Material::GetTexture(std::string_view name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second.get();
}
bool Material::HasProperty(std::string_view name) const {
  return floats_.count(name) || colors_.count(name) || vectors_.count(name) || textures_.count(name);
}
// Replaces whole maps instead of merging: a property set only on this material is gone afterwards,
// while its shader stays.
void Material::CopyPropertiesFromMaterial(const Material& o) {
  floats_ = o.floats_;
  colors_ = o.colors_;
  vectors_ = o.vectors_;
  textures_ = o.textures_;
  keywords_ = o.keywords_;
}

}  // namespace engine
