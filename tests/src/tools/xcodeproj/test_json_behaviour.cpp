// JsonTestBehaviour in a scene: it mirrors its object's world position every frame and, with
// its move flag set, moves the object to its target.

#include <gtest/gtest.h>

#include "host/engine/assets/scene_loader.h"
#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/transform.h"
#include "src/tools/xcodeproj/json_test_behaviour.h"

using namespace shell::xcodeproj;

namespace {
void ExpectAt(const engine::Vector3& v, float x, float y, float z) {
  EXPECT_FLOAT_EQ(v.x, x);
  EXPECT_FLOAT_EQ(v.y, y);
  EXPECT_FLOAT_EQ(v.z, z);
}
}  // namespace

TEST(JsonTestBehaviour, MirrorsAndMovesInAScene) {
  engine::Engine::Reset();
  auto roots = engine::SceneLoader::InstantiateScene(
      engine::SceneLoader::Parse(R"({"name": "Json", "objects": [
        {"name": "Parent", "components": [{"type": "Transform", "localPosition": [10, 0, 0]}], "children": [
          {"name": "Still", "components": [{"type": "Transform", "localPosition": [1, 2, 3]},
                                           {"type": "JsonTestBehaviour", "targetPosition": [7, 8, 9]}]},
          {"name": "Mover", "components": [{"type": "Transform", "localPosition": [0, 1, 0]},
                                           {"type": "JsonTestBehaviour", "move": true, "targetPosition": [5, 5, 5]}]}
        ]}]})",
                                   "json.scene"),
      "json.scene");
  ASSERT_EQ(roots.size(), 1u);
  engine::Transform* parent = roots[0]->transform();
  auto* still = parent->Find("Still")->gameObject()->GetComponent<JsonTestBehaviour>();
  auto* mover = parent->Find("Mover")->gameObject()->GetComponent<JsonTestBehaviour>();
  ASSERT_TRUE(still && mover);
  EXPECT_EQ(still->list.Count(), 0u);
  engine::Engine::Step(1.0f / 60);
  // World positions, not local ones; the mover reports where it was, then stands at its target.
  ExpectAt(still->mirroredPosition, 11, 2, 3);
  ExpectAt(mover->mirroredPosition, 10, 1, 0);
  ExpectAt(mover->transform()->position(), 5, 5, 5);
  ExpectAt(still->transform()->position(), 11, 2, 3);
  parent->setPosition({0, 0, 0});
  engine::Engine::Step(1.0f / 60);
  ExpectAt(still->mirroredPosition, 1, 2, 3);
  ExpectAt(mover->mirroredPosition, -5, 5, 5);  // carried along by its parent, then put back
  ExpectAt(mover->transform()->position(), 5, 5, 5);
  mover->move = false;
  parent->setPosition({0, -5, 0});
  engine::Engine::Step(1.0f / 60);
  ExpectAt(mover->mirroredPosition, 5, 0, 5);
  ExpectAt(mover->transform()->position(), 5, 0, 5);
  engine::Engine::Reset();
}
