/*
 * Turns lines and rectangle outlines into horizontal spans and rectangles; no pixel is written
 * here. WalkLine supplies the pixels of a line one major step at a time, and its callers either
 * join them into runs or stamp a round nib at each. RectangleFrame needs no walk and splits the
 * outline by arithmetic alone.
 */
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/gdi/shapes.h"

namespace gdi {
namespace {

constexpr int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Calls f(x, y) for every pixel of the one-pixel line. The minor coordinate is
// floor((2 t d + n - 1) / 2n) after t major steps, kept as quotient and remainder.
template <typename F>
void WalkLine(Point a, Point b, bool includeEnd, F&& f) {
  const int64_t dx = b.x - a.x, dy = b.y - a.y;
  const int64_t n = std::max(std::llabs(dx), std::llabs(dy));
  if (n == 0) {
    if (includeEnd) f(a.x, a.y);
    return;
  }
  const int64_t steps = n + (includeEnd ? 1 : 0);
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const int64_t minorDelta = xMajor ? dy : dx;
  const int32_t majorStep = (xMajor ? dx : dy) > 0 ? 1 : -1;
  const int64_t den = 2 * n;
  int64_t q = FloorDiv(n - 1, den), r = (n - 1) - q * den;
  int32_t major = xMajor ? a.x : a.y;
  const int32_t minorStart = xMajor ? a.y : a.x;
  for (int64_t t = 0; t < steps; ++t) {
    const int32_t minor = static_cast<int32_t>(minorStart + q);
    if (xMajor) f(major, minor);
    else f(minor, major);
    major += majorStep;
    // As |minorDelta| <= n, r moves by at most den, so one correction restores 0 <= r < den. From
    // (0,0) to (4,2) r runs 3, 7, 3 with q = 0, 0, 1. Halves go to the smaller coordinate either
    // way, so with both ends included the reversed line covers the same pixels.
    r += 2 * minorDelta;
    // clang-format off
    if (r >= den) { r -= den; ++q; }
    else if (r < 0) { r += den; --q; }
    // clang-format on
  }
}

struct Nib {
  int32_t width = 0;
  std::vector<Span> rows;  // relative to the centre pixel
};

const Nib& NibFor(int32_t width) {
  static Nib nib;
  // Only the last width is kept, so an earlier reference shows the new nib after a call with
  // another width.
  if (nib.width != width) {
    nib.width = width;
    nib.rows.clear();
    const double r = width / 2.0;
    for (int32_t j = 0; j < width; ++j) {
      const double cy = j + 0.5 - r;
      int32_t first = width, last = -1;
      // Columns whose centre lies within the nib's circle on this row.
      const double half = width <= 2 ? r : std::sqrt(std::max(0.0, r * r - cy * cy));
      // Column i has its centre at i + 0.5. For width 4, row 0 has half = 1.32, so columns 1 and 2
      // remain and the span is {-2, -1, 1}.
      first = static_cast<int32_t>(std::ceil(r - half - 0.5));
      last = static_cast<int32_t>(std::floor(r + half - 0.5));
      first = std::max(first, 0);
      last = std::min(last, width - 1);
      if (last >= first) nib.rows.push_back({j - width / 2, first - width / 2, last + 1 - width / 2});
    }
  }
  return nib;
}

}  // namespace

void AppendLine(Point a, Point b, bool includeEnd, SpanList& out) {
  // Keeps the first pixel from extending a span that an earlier call left in out.
  bool open = false;
  WalkLine(a, b, includeEnd, [&](int32_t x, int32_t y) {
    if (open) {
      Span& s = out.back();
      // clang-format off
      if (s.y == y && s.x1 == x) { ++s.x1; return; }
      if (s.y == y && s.x0 == x + 1) { --s.x0; return; }
      // clang-format on
    }
    out.push_back({y, x, x + 1});
    open = true;
  });
}

void AppendWideLine(Point a, Point b, int32_t width, SpanList& out, const Rect& limit) {
  if (width <= 1) {
    AppendLine(a, b, true, out);
    return;
  }
  width = std::min(width, kMaxPenWidth);
  const Nib& nib = NibFor(width);
  // The nib reaches less than width from its centre, so centres outside this cannot touch limit.
  // Spans from centres inside may still cross it.
  const Rect reach{limit.left - width, limit.top - width, limit.right + width, limit.bottom + width};
  WalkLine(a, b, true, [&](int32_t x, int32_t y) {
    if (!reach.Contains(Point{x, y})) return;
    for (const Span& r : nib.rows) out.push_back({y + r.y, x + r.x0, x + r.x1});
  });
}

RectangleParts RectangleFrame(const Rect& box, int32_t penWidth) {
  RectangleParts parts;
  if (penWidth <= 0) {
    parts.interior = {box.left, box.top, box.right - 1, box.bottom - 1};
    return parts;
  }
  if (box.IsEmpty()) return parts;
  // lo + hi + 1 is the pen width; an even pen puts its extra pixel up and left, as the nib does.
  // Pen 3 on a box from 0 to 10 gives outer -1 to 11 and inner 2 to 8.
  const int32_t lo = penWidth / 2, hi = penWidth - 1 - penWidth / 2;
  // Outer edges of the frame, and the interior inside it.
  const Rect outer{box.left - lo, box.top - lo, box.right + hi, box.bottom + hi};
  const Rect inner{box.left + hi + 1, box.top + hi + 1, box.right - 1 - lo, box.bottom - 1 - lo};
  if (inner.IsEmpty()) {
    parts.frame[parts.frames++] = outer;
    return parts;
  }
  parts.interior = inner;
  // Top and bottom take the corners and the sides only the rows between, so no pixel lies in two
  // strips, where an inverting operation would undo itself.
  parts.frame[parts.frames++] = {outer.left, outer.top, outer.right, inner.top};
  parts.frame[parts.frames++] = {outer.left, inner.top, inner.left, inner.bottom};
  parts.frame[parts.frames++] = {inner.right, inner.top, outer.right, inner.bottom};
  parts.frame[parts.frames++] = {outer.left, inner.bottom, outer.right, outer.bottom};
  return parts;
}

}  // namespace gdi
