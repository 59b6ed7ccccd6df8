// A block of 32-bit pixels, 0x00RRGGBB, rows top to bottom. The virtual screen, memory
// bitmaps and screenshots are all surfaces.
#pragma once

#include <cstdint>
#include <vector>

namespace pixels {

struct Surface {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;  // width * height, row-major

  Surface() = default;
  Surface(int32_t w, int32_t h, uint32_t fill = 0) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}

  uint32_t* Row(int32_t y) { return pixels.data() + static_cast<size_t>(y) * width; }
  const uint32_t* Row(int32_t y) const { return pixels.data() + static_cast<size_t>(y) * width; }
  uint32_t At(int32_t x, int32_t y) const { return Row(y)[x]; }
};

}  // namespace pixels
