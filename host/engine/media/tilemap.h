#pragma once
// Tilemap: tiles on a grid of cells. A tile may carry a game object: setting such a tile on a
// cell places a copy of that object under the tilemap at the cell's anchor; replacing or
// clearing the tile destroys the copy.
#include <map>
#include <string>
#include <tuple>
#include "host/engine/assets/asset.h"
#include "host/engine/assets/sprite.h"
#include "host/engine/core/component.h"
#include "host/engine/math/color.h"
#include "host/engine/math/vector3.h"

namespace engine {

class GameObject;


class TileBase : public Asset {
 protected:
  using Asset::Asset;
};

class Tile final : public TileBase {
 public:
  // A new tile (owned by the asset store), like creating the scriptable object.
  static Tile* Create(std::string name = "Tile");
  Sprite* sprite() const { return sprite_.get(); }
  void setSprite(Sprite* s) { sprite_ = s; }
  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  GameObject* gameObject() const { return gameObject_.get(); }
  void setGameObject(GameObject* go) { gameObject_ = go; }

 private:
  explicit Tile(std::string name) : TileBase(std::move(name)) {}
  Ref<Sprite> sprite_;
  Color color_ = Color::white();
  Ref<GameObject> gameObject_;
};

class Tilemap : public Component {
 public:
  // Registers the type by name (once; engine_types.h calls it at start-up).
  static bool RegisterType();
  ~Tilemap() override;
  Vector3 cellSize() const { return cellSize_; }
  void setCellSize(Vector3 v) { cellSize_ = v; }
  // Where in a cell a tile's object sits, as a fraction of the cell (0.5, 0.5, 0 by default).
  Vector3 tileAnchor() const { return tileAnchor_; }
  void setTileAnchor(Vector3 v) { tileAnchor_ = v; }

  // Null clears the cell.
  void SetTile(Vector3Int position, TileBase* tile);
  TileBase* GetTile(Vector3Int position) const;
  bool HasTile(Vector3Int position) const { return GetTile(position) != nullptr; }
  // The object placed for the cell's tile, or null.
  GameObject* GetInstantiatedObject(Vector3Int position) const;
  void ClearAllTiles();
  int usedTileCount() const;

  // The cell's lower-left corner in local / world space.
  Vector3 CellToLocal(Vector3Int cell) const;
  Vector3 CellToWorld(Vector3Int cell) const;
  Vector3 GetCellCenterWorld(Vector3Int cell) const;
  Vector3Int WorldToCell(Vector3 world) const;

 private:
  static const bool registered_;
  using Key = std::tuple<int, int, int>;
  struct Cell {
    Ref<TileBase> tile;
    Ref<GameObject> instance;
  };
  std::map<Key, Cell> cells_;
  Vector3 cellSize_{1, 1, 0};
  Vector3 tileAnchor_{0.5f, 0.5f, 0};
};

}  // namespace engine
