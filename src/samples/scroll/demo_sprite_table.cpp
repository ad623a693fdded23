/*
 * Serves sprites from the scene's array and from a name map built out of it in Awake. Lookups by
 * index read the array directly, while lookups by name see only the map, so BuildIndex must run
 * again after Sprites changes. The static instance is found on demand and then shared by all
 * callers.
 */
#include "src/samples/scroll/demo_sprite_table.h"

#include "host/engine/core/game_object.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/math/random.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(DemoSpriteTable, "DemoSpriteTable", engine::MonoBehaviour) {
  t.Field("Sprites", &DemoSpriteTable::Sprites).Field("Tag", &DemoSpriteTable::Tag);
}

engine::Ref<DemoSpriteTable> DemoSpriteTable::instance_;

DemoSpriteTable::~DemoSpriteTable() = default;

DemoSpriteTable* DemoSpriteTable::Instance() {
  if (!instance_) instance_ = engine::GameObject::FindObjectOfType<DemoSpriteTable>();
  return instance_.get();
}

void DemoSpriteTable::Awake() {
  // Dropping the cached table makes the next Instance call search again instead of returning one
  // found earlier.
  instance_ = nullptr;
  BuildIndex();
}

void DemoSpriteTable::BuildIndex() {
  SpritesByName.clear();
  // Empty slots get no name entry but keep their index, so GetSpriteByIndex can return null within
  // the range.
  for (const auto& sprite : Sprites)
    if (sprite) SpritesByName[sprite->name()] = sprite;
}

engine::Sprite* DemoSpriteTable::GetSprite(const std::string& name) const {
  auto it = SpritesByName.find(name);
  return it == SpritesByName.end() ? nullptr : it->second.get();
}

engine::Sprite* DemoSpriteTable::GetSpriteByIndex(int index) const {
  if (index < 0 || index >= SpriteCount()) return nullptr;
  return Sprites[static_cast<size_t>(index)].get();
}

std::string DemoSpriteTable::GetSpriteNameByIndex(int index) const {
  engine::Sprite* sprite = GetSpriteByIndex(index);
  return sprite ? sprite->name() : std::string();
}

std::string DemoSpriteTable::GetRandomSpriteName() const {
  if (Sprites.empty()) return std::string();
  // An empty slot can be drawn as well and then gives the empty name.
  return GetSpriteNameByIndex(engine::Random::Range(0, SpriteCount()));
}

}  // namespace shell
