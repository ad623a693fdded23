/*
 * Keeps a sparse map from cell coordinates to a tile and the object copy placed for it. SetTile is
 * where entries are made or replaced, and where copies are created; the getters only look the cell
 * up. The coordinate methods convert by cellSize_, then go through the transform for world space.
 */
#include "host/engine/media/tilemap.h"

#include <cmath>
#include <memory>

#include "host/engine/assets/sprite.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/transform.h"
#include "host/engine/core/type_registry.h"

namespace engine {

Tile* Tile::Create(std::string name) { return AssetStore::Adopt(std::unique_ptr<Tile>(new Tile(std::move(name)))); }

bool Tilemap::RegisterType() {
  static const bool once = [] {
    TypeRegistry::Instance().Register<Tilemap, Component>("Tilemap");
    return true;
  }();
  return once;
}
// This initialiser registers the type during static initialisation; a later explicit call just
// returns the stored result.
const bool Tilemap::registered_ = Tilemap::RegisterType();

Tilemap::~Tilemap() = default;

void Tilemap::SetTile(Vector3Int position, TileBase* tile) {
  Key key{position.x, position.y, position.z};
  auto it = cells_.find(key);
  if (it != cells_.end()) {
    // Setting the tile already there keeps the existing copy, so an object assigned to the tile
    // since then is not picked up.
    if (it->second.tile.get() == tile && tile) return;
    if (GameObject* old = it->second.instance.get()) Object::Destroy(old);
    cells_.erase(it);
  }
  // The old entry is gone by now, so null leaves the cell empty.
  if (IsNull(tile)) return;
  Cell cell{Ref<TileBase>(tile), nullptr};
  if (auto* t = dynamic_cast<Tile*>(tile)) {
    if (GameObject* original = t->gameObject()) {
      Vector3 local = CellToLocal(position) + Vector3::Scale(tileAnchor_, cellSize_);
      GameObject* copy = GameObject::Instantiate(original, transform(), false);
      if (copy) {
        copy->transform()->setLocalPosition(local);
        cell.instance = copy;
      }
    }
  }
  cells_[key] = std::move(cell);
}

TileBase* Tilemap::GetTile(Vector3Int position) const {
  auto it = cells_.find({position.x, position.y, position.z});
  return it == cells_.end() ? nullptr : it->second.tile.get();
}

GameObject* Tilemap::GetInstantiatedObject(Vector3Int position) const {
  auto it = cells_.find({position.x, position.y, position.z});
  return it == cells_.end() ? nullptr : it->second.instance.get();
}

void Tilemap::ClearAllTiles() {
  for (auto& [key, cell] : cells_)
    if (GameObject* go = cell.instance.get()) Object::Destroy(go);
  cells_.clear();
}

// Counts cells, not distinct tiles: one tile set on two cells counts as 2.
int Tilemap::usedTileCount() const {
  int n = 0;
  for (const auto& [key, cell] : cells_)
    if (cell.tile) ++n;
  return n;
}

Vector3 Tilemap::CellToLocal(Vector3Int c) const {
  return {c.x * cellSize_.x, c.y * cellSize_.y, c.z * cellSize_.z};
}
Vector3 Tilemap::CellToWorld(Vector3Int c) const { return transform()->TransformPoint(CellToLocal(c)); }
Vector3 Tilemap::GetCellCenterWorld(Vector3Int c) const {
  return transform()->TransformPoint(CellToLocal(c) + Vector3::Scale({0.5f, 0.5f, 0.5f}, cellSize_));
}
Vector3Int Tilemap::WorldToCell(Vector3 world) const {
  Vector3 l = transform()->InverseTransformPoint(world);
  // Floor keeps negative positions in the right cell: -0.25 with size 1 gives -1, where a plain
  // cast gives 0. A zero size, the default for z, maps to cell 0 instead of dividing by zero.
  auto cellOf = [](float v, float size) { return size != 0 ? static_cast<int>(std::floor(v / size)) : 0; };
  return {cellOf(l.x, cellSize_.x), cellOf(l.y, cellSize_.y), cellOf(l.z, cellSize_.z)};
}

}  // namespace engine
