#pragma once
// RecycledCell: the base behaviour of the cells of a RecycledScrollRect. The list sets the
// indices and the shown flag; cell classes override Refresh to redraw from their data.
//
// A pooled cell is handed out again only for a prefab whose cell has an equal cellIdentifier
// (ordinal string equality), so cells of different prefabs must carry different identifiers.

#include <cstdint>
#include <string>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/object.h"

namespace engine {
class LayoutElement;
}

namespace shell {

class RecycledScrollRect;

class RecycledCell : public engine::MonoBehaviour {
 public:
  ~RecycledCell() override;

  // Pool key.
  std::string cellIdentifier;
  // Index in the laid-out sequence (with looping, in the tripled sequence).
  int cellIndex = 0;
  // cellIndex modulo the cell count.
  int dataIndex = 0;
  // True while the cell is in the list's shown cells.
  bool isShown = false;
  // Free for scripts; the list never reads it.
  engine::Ref<engine::GameObject> attachedObject;

  // Redraws the cell from its data (RecycledScrollRect::RefreshShownCells calls it); empty here.
  virtual void Refresh() {}

 private:
  friend class RecycledScrollRect;
  // The layout element the list sizes this cell by, as found at that components' epoch (it is
  // the one found while no component was added or destroyed since).
  engine::Ref<engine::LayoutElement> layoutElement_;
  std::uint64_t layoutElementEpoch_ = 0;
};

// A cell with nothing of its own.
class EmptyRecycledCell : public RecycledCell {};

}  // namespace shell
