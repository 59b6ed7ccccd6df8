// The detailed video test's setting for the benchmarks: a 640 x 480 screen, a window whose
// 358 x 258 client area holds the 350 x 250 drawing area at (4, 4), its pens, brushes and
// pictures, and the test's 15-bit generator with R(n) = Rand15() * n / 32768 + 4.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_layer.h"

namespace gdi::bench {

// Builds a repeatable setting for drawing benchmarks: a seeded number generator and an object that
// owns a screen surface, two device contexts, and the pens, brushes and pictures used with them.
// The constructor sets the process-wide display mode before it creates the rest, and the
// destructor deletes the contexts before the objects that may be selected into them. Callers
// choose tools with Use and draw coordinates from rand, so two fresh scenes give the same numbers
// and pictures.
class Rand15 {
 public:
  int32_t next() {
    state_ = state_ * 22695477u + 1u;
    return static_cast<int32_t>((state_ >> 16) & 0x7FFF);
  }
  // The product fits in 32 bits because next() is at most 32767. A new generator first yields 346,
  // so R(350) is 346 * 350 / 32768 = 3, plus 4, which makes 7.
  int16_t R(int32_t n) { return static_cast<int16_t>(next() * n / 32768 + 4); }
  int16_t PlusMinus(int16_t v, int16_t d) { return static_cast<int16_t>(next() * 2 / 32768 == 0 ? v + d : v - d); }

 private:
  uint32_t state_ = 1;
};

inline constexpr COLORREF kRed = 0x000000FF, kBlue = 0x00FF0000, kGreen = 0x0000FF00, kYellow = 0x0000FFFF;

struct Scene {
  pixels::Surface screen{640, 480, 0xC0C0C0};
  HDC dc = 0;
  HDC mem = 0;
  HBITMAP large = 0, sprites[3] = {};
  HPEN redPen, bluePen, greenPen, yellowPen, greyPen;
  HBRUSH redBrush, blueBrush, greenBrush, yellowBrush;
  Rand15 rand;

  Scene() {
    SetDisplayMode(640, 480, 16);
    dc = CreateDCForSurface(screen, {141, 91}, {141, 91, 141 + 358, 91 + 258});
    mem = CreateCompatibleDC(dc);
    large = Picture(350, 250, 1);
    for (int i = 0; i < 3; ++i) sprites[i] = Picture(64, 64, 2 + i);
    redPen = CreatePen(PS_SOLID, 1, kRed);
    bluePen = CreatePen(PS_SOLID, 1, kBlue);
    greenPen = CreatePen(PS_SOLID, 1, kGreen);
    yellowPen = CreatePen(PS_SOLID, 1, kYellow);
    greyPen = CreatePen(PS_SOLID, 1, 0x00808080);
    redBrush = CreateSolidBrush(kRed);
    blueBrush = CreateSolidBrush(kBlue);
    greenBrush = CreateSolidBrush(kGreen);
    yellowBrush = CreateSolidBrush(kYellow);
    SelectObject(dc, redBrush);
    SelectObject(dc, greyPen);
    SetBkColor(dc, 0x00C0C0C0);
  }
  ~Scene() {
    // Stock tools take the place of the scene's own, so no pen or brush is still selected when it
    // is deleted below.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteDC(mem);
    DeleteDC(dc);
    for (HGDIOBJ o : {redPen, bluePen, greenPen, yellowPen, greyPen, redBrush, blueBrush, greenBrush, yellowBrush,
                      large, sprites[0], sprites[1], sprites[2]})
      DeleteObject(o);
  }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  void Use(HPEN pen, HBRUSH brush) {
    SelectObject(dc, pen);
    SelectObject(dc, brush);
  }

  // A 16-colour picture of random blocks, as the test's pictures are.
  static HBITMAP Picture(int32_t w, int32_t h, uint32_t seed) {
    static const uint32_t palette[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                         0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                         0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    std::mt19937 rng(seed);
    // Rows are padded to whole 32-bit words: 350 pixels need 1400 bits, rounded up to 44 words or
    // 176 bytes.
    const size_t stride = ((static_cast<size_t>(w) * 4 + 31) / 32) * 4;
    std::vector<uint8_t> bits(stride * h);
    // A byte holds two 4-bit pixels, so whatever value comes up stays within the 16 palette
    // entries.
    for (auto& b : bits) b = static_cast<uint8_t>(rng());
    return CreateBitmapFromImage(w, h, 4, palette, bits, true);
  }
};

}  // namespace gdi::bench
