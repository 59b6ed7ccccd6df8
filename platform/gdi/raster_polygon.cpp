#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gdi/shapes.h"

namespace gdi {

void PolygonFillSpans(std::span<const Point> points, bool winding, SpanList& out) {
  if (points.size() < 3) return;
  int32_t top = points[0].y, bottom = points[0].y;
  for (const Point& p : points) {
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  struct Crossing {
    double x;
    int dir;
  };
  std::vector<Crossing> xs;
  const size_t n = points.size();
  for (int32_t y = top; y < bottom; ++y) {
    xs.clear();
    for (size_t i = 0; i < n; ++i) {
      const Point a = points[i], b = points[(i + 1) % n];
      if (a.y == b.y) continue;
      const bool down = a.y < b.y;
      const Point lo = down ? a : b, hi = down ? b : a;
      if (y < lo.y || y >= hi.y) continue;
      xs.push_back({lo.x + static_cast<double>(y - lo.y) * (hi.x - lo.x) / (hi.y - lo.y), down ? 1 : -1});
    }
    std::sort(xs.begin(), xs.end(), [](const Crossing& p, const Crossing& q) { return p.x < q.x; });
    int count = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      count += winding ? xs[i].dir : 1;
      const bool in = winding ? count != 0 : (count & 1) != 0;
      if (!in) continue;
      const int32_t x0 = static_cast<int32_t>(std::ceil(xs[i].x)), x1 = static_cast<int32_t>(std::ceil(xs[i + 1].x));
      if (x1 > x0) out.push_back({y, x0, x1});
    }
  }
}

}  // namespace gdi
