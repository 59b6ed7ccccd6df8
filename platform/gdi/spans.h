// Shapes become lists of horizontal spans before any pixel is touched; clipping and the
// raster operation are applied once, on the spans.
#pragma once

#include <cstdint>
#include <vector>

namespace gdi {

struct Span {
  int32_t y;
  int32_t x0;  // first pixel
  int32_t x1;  // one past the last pixel
  friend constexpr bool operator==(const Span&, const Span&) = default;
};

using SpanList = std::vector<Span>;

// Sorts by row and merges overlapping or touching spans, so that no pixel appears twice.
void Normalise(SpanList& spans);
// Removes from `a` every pixel of `b`; both normalised; the result stays normalised.
SpanList Subtract(const SpanList& a, const SpanList& b);

}  // namespace gdi
