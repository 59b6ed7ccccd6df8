// The parts of the screen drawn since they were last shown: a few rectangles, merged as they
// come, so presenting touches little more than what changed.
#pragma once

#include <vector>

#include "platform/pixels/geometry.h"

namespace display {

class DirtyRegion {
 public:
  static constexpr size_t kMaxRects = 8;

  explicit DirtyRegion(pixels::Rect bounds = {}) : bounds_(bounds) {}
  void Add(const pixels::Rect& r);
  bool Empty() const { return rects_.empty(); }
  const std::vector<pixels::Rect>& Rects() const { return rects_; }
  std::vector<pixels::Rect> Take();

 private:
  pixels::Rect bounds_;
  std::vector<pixels::Rect> rects_;  // disjoint bounding boxes, at most kMaxRects
};

}  // namespace display
