// The parts of the screen drawn since they were last shown: a few rectangles, merged as they
// come, so presenting touches little more than what changed.
#pragma once

#include <vector>

#include "platform/display/rect.h"

namespace display {

class DirtyRegion {
 public:
  static constexpr size_t kMaxRects = 8;

  explicit DirtyRegion(Rect bounds = {}) : bounds_(bounds) {}
  void Add(const Rect& r);
  bool Empty() const { return rects_.empty(); }
  const std::vector<Rect>& Rects() const { return rects_; }
  std::vector<Rect> Take();

 private:
  Rect bounds_;
  std::vector<Rect> rects_;  // disjoint bounding boxes, at most kMaxRects
};

}  // namespace display
