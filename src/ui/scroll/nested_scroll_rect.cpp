/*
 * Routes each drag either to the ancestors' handlers or to the base scroll rect. OnBeginDrag makes
 * the choice and keeps it in routeToParent_, which OnDrag and OnEndDrag then follow, so one
 * gesture is not split between two receivers.
 */
#include "src/ui/scroll/nested_scroll_rect.h"

#include <cmath>

#include "host/engine/core/type_registry.h"
#include "src/ui/scroll/scroll_rect_names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(NestedScrollRect, scroll_rect_names::kNestedScrollRectType, engine::ScrollRect) {}

NestedScrollRect::~NestedScrollRect() = default;

void NestedScrollRect::OnInitializePotentialDrag(engine::PointerEventData& eventData) {
  ForEachParentHandler<engine::IInitializePotentialDragHandler>(
      [&](engine::IInitializePotentialDragHandler* h) { h->OnInitializePotentialDrag(eventData); });
  engine::ScrollRect::OnInitializePotentialDrag(eventData);
}

void NestedScrollRect::OnBeginDrag(engine::PointerEventData& eventData) {
  const float dx = std::fabs(eventData.delta.x), dy = std::fabs(eventData.delta.y);
  // The comparisons are strict. For a rect that scrolls only vertically, a first delta of (8, 3)
  // goes to the ancestors, while (3, 3) stays here.
  if (!horizontal() && dx > dy)
    routeToParent_ = true;
  else if (!vertical() && dx < dy)
    routeToParent_ = true;
  else
    routeToParent_ = false;
  if (routeToParent_)
    ForEachParentHandler<engine::IBeginDragHandler>([&](engine::IBeginDragHandler* h) { h->OnBeginDrag(eventData); });
  else
    engine::ScrollRect::OnBeginDrag(eventData);
}

void NestedScrollRect::OnDrag(engine::PointerEventData& eventData) {
  if (routeToParent_)
    ForEachParentHandler<engine::IDragHandler>([&](engine::IDragHandler* h) { h->OnDrag(eventData); });
  else
    engine::ScrollRect::OnDrag(eventData);
}

void NestedScrollRect::OnEndDrag(engine::PointerEventData& eventData) {
  if (routeToParent_)
    ForEachParentHandler<engine::IEndDragHandler>([&](engine::IEndDragHandler* h) { h->OnEndDrag(eventData); });
  else
    engine::ScrollRect::OnEndDrag(eventData);
  // Reset after the handlers have run, so routeToParent() still reads true while the ancestors
  // process the end of the drag.
  routeToParent_ = false;
}

}  // namespace shell
