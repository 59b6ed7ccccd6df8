// Test support: a surface with a DC and a memory DC on it, fixture bitmaps built from
// palette-index functions, and pixel read-back as rows of text art.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_layer.h"
#include "platform/pixels/surface.h"

namespace kit_test {

class Canvas {
 public:
  Canvas(int32_t width, int32_t height, uint32_t fill)
      : surface_(width, height, fill),
        dc_(gdi::CreateDCForSurface(surface_, {0, 0}, {0, 0, width, height})),
        memDC_(CreateCompatibleDC(dc_)) {}
  ~Canvas() {
    DeleteDC(memDC_);
    DeleteDC(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return dc_; }
  HDC memDC() const { return memDC_; }
  const pixels::Surface& surface() const { return surface_; }
  uint32_t At(int32_t x, int32_t y) const { return surface_.At(x, y); }

  // The rectangle [left, right) x [top, bottom) as one string a row, each pixel written as
  // the character `legend` gives its colour, '?' for a colour it does not name.
  std::vector<std::string> Art(int32_t left, int32_t top, int32_t right, int32_t bottom,
                               const std::map<uint32_t, char>& legend) const {
    std::vector<std::string> rows;
    for (int32_t y = top; y < bottom; ++y) {
      std::string row;
      for (int32_t x = left; x < right; ++x) {
        const auto it = legend.find(At(x, y));
        row += it == legend.end() ? '?' : it->second;
      }
      rows.push_back(row);
    }
    return rows;
  }

 private:
  pixels::Surface surface_;
  HDC dc_;
  HDC memDC_;
};

// An 8-bit bitmap whose pixel (x, y) has palette entry index(x, y).
inline HBITMAP MakeBitmap(int32_t width, int32_t height, const std::vector<uint32_t>& palette,
                          const std::function<uint8_t(int32_t, int32_t)>& index) {
  const int32_t stride = (width + 3) / 4 * 4;
  std::vector<uint8_t> bits(static_cast<size_t>(stride) * height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) bits[static_cast<size_t>(y) * stride + x] = index(x, y);
  return gdi::CreateBitmapFromImage(width, height, 8, palette, bits, false);
}

}  // namespace kit_test
