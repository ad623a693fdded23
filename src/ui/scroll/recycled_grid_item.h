#pragma once
// RecycledGridItem: the behaviour on every item object of a recycled grid view. It carries the
// cell and data index the object shows, what its pool stamps on it, its neighbours in the chain
// of its row or column, and free slots for the scripts.
//
// An item object is always in exactly one place: handed out (by its pool, until the view shows
// it or the caller drops it), shown (in one of the view's groups), recycled this pass (active, in
// its pool's RecycledThisPass) or pooled (inactive, in its pool's Pooled).

#include <any>
#include <string>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/object.h"
#include "host/engine/ui/rect_transform.h"
#include "src/ui/scroll/list_types.h"

namespace shell {

class RecycledGridView;
class RecycledGridItemGroup;

class RecycledGridItem : public engine::MonoBehaviour {
 public:
  using Place = ItemPlace;

  // The data index and cell shown (-1 until first shown); set by the view.
  int ItemIndex = -1;
  int Row = -1;
  int Column = -1;
  // Stamped by the pool each time it hands the item out.
  int SerialId = -1;
  // The view that handed the item out (RecycledGridView::NewItemFromPool).
  engine::Ref<RecycledGridView> OwnerView;
  // A free flag the view never reads: item callbacks run their one-time set-up once.
  bool InitDone = false;
  // Name of the prefab whose pool owns the item; set when the pool creates it.
  std::string PrefabName;
  // The view's update counter when the item was last requested for a cell.
  int CreatedStamp = 0;
  // Free slots for the scripts.
  std::any UserObject;
  int UserIntA = 0;
  int UserIntB = 0;
  std::string UserTextA;
  std::string UserTextB;
  // Neighbours in the group's chain.
  engine::Ref<RecycledGridItem> Prev;
  engine::Ref<RecycledGridItem> Next;

  // The item's rect transform, looked up once and cached.
  engine::RectTransform* RectTransform() {
    if (engine::RectTransform* r = rect_.get()) return r;
    return FindRectTransform();
  }

  // Where the object is now (kept by the view and the pool).
  Place place() const { return place_; }

 private:
  friend class RecycledGridView;
  engine::RectTransform* FindRectTransform();
  template <class, class>
  friend class RecycledItemPool;
  engine::Ref<engine::RectTransform> rect_;
  Place place_ = Place::HandedOut;
};

}  // namespace shell
