// Points and rectangles in pixels, shared by the display, GDI and USER: left and top inclusive,
// right and bottom exclusive, as Windows counts them. 32-bit, so sums of 16-bit coordinates
// never wrap.
#pragma once

#include <algorithm>
#include <cstdint>

namespace pixels {

struct Point {
  int32_t x = 0;
  int32_t y = 0;

  constexpr Point Translated(Point d) const { return {x + d.x, y + d.y}; }
  friend constexpr bool operator==(const Point&, const Point&) = default;
};

// Covers x in [left, right) and y in [top, bottom).
struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  static constexpr Rect FromSize(int32_t x, int32_t y, int32_t w, int32_t h) { return {x, y, x + w, y + h}; }
  // The box of two corners given in any order, as Windows normalises its boxes.
  static constexpr Rect Normalised(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
  }

  constexpr int32_t Width() const { return right - left; }
  constexpr int32_t Height() const { return bottom - top; }
  constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
  constexpr int64_t Area() const { return IsEmpty() ? 0 : int64_t{Width()} * Height(); }
  constexpr bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  constexpr bool Contains(const Rect& r) const {
    return r.left >= left && r.top >= top && r.right <= right && r.bottom <= bottom;
  }
  constexpr Rect Intersected(const Rect& r) const {
    Rect o{std::max(left, r.left), std::max(top, r.top), std::min(right, r.right), std::min(bottom, r.bottom)};
    return o.IsEmpty() ? Rect{} : o;
  }
  // The bounding box; an empty operand does not widen it.
  constexpr Rect United(const Rect& r) const {
    if (IsEmpty()) return r;
    if (r.IsEmpty()) return *this;
    return {std::min(left, r.left), std::min(top, r.top), std::max(right, r.right), std::max(bottom, r.bottom)};
  }
  constexpr Rect Translated(Point d) const { return {left + d.x, top + d.y, right + d.x, bottom + d.y}; }
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace pixels
