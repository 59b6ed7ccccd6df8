// The virtual screen in memory, with input only from scripts and PostInput: for tests and
// for runs where there is no X display.
#pragma once

#include "platform/display/display.h"

namespace display {

class HeadlessDisplay final : public Display {
 public:
  explicit HeadlessDisplay(int32_t width = 640, int32_t height = 480) : Display(width, height) {}
  const char* BackendName() const override { return "headless"; }

 protected:
  void ShowRects(const std::vector<pixels::Rect>&) override {}
};

}  // namespace display
