#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/gdi/shapes.h"

namespace gdi {
namespace {

constexpr int64_t FloorDivide(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// An edge from its upper end `lo` to its lower end: the first pixel at or right of its
// crossing of row y is lo.x + ceil((y - lo.y) dx / dy), kept as the whole part and the
// remainder below dy and stepped a row at a time. (That is the ceiling of the exact crossing:
// with 16-bit coordinates no rounding of the quotient could reach a whole number.)
struct Edge {
  int32_t top, bottom;  // rows [top, bottom)
  int32_t dir;          // +1 running down, -1 up
  int64_t x;            // first pixel column on the current row
  int64_t r;            // x - lo.x = (num + r) / dy, 0 <= r < dy
  int64_t step, rem, dy;
};

}  // namespace

void PolygonFillSpans(std::span<const Point> points, bool winding, SpanList& out) {
  if (points.size() < 3) return;
  static std::vector<Edge> edges;
  edges.clear();
  int32_t top = points[0].y, bottom = points[0].y;
  const size_t n = points.size();
  for (size_t i = 0; i < n; ++i) {
    const Point a = points[i], b = points[(i + 1) % n];
    top = std::min(top, a.y);
    bottom = std::max(bottom, a.y);
    if (a.y == b.y) continue;
    const bool down = a.y < b.y;
    const Point lo = down ? a : b, hi = down ? b : a;
    Edge e;
    e.top = lo.y;
    e.bottom = hi.y;
    e.dir = down ? 1 : -1;
    e.dy = int64_t{hi.y} - lo.y;
    const int64_t dx = int64_t{hi.x} - lo.x;
    e.step = FloorDivide(dx, e.dy);
    e.rem = dx - e.step * e.dy;
    e.x = lo.x;  // ceil(0 / dy) = 0
    e.r = 0;
    edges.push_back(e);
  }
  // Edges by their first row; those crossing the current row are the active ones.
  std::sort(edges.begin(), edges.end(), [](const Edge& p, const Edge& q) { return p.top < q.top; });
  struct Crossing {
    int64_t x;
    int dir;
  };
  static std::vector<Crossing> xs;
  static std::vector<Edge*> active;
  xs.resize(edges.size());
  active.clear();
  size_t next = 0;
  const auto advance = [](Edge& e) {
    // The next row: num grows by dx = step dy + rem. Without a branch: which way it goes
    // follows the edge's slope, row by row.
    e.r -= e.rem;
    const int64_t borrow = e.r >> 63;  // all ones when the remainder went below zero
    e.r += e.dy & borrow;
    e.x += e.step - borrow;
  };
  for (int32_t y = top; y < bottom; ++y) {
    while (next < edges.size() && edges[next].top == y) active.push_back(&edges[next++]);
    std::erase_if(active, [y](const Edge* e) { return e->bottom <= y; });
    if (active.size() == 2) {
      // The common row: inside between its two crossings in either fill mode (one crossing
      // makes the count odd, and not zero).
      Edge& p = *active[0];
      Edge& q = *active[1];
      const int64_t x0 = std::min(p.x, q.x), x1 = std::max(p.x, q.x);
      if (x1 > x0) out.push_back({y, static_cast<int32_t>(x0), static_cast<int32_t>(x1)});
      advance(p);
      advance(q);
      continue;
    }
    size_t crossings = 0;
    for (Edge* e : active) {
      xs[crossings++] = {e->x, e->dir};
      advance(*e);
    }
    // Few crossings a row: insertion sort.
    for (size_t i = 1; i < crossings; ++i)
      for (size_t j = i; j > 0 && xs[j].x < xs[j - 1].x; --j) std::swap(xs[j], xs[j - 1]);
    int count = 0;
    for (size_t i = 0; i + 1 < crossings; ++i) {
      count += winding ? xs[i].dir : 1;
      const bool in = winding ? count != 0 : (count & 1) != 0;
      if (!in) continue;
      if (xs[i + 1].x > xs[i].x) out.push_back({y, static_cast<int32_t>(xs[i].x), static_cast<int32_t>(xs[i + 1].x)});
    }
  }
}

}  // namespace gdi
