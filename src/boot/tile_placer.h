#pragma once
// Puts one tile carrying tileObject at cell (10, 10, 0) of the tilemap on the child named
// boot::kTilePlacerChild. Nothing in the shell uses it.

#include "host/engine/core/behaviour.h"
#include "host/engine/core/object.h"

namespace engine {
class GameObject;
class Tilemap;
}  // namespace engine

namespace shell {

namespace boot {
inline constexpr const char* kTilePlacerChild = "Tilemap";
}

class TilePlacer : public engine::MonoBehaviour {
 public:
  void Start() override;

  engine::Ref<engine::Tilemap> tilemap;
  engine::Ref<engine::GameObject> tileObject;
};

}  // namespace shell
