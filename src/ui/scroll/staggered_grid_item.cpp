/*
 * Turns an item's rect transform into its size and edges along the owning view's scroll axis. Each
 * reader obtains the rect through RectTransform, lets ReadNow refresh read_ if the rect's stamp
 * has moved on, and computes from that copy, so an unmoved item costs a comparison rather than new
 * transform reads. A missing rect yields 0.
 */
#include "src/ui/scroll/staggered_grid_item.h"

#include "host/engine/core/type_registry.h"
#include "host/engine/ui/corner_mapper.h"
#include "src/ui/scroll/names.h"
#include "src/ui/scroll/staggered_grid_view.h"

namespace shell {

// [[gnu::hot]]: on a frame's path, placed with the lanes' (see staggered_column_group.cpp).

ENGINE_REGISTER_COMPONENT(StaggeredGridItem, scroll_names::kStaggeredGridItemType, engine::MonoBehaviour) {}

engine::RectTransform* StaggeredGridItem::FindRectTransform() {
  rect_ = GetComponent<engine::RectTransform>();
  return rect_.get();
}

namespace {
// An item without an owner counts as TopToBottom, so TopY and BottomY still answer for it while
// LeftX and RightX give 0.
ListArrangement ArrangementOf(const engine::Ref<StaggeredGridView>& view) {
  StaggeredGridView* v = view.get();
  return v ? v->Arrangement : ListArrangement::TopToBottom;
}
}  // namespace

// Validity is judged by rect and stamp alone, so all the other fields must be read together with
// them; a field left out here would stay stale unnoticed.
[[gnu::hot]] void StaggeredGridItem::Reread(engine::RectTransform* r) {
  read_.rect = r;
  read_.stamp = r->LocalStamp();
  read_.parent = r->parent();
  read_.plain = engine::CornerMapper::Plain(r->localRotation(), r->localScale());
  read_.local = r->localPosition();
  read_.anchored = r->anchoredPosition();
  read_.r = r->rect();
}

[[gnu::hot]] float StaggeredGridItem::ItemSize() {
  engine::RectTransform* r = RectTransform();
  if (!r) return 0;
  StaggeredGridView* view = OwnerView.get();
  engine::Rect rect = ReadNow(r).r;
  return (!view || view->IsVertical()) ? rect.height : rect.width;
}

float StaggeredGridItem::TopY() {
  engine::RectTransform* r = RectTransform();
  if (!r) return 0;
  const Read& read = ReadNow(r);
  float y = read.anchored.y;
  switch (ArrangementOf(OwnerView)) {
    case ListArrangement::TopToBottom: return y;
    case ListArrangement::BottomToTop: return y + read.r.height;
    default: return 0;
  }
}

float StaggeredGridItem::BottomY() {
  engine::RectTransform* r = RectTransform();
  if (!r) return 0;
  const Read& read = ReadNow(r);
  float y = read.anchored.y;
  switch (ArrangementOf(OwnerView)) {
    // The anchored position is the top edge in this arrangement: y = -100 with a height of 40 puts
    // the bottom at -140.
    case ListArrangement::TopToBottom: return y - read.r.height;
    case ListArrangement::BottomToTop: return y;
    default: return 0;
  }
}

float StaggeredGridItem::LeftX() {
  engine::RectTransform* r = RectTransform();
  if (!r) return 0;
  const Read& read = ReadNow(r);
  float x = read.anchored.x;
  switch (ArrangementOf(OwnerView)) {
    case ListArrangement::LeftToRight: return x;
    case ListArrangement::RightToLeft: return x - read.r.width;
    default: return 0;
  }
}

float StaggeredGridItem::RightX() {
  engine::RectTransform* r = RectTransform();
  if (!r) return 0;
  const Read& read = ReadNow(r);
  float x = read.anchored.x;
  switch (ArrangementOf(OwnerView)) {
    case ListArrangement::LeftToRight: return x + read.r.width;
    case ListArrangement::RightToLeft: return x;
    default: return 0;
  }
}

}  // namespace shell
