/*
 * Brings span lists into one canonical form in place, then subtracts one such list from another in
 * a single forward pass that relies on that order.
 */
#include "platform/gdi/spans.h"

#include <algorithm>

namespace gdi {

void Normalise(SpanList& spans) {
  std::erase_if(spans, [](const Span& s) { return s.x1 <= s.x0; });
  const auto before = [](const Span& a, const Span& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; };
  // Fills come row by row already; only outlines need the sort.
  if (!std::is_sorted(spans.begin(), spans.end(), before)) std::sort(spans.begin(), spans.end(), before);
  size_t out = 0;
  for (size_t i = 0; i < spans.size(); ++i) {
    // Touching counts too: [2,5) then [5,9) on one row become [2,9).
    if (out > 0 && spans[out - 1].y == spans[i].y && spans[i].x0 <= spans[out - 1].x1) {
      spans[out - 1].x1 = std::max(spans[out - 1].x1, spans[i].x1);
    } else {
      spans[out++] = spans[i];
    }
  }
  spans.resize(out);
}

SpanList Subtract(const SpanList& a, const SpanList& b) {
  SpanList out;
  size_t j = 0;
  for (const Span& s : a) {
    while (j < b.size() && (b[j].y < s.y || (b[j].y == s.y && b[j].x1 <= s.x0))) ++j;
    int32_t x = s.x0;
    // Scans with k and leaves j alone, since one span of `b` may cut several of `a`: [3,9) trims
    // [0,5) to [0,3) and [7,12) to [9,12).
    for (size_t k = j; k < b.size() && b[k].y == s.y && b[k].x0 < s.x1; ++k) {
      if (b[k].x0 > x) out.push_back({s.y, x, b[k].x0});
      x = std::max(x, b[k].x1);
    }
    if (x < s.x1) out.push_back({s.y, x, s.x1});
  }
  return out;
}

}  // namespace gdi
