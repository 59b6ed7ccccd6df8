// Ellipses and their arcs, pies and chords. A pixel belongs to the ellipse of a box when its
// centre lies inside the ellipse through the box's outer pixel edges; rows are computed for
// the upper half and mirrored, so every figure is symmetric in its box.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <span>
#include <vector>

#include "platform/gdi/shapes.h"

namespace gdi {
namespace {

struct RowExtent {
  int32_t x0 = 0, x1 = 0;  // [x0, x1), empty when x1 <= x0
};

// Rows box.top .. box.bottom-1 of the ellipse region.
std::vector<RowExtent> Region(const Rect& box) {
  std::vector<RowExtent> rows;
  if (box.IsEmpty()) return rows;
  rows.resize(static_cast<size_t>(box.Height()));
  const double a = box.Width() / 2.0, b = box.Height() / 2.0;
  const double cx = (box.left + box.right - 1) / 2.0, cy = (box.top + box.bottom - 1) / 2.0;
  for (int32_t i = 0; i < (box.Height() + 1) / 2; ++i) {
    const double dy = (box.top + i) - cy;
    const double q = 1.0 - (dy / b) * (dy / b);
    RowExtent e;
    if (q >= 0) {
      const double h = a * std::sqrt(q);
      e.x0 = static_cast<int32_t>(std::ceil(cx - h - 1e-9));
      e.x1 = box.left + box.right - e.x0;
    }
    rows[static_cast<size_t>(i)] = e;
    rows[static_cast<size_t>(box.Height() - 1 - i)] = e;
  }
  return rows;
}

void PushRow(SpanList& out, int32_t y, int32_t x0, int32_t x1) {
  if (x1 > x0) out.push_back({y, x0, x1});
}

// The outline ring and (unless `ringOnly`, for an arc) the interior, rows as spans.
void Ring(const Rect& box, int32_t penWidth, SpanList& outline, SpanList& interior, bool ringOnly = false) {
  if (penWidth <= 0) {
    const auto rows = Region(box);
    for (size_t i = 0; i < rows.size(); ++i)
      PushRow(interior, box.top + static_cast<int32_t>(i), rows[i].x0, rows[i].x1);
    return;
  }
  if (penWidth == 1) {
    // The ring is the region's boundary: pixels with a side neighbour outside it.
    const auto rows = Region(box);
    const int32_t n = static_cast<int32_t>(rows.size());
    for (int32_t i = 0; i < n; ++i) {
      const RowExtent e = rows[static_cast<size_t>(i)];
      if (e.x1 <= e.x0) continue;
      const int32_t y = box.top + i;
      RowExtent in{e.x0 + 1, e.x1 - 1};
      if (i == 0 || i == n - 1) {
        in = {};
      } else {
        const RowExtent up = rows[static_cast<size_t>(i - 1)], down = rows[static_cast<size_t>(i + 1)];
        in.x0 = std::max({in.x0, up.x0 + 0, down.x0});
        in.x1 = std::min({in.x1, up.x1, down.x1});
      }
      if (in.x1 <= in.x0) {
        PushRow(outline, y, e.x0, e.x1);
      } else {
        PushRow(outline, y, e.x0, in.x0);
        if (!ringOnly) PushRow(interior, y, in.x0, in.x1);
        PushRow(outline, y, in.x1, e.x1);
      }
    }
    return;
  }
  const int32_t lo = penWidth / 2, hi = penWidth - 1 - penWidth / 2;
  const Rect outerBox{box.left - lo, box.top - lo, box.right + hi, box.bottom + hi};
  const Rect innerBox{box.left + hi + 1, box.top + hi + 1, box.right - 1 - lo, box.bottom - 1 - lo};
  const auto outer = Region(outerBox);
  const auto inner = Region(innerBox);
  for (size_t i = 0; i < outer.size(); ++i) {
    const int32_t y = outerBox.top + static_cast<int32_t>(i);
    const RowExtent o = outer[i];
    RowExtent in;
    if (!innerBox.IsEmpty() && y >= innerBox.top && y < innerBox.bottom)
      in = inner[static_cast<size_t>(y - innerBox.top)];
    if (in.x1 <= in.x0) {
      PushRow(outline, y, o.x0, o.x1);
    } else {
      PushRow(outline, y, o.x0, in.x0);
      PushRow(interior, y, in.x0, in.x1);
      PushRow(outline, y, in.x1, o.x1);
    }
  }
}

// Vectors in doubled coordinates, y pointing up, relative to the box's centre.
struct Vec {
  int64_t x, y;
};
constexpr int64_t Cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
constexpr int64_t Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }

// v in the counter-clockwise sweep [s, e), where the sweep from s to e is under 180 degrees.
constexpr bool Between(Vec s, Vec e, Vec v) {
  const int64_t cs = Cross(s, v);
  const bool fromStart = cs > 0 || (cs == 0 && Dot(s, v) > 0);
  return fromStart && Cross(v, e) > 0;
}

struct Sweep {
  Vec s, e;
  bool full = false;
  int64_t cse = 0;  // Cross(s, e), set once the rays are known
  bool contains(Vec v) const {
    if (full || (v.x == 0 && v.y == 0)) return true;
    if (cse > 0) return Between(s, e, v);
    if (cse < 0) return !Between(e, s, v);
    const int64_t cs = Cross(s, v);  // half turn
    return cs > 0 || (cs == 0 && Dot(s, v) > 0);
  }
};

void Crop(SpanList& spans, const Rect& limit) {
  for (Span& s : spans) {
    if (s.y < limit.top || s.y >= limit.bottom) s.x1 = s.x0;
    s.x0 = std::max(s.x0, limit.left);
    s.x1 = std::min(s.x1, limit.right);
  }
  std::erase_if(spans, [](const Span& s) { return s.x1 <= s.x0; });
}

// f(x) = a x + b0 + by y along a row y: a side of a ray or of the chord, in the doubled
// coordinates of Vec.
struct RowLinear {
  int64_t a, b0, by;
};

constexpr int64_t FloorDivide(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The pixels of `in` that `keep` accepts, as spans. `keep` may change its answer along a row
// only where one of `sides` changes sign: after the last pixel below a zero, and around a
// pixel that lies exactly on one. The row is cut there and each piece asked once, so a row
// costs a few questions, not one per pixel; a short span (a ring's) is asked pixel by pixel.
template <typename Keep>
void Filter(const SpanList& in, SpanList& out, std::span<const RowLinear> sides, Keep&& keep) {
  int32_t cuts[16];
  for (const Span& s : in) {
    int32_t runStart = 0;
    bool open = false;
    const auto take = [&](int32_t from, bool k) {
      if (k && !open) {
        runStart = from;
        open = true;
      } else if (!k && open) {
        out.push_back({s.y, runStart, from});
        open = false;
      }
    };
    if (s.x1 - s.x0 <= 16) {
      for (int32_t x = s.x0; x < s.x1; ++x) take(x, keep(x, s.y));
    } else {
      size_t count = 0;
      for (const RowLinear& f : sides) {
        if (f.a == 0 || count + 2 > std::size(cuts)) continue;
        const int64_t b = f.b0 + f.by * s.y;
        const int64_t root = FloorDivide(-b, f.a);  // the last pixel at or before the zero
        if (f.a * root + b == 0 && root > s.x0 && root < s.x1) cuts[count++] = static_cast<int32_t>(root);
        if (root + 1 > s.x0 && root + 1 < s.x1) cuts[count++] = static_cast<int32_t>(root + 1);
      }
      std::sort(cuts, cuts + count);
      int32_t x = s.x0;
      for (size_t i = 0; i < count; ++i) {
        if (cuts[i] <= x) continue;
        take(x, keep(x, s.y));
        x = cuts[i];
      }
      take(x, keep(x, s.y));
    }
    if (open) out.push_back({s.y, runStart, s.x1});
  }
}

// The pixel where the ray through `p` leaves the ellipse's path (the middle of its pen).
Point RayEnd(const Rect& box, Vec dir) {
  const double a = (box.Width() - 1) / 2.0, b = (box.Height() - 1) / 2.0;
  const double cx = (box.left + box.right - 1) / 2.0, cy = (box.top + box.bottom - 1) / 2.0;
  const double dx = static_cast<double>(dir.x), dy = -static_cast<double>(dir.y);
  double k = 0;
  const double denom =
      (a > 0 ? (dx / a) * (dx / a) : (dx != 0 ? 1e30 : 0)) + (b > 0 ? (dy / b) * (dy / b) : (dy != 0 ? 1e30 : 0));
  if (denom > 0) k = 1.0 / std::sqrt(denom);
  return {static_cast<int32_t>(std::floor(cx + k * dx + 0.5)), static_cast<int32_t>(std::floor(cy + k * dy + 0.5))};
}

}  // namespace

void EllipseSpans(const Rect& box, int32_t penWidth, SpanList& outline, SpanList& interior) {
  Ring(box, penWidth, outline, interior);
}

void ArcSpans(const Rect& box, Point start, Point end, ArcKind kind, int32_t penWidth, SpanList& outline,
              SpanList& interior, const Rect& limit, bool exclusive) {
  if (box.IsEmpty()) return;
  const int64_t cx2 = box.left + box.right - 1, cy2 = box.top + box.bottom - 1;
  auto vec = [&](int32_t x, int32_t y) { return Vec{2 * int64_t{x} - cx2, cy2 - 2 * int64_t{y}}; };
  Sweep sweep{vec(start.x, start.y), vec(end.x, end.y)};
  sweep.cse = Cross(sweep.s, sweep.e);
  if ((sweep.s.x == 0 && sweep.s.y == 0) || (sweep.e.x == 0 && sweep.e.y == 0) ||
      (Cross(sweep.s, sweep.e) == 0 && Dot(sweep.s, sweep.e) > 0))
    sweep.full = true;
  // Cross(r, v) for a ray r, as a function of x along a row: the sweep's answer changes only
  // where one of these does, or at the centre.
  const auto side = [&](Vec r) { return RowLinear{-2 * r.y, r.x * cy2 + r.y * cx2, -2 * r.x}; };
  const RowLinear sweepSides[3] = {side(sweep.s), side(sweep.e), {2, -cx2, 0}};
  const auto inSweep = [&](int32_t x, int32_t y) { return sweep.contains(vec(x, y)); };

  // Scratch lists kept between calls; the GDI runs on one thread.
  static SpanList ring, inside, arc, fill;
  ring.clear();
  inside.clear();
  arc.clear();
  fill.clear();
  Ring(box, penWidth, ring, inside, kind == ArcKind::Arc);
  // A figure inside the clip keeps every span.
  const int32_t reach = std::max(penWidth, 1);
  if (!limit.Contains(Rect{box.left - reach, box.top - reach, box.right + reach, box.bottom + reach})) {
    Crop(ring, limit);
    Crop(inside, limit);
  }
  Filter(ring, arc, sweepSides, inSweep);
  if (kind == ArcKind::Arc || penWidth <= 0) {
    if (penWidth > 0) outline.swap(arc);
    if (kind == ArcKind::Arc) return;
  } else {
    outline.swap(arc);
  }

  const Point p0 = RayEnd(box, sweep.s), p1 = RayEnd(box, sweep.e);
  const Point centre{static_cast<int32_t>((cx2 + 1) / 2), static_cast<int32_t>((cy2 + 1) / 2)};
  if (penWidth > 0 && !sweep.full) {
    if (kind == ArcKind::Pie) {
      AppendWideLine(centre, p0, penWidth, outline, limit);
      AppendWideLine(centre, p1, penWidth, outline, limit);
    } else {
      AppendWideLine(p1, p0, penWidth, outline, limit);
    }
  }
  if (exclusive) Normalise(outline);

  if (kind == ArcKind::Pie) {
    Filter(inside, fill, sweepSides, inSweep);
  } else if (sweep.full) {
    fill.swap(inside);
  } else {
    const Vec a = vec(p1.x, p1.y), b = vec(p0.x, p0.y);
    const Vec chord{b.x - a.x, b.y - a.y};
    // Cross(chord, v - a) along a row.
    const RowLinear chordSide[1] = {{-2 * chord.y, chord.x * (cy2 - a.y) + chord.y * (cx2 + a.x), -2 * chord.x}};
    Filter(inside, fill, chordSide, [&](int32_t x, int32_t y) {
      const Vec v = vec(x, y);
      return Cross(chord, Vec{v.x - a.x, v.y - a.y}) > 0;
    });
  }
  if (!exclusive) {
    interior.swap(fill);
    return;
  }
  Normalise(fill);
  interior = Subtract(fill, outline);
}

}  // namespace gdi
