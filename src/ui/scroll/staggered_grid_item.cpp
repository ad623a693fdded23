#include "src/ui/scroll/staggered_grid_item.h"

#include "host/engine/core/type_registry.h"
#include "src/ui/scroll/names.h"
#include "src/ui/scroll/staggered_grid_view.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(StaggeredGridItem, scroll_names::kStaggeredGridItemType, engine::MonoBehaviour) {}

engine::RectTransform* StaggeredGridItem::FindRectTransform() {
  rect_ = GetComponent<engine::RectTransform>();
  return rect_.get();
}

namespace {
ListArrangement ArrangementOf(const engine::Ref<StaggeredGridView>& view) {
  StaggeredGridView* v = view.get();
  return v ? v->Arrangement : ListArrangement::TopToBottom;
}
}  // namespace

float StaggeredGridItem::ItemSize() {
  engine::RectTransform* r = RectTransform();
  if (!r) return 0;
  StaggeredGridView* view = OwnerView.get();
  engine::Rect rect = r->rect();
  return (!view || view->IsVertical()) ? rect.height : rect.width;
}

float StaggeredGridItem::TopY() {
  engine::RectTransform* r = RectTransform();
  if (!r) return 0;
  float y = r->anchoredPosition().y;
  switch (ArrangementOf(OwnerView)) {
    case ListArrangement::TopToBottom: return y;
    case ListArrangement::BottomToTop: return y + r->rect().height;
    default: return 0;
  }
}

float StaggeredGridItem::BottomY() {
  engine::RectTransform* r = RectTransform();
  if (!r) return 0;
  float y = r->anchoredPosition().y;
  switch (ArrangementOf(OwnerView)) {
    case ListArrangement::TopToBottom: return y - r->rect().height;
    case ListArrangement::BottomToTop: return y;
    default: return 0;
  }
}

float StaggeredGridItem::LeftX() {
  engine::RectTransform* r = RectTransform();
  if (!r) return 0;
  float x = r->anchoredPosition().x;
  switch (ArrangementOf(OwnerView)) {
    case ListArrangement::LeftToRight: return x;
    case ListArrangement::RightToLeft: return x - r->rect().width;
    default: return 0;
  }
}

float StaggeredGridItem::RightX() {
  engine::RectTransform* r = RectTransform();
  if (!r) return 0;
  float x = r->anchoredPosition().x;
  switch (ArrangementOf(OwnerView)) {
    case ListArrangement::LeftToRight: return x + r->rect().width;
    case ListArrangement::RightToLeft: return x;
    default: return 0;
  }
}

}  // namespace shell
