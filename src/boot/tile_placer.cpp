/*
 * At start, finds the named child, takes its tilemap and sets a single tile at a fixed cell. A
 * missing child and a child without a tilemap end the same way: one error is logged and nothing is
 * placed.
 */
#include "src/boot/tile_placer.h"

#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/core/transform.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/media/tilemap.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(TilePlacer, "TilePlacer", engine::MonoBehaviour) {}

void TilePlacer::Start() {
  engine::Transform* child = transform()->Find(boot::kTilePlacerChild);
  engine::Tilemap* map = child ? child->gameObject()->GetComponent<engine::Tilemap>() : nullptr;
  if (!map) {
    engine::Debug::LogError(std::string("TilePlacer: no tilemap on the child ") + boot::kTilePlacerChild);
    return;
  }
  tilemap = engine::Ref<engine::Tilemap>(map);
  engine::Tile* tile = engine::Tile::Create();
  tile->setGameObject(tileObject.get());
  map->SetTile({10, 10, 0}, tile);
}

}  // namespace shell
