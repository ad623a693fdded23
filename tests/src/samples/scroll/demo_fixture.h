#pragma once
// A bare engine for the demo components: a sprite table of named sprites, a seeded random
// generator, frames stepped by hand.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/engine/assets/sprite.h"
#include "host/engine/assets/texture2d.h"
#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/math/random.h"
#include "src/samples/scroll/demo_sprite_table.h"

namespace shell::testing {

class DemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Random::InitState(7);
    texture_ = engine::Texture2D::Create(8, 8);
  }
  void TearDown() override { engine::Engine::Reset(); }

  engine::Sprite* MakeSprite(const std::string& name) {
    engine::Sprite* s = engine::Sprite::Create(texture_, engine::Rect(0, 0, 8, 8), engine::Vector2(0.5f, 0.5f));
    s->setName(name);
    return s;
  }
  // A table whose sprites are set before it wakes, as a scene sets them.
  DemoSpriteTable* MakeTable(const std::vector<std::string>& names) {
    engine::GameObject* go = engine::GameObject::Create("SpriteTable");
    go->SetActive(false);
    auto* table = go->AddComponent<DemoSpriteTable>();
    for (const auto& n : names) table->Sprites.push_back(MakeSprite(n));
    go->SetActive(true);
    return table;
  }
  static std::vector<std::string> Names(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back("icon" + std::to_string(i));
    return out;
  }
  void Step(float dt, int frames = 1) {
    for (int i = 0; i < frames; ++i) engine::Engine::Step(dt);
  }

  engine::Texture2D* texture_ = nullptr;
};

}  // namespace shell::testing
