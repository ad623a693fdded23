/*
 * Gives an item its size and edges as the owning view reads them. Each method takes the rect
 * transform from the cached lookup and answers 0 without one. The axis and arrangement come from
 * OwnerView on every call, so the same rect gives other results once the owner or its arrangement
 * changes.
 */
#include "src/ui/scroll/recycled_list_item.h"

#include "host/engine/core/type_registry.h"
#include "src/ui/scroll/names.h"
#include "src/ui/scroll/recycled_list_view.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(RecycledListItem, scroll_names::kRecycledListItemType, engine::MonoBehaviour) {}

engine::RectTransform* RecycledListItem::LookUpRectTransform() {
  rect_ = GetComponent<engine::RectTransform>();
  return rect_.get();
}

float RecycledListItem::ItemSize() {
  engine::RectTransform* r = RectTransform();
  if (!r) return 0;
  RecycledListView* view = OwnerView.get();
  engine::Rect rect = r->rect();
  return (!view || view->IsVertical()) ? rect.height : rect.width;
}

namespace {
// With no owner the item counts as TopToBottom, which agrees with ItemSize falling back to the
// height.
ListArrangement ArrangementOf(const engine::Ref<RecycledListView>& view) {
  RecycledListView* v = view.get();
  return v ? v->Arrangement : ListArrangement::TopToBottom;
}
}  // namespace

// The anchored position is the edge the item starts from. At y 100 and height 40, BottomToTop
// gives a top of 140 and a bottom of 100, while TopToBottom gives 100 and 60.
float RecycledListItem::TopY() {
  engine::RectTransform* r = RectTransform();
  if (!r) return 0;
  float y = r->anchoredPosition().y;
  switch (ArrangementOf(OwnerView)) {
    case ListArrangement::BottomToTop: return y + r->rect().height;
    case ListArrangement::TopToBottom: return y;
    default: return 0;
  }
}

float RecycledListItem::BottomY() {
  engine::RectTransform* r = RectTransform();
  if (!r) return 0;
  float y = r->anchoredPosition().y;
  switch (ArrangementOf(OwnerView)) {
    case ListArrangement::BottomToTop: return y;
    case ListArrangement::TopToBottom: return y - r->rect().height;
    default: return 0;
  }
}

float RecycledListItem::LeftX() {
  engine::RectTransform* r = RectTransform();
  if (!r) return 0;
  float x = r->anchoredPosition().x;
  switch (ArrangementOf(OwnerView)) {
    case ListArrangement::RightToLeft: return x - r->rect().width;
    case ListArrangement::LeftToRight: return x;
    default: return 0;
  }
}

float RecycledListItem::RightX() {
  engine::RectTransform* r = RectTransform();
  if (!r) return 0;
  float x = r->anchoredPosition().x;
  switch (ArrangementOf(OwnerView)) {
    case ListArrangement::RightToLeft: return x;
    case ListArrangement::LeftToRight: return x + r->rect().width;
    default: return 0;
  }
}

}  // namespace shell
