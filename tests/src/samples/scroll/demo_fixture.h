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
#include "tests/src/samples/scroll/demo_sprites.h"

namespace shell::testing {

class DemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Random::InitState(7);
    texture_ = engine::Texture2D::Create(8, 8);
  }
  void TearDown() override { engine::Engine::Reset(); }

  engine::Sprite* MakeSprite(const std::string& name) { return MakeDemoSprite(texture_, name); }
  // A table whose sprites are set before it wakes, as a scene sets them.
  DemoSpriteTable* MakeTable(const std::vector<std::string>& names) { return MakeDemoSpriteTable(texture_, names); }
  static std::vector<std::string> Names(int n) { return IconNames(n); }
  void Step(float dt, int frames = 1) {
    for (int i = 0; i < frames; ++i) engine::Engine::Step(dt);
  }

  engine::Texture2D* texture_ = nullptr;
};

}  // namespace shell::testing
