#pragma once
// Pivots and anchors that follow a list arrangement: the leading edge of the arrangement becomes
// the pivot (and the anchors) on its axis; the other axis is left as it is.

#include "host/engine/math/vector2.h"
#include "host/engine/ui/rect_transform.h"
#include "src/ui/scroll/list_types.h"

namespace shell {

inline void ApplyArrangementPivot(ListArrangement arrangement, engine::RectTransform* rt) {
  if (!rt) return;
  engine::Vector2 p = rt->pivot();
  switch (arrangement) {
    case ListArrangement::TopToBottom: p.y = 1; break;
    case ListArrangement::BottomToTop: p.y = 0; break;
    case ListArrangement::LeftToRight: p.x = 0; break;
    case ListArrangement::RightToLeft: p.x = 1; break;
  }
  rt->setPivot(p);
}

inline void ApplyArrangementAnchors(ListArrangement arrangement, engine::RectTransform* rt) {
  if (!rt) return;
  engine::Vector2 mn = rt->anchorMin(), mx = rt->anchorMax();
  switch (arrangement) {
    case ListArrangement::TopToBottom: mn.y = mx.y = 1; break;
    case ListArrangement::BottomToTop: mn.y = mx.y = 0; break;
    case ListArrangement::LeftToRight: mn.x = mx.x = 0; break;
    case ListArrangement::RightToLeft: mn.x = mx.x = 1; break;
  }
  rt->setAnchorMin(mn);
  rt->setAnchorMax(mx);
}

}  // namespace shell
