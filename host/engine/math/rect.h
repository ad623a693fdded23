/*
 * Describes rectangles by a corner and a size, and edge offsets that grow or shrink them. The
 * maximum edges are not stored but computed from corner plus size, so the edge setters work by
 * adjusting those fields. Negative sizes are kept as given; only Overlaps with allowInverse puts
 * the edges in order.
 */
#pragma once
// Axis-aligned rectangles (x, y = minimum corner) and integer edge offsets.

#include <string>

#include "host/engine/math/vector2.h"

namespace engine {

struct Rect {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
  constexpr Rect(Vector2 position, Vector2 size) : x(position.x), y(position.y), width(size.x), height(size.y) {}

  static constexpr Rect zero() { return {0, 0, 0, 0}; }
  // The edges are not sorted, so xmax below xmin gives a negative width.
  static Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) { return {xmin, ymin, xmax - xmin, ymax - ymin}; }

  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  // Setting a minimum keeps the maximum edge where it is.
  void setXMin(float v) { float mx = xMax(); x = v; width = mx - x; }
  // The old maximum is read before y changes because it is derived from y. With y = 2 and height =
  // 6, setYMin(5) keeps the edge at 8 and leaves height 3.
  void setYMin(float v) { float my = yMax(); y = v; height = my - y; }
  // Only the size changes; a value below x makes the width negative.
  void setXMax(float v) { width = v - x; }
  void setYMax(float v) { height = v - y; }

  Vector2 position() const { return {x, y}; }
  void setPosition(Vector2 p) { x = p.x; y = p.y; }
  Vector2 size() const { return {width, height}; }
  void setSize(Vector2 s) { width = s.x; height = s.y; }
  Vector2 center() const { return {x + width / 2.0f, y + height / 2.0f}; }
  // Uses the current size, so when both change, set the size first.
  void setCenter(Vector2 c) { x = c.x - width / 2.0f; y = c.y - height / 2.0f; }
  Vector2 min() const { return {xMin(), yMin()}; }
  Vector2 max() const { return {xMax(), yMax()}; }
  void Set(float nx, float ny, float w, float h) { x = nx; y = ny; width = w; height = h; }

  // Minimum edges inclusive, maximum edges exclusive.
  bool Contains(Vector2 point) const {
    // Of two rectangles sharing an edge, a point on that edge belongs to one only. A zero or
    // negative size contains no point.
    return point.x >= xMin() && point.x < xMax() && point.y >= yMin() && point.y < yMax();
  }
  // The comparisons are strict, so spans 0..10 and 10..20 touch without overlapping.
  bool Overlaps(const Rect& other) const {
    return other.xMax() > xMin() && other.xMin() < xMax() && other.yMax() > yMin() && other.yMin() < yMax();
  }
  // Like Overlaps, but rectangles with negative sizes are first flipped.
  bool Overlaps(const Rect& other, bool allowInverse) const;

  std::string ToString() const;
};

// Compares floats exactly, with no tolerance.
inline bool operator==(const Rect& a, const Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
inline bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;

  constexpr RectOffset() = default;
  // The argument order is left, right, top, bottom, not clockwise.
  constexpr RectOffset(int l, int r, int t, int b) : left(l), right(r), top(t), bottom(b) {}

  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
  // Grows a rect by the offsets (top is the y-min side).
  Rect Add(const Rect& r) const {
    return {r.x - left, r.y - top, r.width + horizontal(), r.height + vertical()};
  }
  // Undoes Add, apart from float rounding. Offsets larger than the rect give a negative size:
  // width 10 less 6 on each side is -2.
  Rect Remove(const Rect& r) const {
    return {r.x + left, r.y + top, r.width - horizontal(), r.height - vertical()};
  }
  std::string ToString() const;
};

inline bool operator==(const RectOffset& a, const RectOffset& b) {
  return a.left == b.left && a.right == b.right && a.top == b.top && a.bottom == b.bottom;
}
inline bool operator!=(const RectOffset& a, const RectOffset& b) { return !(a == b); }

}  // namespace engine
