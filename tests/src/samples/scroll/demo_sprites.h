#pragma once
// The sprite table the demo fixtures give their panels: sprites on one small texture, named by
// the caller (Names gives "icon0", "icon1", ...), set before the table wakes, as a scene sets them.

#include <string>
#include <vector>

#include "host/engine/assets/sprite.h"
#include "host/engine/assets/texture2d.h"
#include "host/engine/core/game_object.h"
#include "src/samples/scroll/demo_sprite_table.h"

namespace shell::testing {

inline std::vector<std::string> IconNames(int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back("icon" + std::to_string(i));
  return out;
}

inline engine::Sprite* MakeDemoSprite(engine::Texture2D* texture, const std::string& name) {
  engine::Sprite* s = engine::Sprite::Create(texture, engine::Rect(0, 0, 8, 8), engine::Vector2(0.5f, 0.5f));
  s->setName(name);
  return s;
}

// An active "SpriteTable" object whose table holds one sprite of `texture` per name.
inline DemoSpriteTable* MakeDemoSpriteTable(engine::Texture2D* texture, const std::vector<std::string>& names) {
  engine::GameObject* go = engine::GameObject::Create("SpriteTable");
  go->SetActive(false);
  auto* table = go->AddComponent<DemoSpriteTable>();
  for (const auto& n : names) table->Sprites.push_back(MakeDemoSprite(texture, n));
  go->SetActive(true);
  return table;
}

}  // namespace shell::testing
