#pragma once
// EffectSpawner: places a sprite effect stretched between two points. It instantiates one of
// three prefabs through the bundle store, lays the sprite along the segment, records each
// spawned object with its material and deactivates objects handed back.

#include <map>
#include <string>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/object.h"
#include "host/engine/math/color.h"
#include "host/engine/math/vector3.h"

namespace engine {
class Material;
}

namespace shell {

class BundleStore;

class EffectSpawner : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::GameObject> prefabA;
  engine::Ref<engine::GameObject> prefabB;
  engine::Ref<engine::GameObject> prefabC;
  float width = 0.0f;
  float materialValue = 0.0f;
  float scale = 1.0f;
  engine::Color color = engine::Color::white();

  // Kind 2: the second prefab, kind 3: the third, any other: the first. Throws
  // std::runtime_error before the bundle store is known, or for an object without a sprite
  // renderer.
  engine::GameObject* Spawn(const std::string& name, int kind, const std::string& layerName, engine::Vector3 start,
                            engine::Vector3 end);
  // Throws std::runtime_error for an object already recorded or without a sprite renderer.
  void Configure(engine::GameObject* go, const std::string& name, const std::string& layerName, engine::Vector3 start,
                 engine::Vector3 end);
  void Recycle(engine::GameObject* go);

  std::size_t spawnedCount() const { return spawned_.size(); }
  engine::Material* MaterialOf(engine::GameObject* go) const;
  void setBundleStore(BundleStore* store);

  void Start() override;

 private:
  std::map<int, std::pair<engine::Ref<engine::GameObject>, engine::Ref<engine::Material>>> spawned_;
  engine::Ref<BundleStore> bundleStore_;
};

}  // namespace shell
