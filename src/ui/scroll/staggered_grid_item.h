#pragma once
// StaggeredGridItem: the behaviour on every item object of a staggered grid view. It carries the
// item's place in the view (item index, lane, index in the lane, the lane's cross-axis offset),
// what the view and the pool stamp on it, the gap after it and free slots for the item scripts.
// Its size and edges are read along the owning view's axis and arrangement, from its anchored
// position (the view gives every prefab the content's anchors and pivot on the scroll axis).
//
// An item object is always in exactly one place (ItemPlace): handed out by its pool, shown by a
// lane, recycled this pass (active, in its pool) or pooled (inactive).

#include <cstdint>
#include <string>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/object.h"
#include "host/engine/ui/rect_transform.h"
#include "src/ui/scroll/list_types.h"

namespace shell {

class StaggeredGridView;

class StaggeredGridItem : public engine::MonoBehaviour {
 private:
  // What the view reads of every shown item each frame comes first, on as few cache lines as the
  // object allows: its rect, its owner, where it is and when it was requested.
  engine::Ref<engine::RectTransform> rect_;
  // What was last read of that rect, valid while its LocalStamp reads `stamp` (nothing of the
  // rect's own placement changed since): its parent, whether it is only translated (no rotation,
  // a scale of one), its local position, anchored position and rect. The lanes' measures, the
  // edge properties and ItemSize take it from here, read again when it is not valid.
  struct Read {
    const engine::RectTransform* rect = nullptr;
    std::uint64_t stamp = 0;
    const engine::Transform* parent = nullptr;
    bool plain = false;
    engine::Vector3 local;
    engine::Vector2 anchored;
    engine::Rect r;
  };
  Read read_;

 public:
  // Set by StaggeredGridView::NewItemByPrefab.
  engine::Ref<StaggeredGridView> OwnerView;
  // The item index it shows; set by the view on every request.
  int ItemIndex = -1;
  // Its position within its lane; set by the view.
  int IndexInGroup = 0;
  // The view's UpdateCounter when the item was last requested.
  int CreatedStamp = 0;
  // Gap after the item along the scroll axis; set by the pool on every hand-out.
  float Padding = 0;
  // Anchored cross-axis coordinate of its lane.
  float CrossOffset = 0;

 private:
  ItemPlace place_ = ItemPlace::HandedOut;

 public:
  // Stamped by the pool on every hand-out with the counter shared by all staggered pools.
  int SerialId = -1;
  float UserFloatA = 0;
  // Free flag for the item scripts (set after an object's one-time set-up); the view never reads it.
  bool IsPrepared = false;
  // Name of the prefab whose pool made the item.
  std::string PrefabName;
  float UserFloatB = 0;
  engine::Ref<engine::Object> UserObject;
  int UserIntA = 0;
  int UserIntB = 0;
  engine::Ref<engine::Object> UserRefA;
  engine::Ref<engine::Object> UserRefB;

  // The item's own rect transform, looked up once and cached.
  engine::RectTransform* RectTransform() {
    if (engine::RectTransform* r = rect_.get()) return r;
    return FindRectTransform();
  }
  // Edges in the content's coordinates for the owner's arrangement; 0 on the other axis.
  float TopY();
  float BottomY();
  float LeftX();
  float RightX();
  // The rect's height when the owner view is vertical (or there is none), else its width.
  float ItemSize();
  float SizeWithPadding() { return ItemSize() + Padding; }

  ItemPlace place() const { return place_; }

 private:
  friend class StaggeredGridView;
  friend class StaggeredColumnGroup;
  template <class, class>
  friend class RecycledItemPool;
  // Looks the rect transform up and keeps it.
  engine::RectTransform* FindRectTransform();
  // Whether read_ holds what `r` (the item's rect) has now.
  bool ReadIsCurrent(const engine::RectTransform* r) const { return read_.rect == r && read_.stamp == r->LocalStamp(); }
  // Reads `r` into read_.
  [[gnu::noinline]] void Reread(engine::RectTransform* r);
  // read_ for `r`, read again when it is not valid.
  const Read& ReadNow(engine::RectTransform* r) {
    if (!ReadIsCurrent(r)) [[unlikely]] Reread(r);
    return read_;
  }
};

}  // namespace shell
