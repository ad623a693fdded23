// Effect spawner: the prefab by kind, the sprite laid along the segment, recycling, failures.
#include <gtest/gtest.h>

#include "host/engine/core/transform.h"
#include "host/engine/ui/material.h"
#include "host/engine/ui/renderer.h"
#include "src/assets/effect_spawner.h"
#include "src/assets/names.h"
#include "tests/src/assets/assets_fixture.h"

namespace shell::testing {
namespace {

class EffectSpawnerTest : public AssetsFixture {
 protected:
  // Builds a prefab with a sprite renderer and a child named after it, "mark_A" for "A". Spawn
  // renames the object it makes, so this child is what still tells which prefab a spawned object
  // was copied from.
  engine::GameObject* Template(const std::string& name) {
    auto* t = engine::GameObject::CreateTemplate(name);
    t->AddComponent<engine::SpriteRenderer>();
    auto* mark = engine::GameObject::CreateTemplate("mark_" + name);
    mark->transform()->SetParent(t->transform(), false);
    return t;
  }
};

TEST_F(EffectSpawnerTest, SpawnsByKindAlongTheSegment) {
  auto* go = engine::GameObject::Create("Effects");
  auto* spawner = go->AddComponent<EffectSpawner>();
  EXPECT_THROW(spawner->Spawn("x", 1, "Default", {0, 0, 0}, {1, 0, 0}), std::runtime_error);  // no store yet
  MakeStore();
  Step();  // the spawner starts and finds the store
  spawner->prefabA = Template("A");
  spawner->prefabB = Template("B");
  spawner->prefabC = Template("C");
  // Scale and width differ from one and from each other, so a missing division by the scale or
  // swapped axes would show in the size checks below.
  spawner->scale = 2;
  spawner->width = 0.5f;
  spawner->materialValue = 0.25f;

  struct Case {
    int kind;
    const char* prefab;
  } cases[] = {{1, "A"}, {2, "B"}, {3, "C"}, {7, "A"}};
  // Kind 7 has no prefab of its own and is expected to fall back to A, the same as kind 1.
  for (const auto& c : cases) {
    auto* e = spawner->Spawn("fx", c.kind, "UI", {0, 0, 0}, {4, 0, 0});
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->name(), "fx");
    EXPECT_NE(e->transform()->Find(std::string("mark_") + c.prefab), nullptr) << c.kind;
  }
  // This segment runs along z from (1,0,0) to (1,0,4), so its length is 4 and its midpoint, where
  // the object must sit, is (1,0,2).
  auto* e = spawner->Spawn("beam", 1, "UI", {1, 0, 0}, {1, 0, 4});
  EXPECT_EQ(e->layer(), engine::LayerMask::NameToLayer("UI"));
  EXPECT_EQ(e->transform()->parent(), go->transform());
  EXPECT_EQ(e->transform()->localScale(), engine::Vector3(2, 2, 2));
  auto* r = e->GetComponent<engine::SpriteRenderer>();
  EXPECT_FLOAT_EQ(r->size().x, 2.0f);  // length 4 / scale 2
  EXPECT_FLOAT_EQ(r->size().y, 0.5f);
  EXPECT_EQ(e->transform()->localPosition(), engine::Vector3(1, 0, 2));
  // Four effects from the loop and the beam make five.
  EXPECT_EQ(spawner->spawnedCount(), 5u);
  // The renderer's own material copy is recorded and gets the value.
  auto* live = engine::GameObject::Create("live");
  auto* liveRenderer = live->AddComponent<engine::SpriteRenderer>();
  auto* shared = engine::Material::Create(engine::Shader::Find("Sprites/Default"));
  liveRenderer->setSharedMaterial(shared);
  spawner->Configure(live, "live", "UI", {0, 0, 0}, {1, 0, 0});
  ASSERT_NE(spawner->MaterialOf(live), nullptr);
  // The value must land on the renderer's own copy; written to the shared material, it would
  // change other renderers that use it too.
  EXPECT_NE(spawner->MaterialOf(live), shared);
  EXPECT_FLOAT_EQ(spawner->MaterialOf(live)->GetFloat(assets::kEffectMaterialProperty), 0.25f);
  // Configure also records an object that Spawn did not make, so the count goes from 5 to 6.
  EXPECT_EQ(spawner->spawnedCount(), 6u);

  // A zero-length effect.
  auto* dot = spawner->Spawn("dot", 1, "UI", {3, 3, 3}, {3, 3, 3});
  EXPECT_FLOAT_EQ(dot->GetComponent<engine::SpriteRenderer>()->size().x, 0.0f);

  // Recycled: deactivated and forgotten; the next spawn makes a new object.
  spawner->Recycle(dot);
  EXPECT_FALSE(dot->activeSelf());
  // The dot had raised the count to 7; recycling it takes it back to 6.
  EXPECT_EQ(spawner->spawnedCount(), 6u);
  auto* next = spawner->Spawn("dot", 1, "UI", {0, 0, 0}, {1, 0, 0});
  EXPECT_NE(next, dot);

  // Failures raised to the caller.
  EXPECT_THROW(spawner->Configure(next, "again", "UI", {0, 0, 0}, {1, 0, 0}), std::runtime_error);
  // This object has no sprite renderer to lay along the segment. The call before it fails for
  // another reason: Spawn had already configured that object.
  auto* bare = engine::GameObject::Create("bare");
  EXPECT_THROW(spawner->Configure(bare, "bare", "UI", {0, 0, 0}, {1, 0, 0}), std::runtime_error);
  spawner->prefabB = engine::GameObject::CreateTemplate("NoRenderer");
  EXPECT_THROW(spawner->Spawn("x", 2, "UI", {0, 0, 0}, {1, 0, 0}), std::runtime_error);
}

TEST_F(EffectSpawnerTest, AngleFollowsTheDirection) {
  MakeStore();
  auto* spawner = engine::GameObject::Create("Effects")->AddComponent<EffectSpawner>();
  // The store is handed over directly, so this test can spawn without the step in which the
  // spawner would start and find it.
  spawner->setBundleStore(store);
  spawner->prefabA = Template("A");
  struct Case {
    engine::Vector3 end;
    float z;
  } cases[] = {{{1, 0, 0}, 180}, {{0, 0, 1}, 270}, {{0, 0, -1}, 90}};
  // The rows fit 180 plus the direction's angle in the xz plane: +x is at 0 and gives 180, +z at
  // 90 gives 270, -z at -90 gives 90.
  for (const auto& c : cases) {
    auto* e = spawner->Spawn("e", 1, "Default", {0, 0, 0}, c.end);
    auto euler = e->transform()->localEulerAngles();
    EXPECT_NEAR(euler.x, 90, 0.01);
    // With x at 90 degrees, y and z turn about the same axis, so their split is not unique. Both
    // are brought into 0 to 360 (-90 becomes 270) for the failure message alone.
    float z = std::fmod(euler.z + 360.0f, 360.0f);
    float y = std::fmod(euler.y + 360.0f, 360.0f);
    // Euler angles may come back in an equivalent form; compare the rotation.
    auto q = e->transform()->localRotation();
    auto expected = engine::Quaternion::Euler({90, 0, c.z});
    // A quaternion and its negation are the same rotation, so the absolute value of the dot
    // product is what must be 1.
    EXPECT_NEAR(std::fabs(engine::Quaternion::Dot(q, expected)), 1.0f, 1e-4) << c.z << " got " << y << "," << z;
  }
}

}  // namespace
}  // namespace shell::testing
