#include "platform/display/dirty_region.h"

#include <limits>

namespace display {

namespace {

bool Touch(const pixels::Rect& a, const pixels::Rect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

}  // namespace

void DirtyRegion::Add(const pixels::Rect& in) {
  pixels::Rect r = in.Intersected(bounds_);
  if (r.IsEmpty()) return;
  // Absorb every rectangle the new one touches; repeat, since the union may reach further ones.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < rects_.size(); ++i) {
      if (Touch(rects_[i], r)) {
        r = r.United(rects_[i]);
        rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(i));
        merged = true;
        break;
      }
    }
  }
  if (rects_.size() == kMaxRects) {
    // Full: join the new one with the rectangle whose bounding box grows least.
    size_t best = 0;
    int64_t bestGrowth = std::numeric_limits<int64_t>::max();
    for (size_t i = 0; i < rects_.size(); ++i) {
      int64_t growth = rects_[i].United(r).Area() - rects_[i].Area();
      if (growth < bestGrowth) {
        bestGrowth = growth;
        best = i;
      }
    }
    pixels::Rect u = rects_[best].United(r);
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(best));
    Add(u);
    return;
  }
  rects_.push_back(r);
}

std::vector<pixels::Rect> DirtyRegion::Take() {
  std::vector<pixels::Rect> out;
  out.swap(rects_);
  return out;
}

}  // namespace display
