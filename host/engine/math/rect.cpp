/*
 * Implements the overlap test that accepts negative sizes, and the text forms of both rectangle
 * types.
 */
#include "host/engine/math/rect.h"

#include <cstdio>

namespace engine {

namespace {
// Works on a copy, swapping edges that are out of order. x = 5 with width -3 has edges 5 and 2,
// and becomes x = 2 with width 3.
Rect OrderMinMax(Rect r) {
  if (r.xMin() > r.xMax()) {
    float t = r.xMin();
    r.setXMin(r.xMax());
    r.setXMax(t);
  }
  if (r.yMin() > r.yMax()) {
    float t = r.yMin();
    r.setYMin(r.yMax());
    r.setYMax(t);
  }
  return r;
}
}  // namespace

bool Rect::Overlaps(const Rect& other, bool allowInverse) const {
  if (!allowInverse) return Overlaps(other);
  return OrderMinMax(*this).Overlaps(OrderMinMax(other));
}

std::string Rect::ToString() const {
  char buf[128];
  std::snprintf(buf, sizeof buf, "(x:%.2f, y:%.2f, width:%.2f, height:%.2f)", x, y, width, height);
  return buf;
}

std::string RectOffset::ToString() const {
  char buf[96];
  std::snprintf(buf, sizeof buf, "RectOffset (l:%d r:%d t:%d b:%d)", left, right, top, bottom);
  return buf;
}

}  // namespace engine
