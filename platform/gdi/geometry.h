// Small geometry value types used inside the GDI: points and half-open rectangles in
// device pixels (32-bit, so sums of 16-bit coordinates never wrap).
#pragma once

#include <algorithm>
#include <cstdint>

namespace gdi {

struct IntPoint {
  int32_t x = 0;
  int32_t y = 0;
  constexpr IntPoint translated(IntPoint d) const { return {x + d.x, y + d.y}; }
  friend constexpr bool operator==(const IntPoint&, const IntPoint&) = default;
};

// Covers x in [left, right) and y in [top, bottom).
struct IntRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  constexpr int32_t width() const { return right - left; }
  constexpr int32_t height() const { return bottom - top; }
  constexpr bool is_empty() const { return right <= left || bottom <= top; }
  constexpr bool contains(IntPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  constexpr IntRect intersected(const IntRect& o) const {
    IntRect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
    if (r.is_empty()) return {};
    return r;
  }
  constexpr IntRect translated(IntPoint d) const { return {left + d.x, top + d.y, right + d.x, bottom + d.y}; }
  // The box of two corners given in any order, as Windows normalises its boxes.
  static constexpr IntRect normalised(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
  }
  friend constexpr bool operator==(const IntRect&, const IntRect&) = default;
};

}  // namespace gdi
