#pragma once
// RecycledListItem: the behaviour on every item object of a recycled list view. It carries the
// index the object currently shows, what its pool stamps on it, and free slots for the caller.
// Its size and edges are read along the owning view's axis and arrangement.
//
// An item object is always in exactly one place: handed out (by its pool, until the view shows
// it or the caller drops it), shown (in the view's VisibleItems), recycled this pass (active, in
// its pool's RecycledThisPass) or pooled (inactive, in its pool's Pooled).

#include <any>
#include <string>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/object.h"
#include "host/engine/ui/rect_transform.h"
#include "src/ui/scroll/list_types.h"

namespace shell {

class RecycledListView;

class RecycledListItem : public engine::MonoBehaviour {
 public:
  using Place = ItemPlace;

  // The list index the item shows (-1 until first shown); set by the view.
  int ItemIndex = -1;
  // Stamped by the pool each time it hands the item out.
  int SerialId = 0;
  // The view that handed the item out (RecycledListView::NewItemByPrefab).
  engine::Ref<RecycledListView> OwnerView;
  // A free flag the view never reads: item callbacks run their one-time set-up once.
  bool InitDone = false;
  // Name of the prefab whose pool owns the item; set when the pool creates it.
  std::string PrefabName;
  // Gap after the item along the list; set from the pool each time it is handed out.
  float Padding = 0;
  // Written by the view's snapping: how far the content would move to snap to this item.
  float SnapDistance = 0;
  // The view's refill counter when the item was requested.
  int CreatedStamp = 0;
  // The item's coordinate on the cross axis; set from the pool when it is created.
  float CrossOffset = 0;
  // Free slots for the caller.
  std::any UserObject;
  int UserIntA = 0;
  int UserIntB = 0;
  std::string UserTextA;
  std::string UserTextB;

  // The item's rect transform, looked up once and cached.
  engine::RectTransform* RectTransform() {
    if (engine::RectTransform* r = rect_.get()) return r;
    return LookUpRectTransform();
  }
  // The rect's height when the owner view is vertical (or there is none), else its width.
  float ItemSize();
  float SizeWithPadding() { return ItemSize() + Padding; }
  // Edges in the content's coordinates for the owner's arrangement; 0 for the other axis.
  float TopY();
  float BottomY();
  float LeftX();
  float RightX();

  // Where the object is now (kept by the view and the pool).
  Place place() const { return place_; }

  // The names the demo panels and the Lua list adapter use.
  int ItemId() const { return ItemIndex; }
  RecycledListView* ParentListView() const { return OwnerView.get(); }
  bool IsPrepared() const { return InitDone; }
  void SetIsPrepared(bool v) { InitDone = v; }

 private:
  friend class RecycledListView;
  template <class, class>
  friend class RecycledItemPool;
  engine::RectTransform* LookUpRectTransform();
  engine::Ref<engine::RectTransform> rect_;
  Place place_ = Place::HandedOut;
};

}  // namespace shell
