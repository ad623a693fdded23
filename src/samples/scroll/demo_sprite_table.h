#pragma once
// DemoSpriteTable: the demo sprites, set in the scene, looked up by index or by the sprite's own
// name. One table per demo scene; Instance finds the current scene's table.

#include <string>
#include <unordered_map>
#include <vector>

#include "host/engine/assets/sprite.h"
#include "host/engine/core/behaviour.h"
#include "host/engine/core/object.h"

namespace shell {

class DemoSpriteTable : public engine::MonoBehaviour {
 public:
  ~DemoSpriteTable() override;

  // Set in the scene; the order defines the sprite indices.
  std::vector<engine::Ref<engine::Sprite>> Sprites;
  // Kept for the scenes' sake; no code reads it.
  std::string Tag;
  std::unordered_map<std::string, engine::Ref<engine::Sprite>> SpritesByName;

  // The cached table; when none is cached or it is gone, the first active one in the scene.
  static DemoSpriteTable* Instance();

  void Awake() override;

  // None for a name the table does not hold.
  engine::Sprite* GetSprite(const std::string& name) const;
  // None / the empty name for an index outside the array.
  engine::Sprite* GetSpriteByIndex(int index) const;
  std::string GetSpriteNameByIndex(int index) const;
  // A name drawn uniformly with the engine's random range; the empty name when the table is empty.
  std::string GetRandomSpriteName() const;
  int SpriteCount() const { return static_cast<int>(Sprites.size()); }
  // Rebuilds SpritesByName (a later sprite of a duplicate name wins).
  void BuildIndex();

 private:
  static engine::Ref<DemoSpriteTable> instance_;
};

}  // namespace shell
