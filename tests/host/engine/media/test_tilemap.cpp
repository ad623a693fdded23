// Tiles on a tilemap and the objects they place.
#include <gtest/gtest.h>

#include "host/engine/core/game_object.h"
#include "host/engine/core/transform.h"
#include "host/engine/media/tilemap.h"
#include "tests/host/engine/core/core_test_util.h"

namespace engine {
namespace {

using TilemapTest = testing::CoreTest;

// Puts tiles on a map and follows the object each tile places, from SetTile through the cell's
// instantiated object to its removal. The map hangs under a grid moved to x 100, so cell and world
// coordinates differ and a missed parent offset shows up.
TEST_F(TilemapTest, SetTilePlacesTheTilesObjectAtTheCell) {
  auto* grid = GameObject::Create("Grid");
  grid->transform()->setPosition({100, 0, 0});
  auto* map = GameObject::Create("Tilemap");
  // With false the map keeps its local position of zero and so moves with the grid; keeping its
  // world position would cancel the offset.
  map->transform()->SetParent(grid->transform(), false);
  Tilemap* tilemap = map->AddComponent<Tilemap>();
  GameObject* tree = GameObject::CreateTemplate("Tree");

  Tile* tile = Tile::Create();
  tile->setGameObject(tree);
  tilemap->SetTile({10, 10, 0}, tile);
  EXPECT_EQ(tilemap->GetTile({10, 10, 0}), tile);
  EXPECT_TRUE(tilemap->HasTile({10, 10, 0}));
  EXPECT_FALSE(tilemap->HasTile({0, 0, 0}));
  EXPECT_EQ(tilemap->usedTileCount(), 1);
  Ref<GameObject> placed = tilemap->GetInstantiatedObject({10, 10, 0});
  ASSERT_TRUE(placed != nullptr);
  EXPECT_EQ(placed->transform()->parent(), map->transform());
  // The object stands at the centre of its cell: 100 + 10 + 0.5 across and 10 + 0.5 up.
  EXPECT_EQ(placed->transform()->position(), Vector3(110.5f, 10.5f, 0));
  // 110.9 less the grid's 100 is 10.9, which lies in cell 10: the fraction is dropped, not
  // rounded.
  EXPECT_EQ(tilemap->WorldToCell({110.9f, 10.1f, 0}), Vector3Int(10, 10, 0));

  // Setting the same tile again keeps the object; clearing removes it.
  tilemap->SetTile({10, 10, 0}, tile);
  EXPECT_EQ(tilemap->GetInstantiatedObject({10, 10, 0}), placed.get());
  tilemap->SetTile({10, 10, 0}, nullptr);
  EXPECT_FALSE(tilemap->HasTile({10, 10, 0}));
  // A frame runs first, so that a destroy put off to the end of the frame has taken effect.
  Frames(1);
  EXPECT_TRUE(placed == nullptr);

  Tile* plain = Tile::Create();
  tilemap->SetTile({1, 2, 0}, plain);
  tilemap->SetTile({3, 2, 0}, tile);
  // A tile without an object places none but still counts as a used cell.
  EXPECT_EQ(tilemap->GetInstantiatedObject({1, 2, 0}), nullptr);
  EXPECT_EQ(tilemap->usedTileCount(), 2);
  tilemap->ClearAllTiles();
  EXPECT_EQ(tilemap->usedTileCount(), 0);
}

}  // namespace
}  // namespace engine
