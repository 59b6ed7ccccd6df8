// The pixel primitives at every length and alignment their vector paths split on.
#include <gtest/gtest.h>

#include "platform/gdi/surface_ops.h"

#include <random>

#include "platform/gdi/shapes.h"

namespace gdi {
namespace {

TEST(SurfaceOps, FillsAndCopiesTouchExactlyTheirPixelsAtEveryLengthAndOffset) {
  pixels::Surface src(140, 1);
  for (int32_t i = 0; i < src.width; ++i) src.pixels[static_cast<size_t>(i)] = 0x010101u * static_cast<uint32_t>(i);
  for (int32_t x0 = 0; x0 < 9; ++x0) {
    for (int32_t n = 0; n <= 80; ++n) {
      pixels::Surface s(100, 3, 0x123456);
      FillRect(s, {x0, 0, x0 + n, 1}, SolidMasks{0, 0xABCDEF});
      FillRect(s, {x0, 1, x0 + n, 2}, SolidMasks{kPixelMask, 0x0000FF});  // xor
      BlitSource bs;
      bs.surface = &src;
      bs.origin = {3, 0};
      BlitRect(s, {x0, 2, x0 + n, 3}, bs, 0xCC, 0);
      for (int32_t x = 0; x < 100; ++x) {
        const bool in = x >= x0 && x < x0 + n;
        ASSERT_EQ(s.At(x, 0), in ? 0xABCDEFu : 0x123456u) << x0 << " " << n << " " << x;
        ASSERT_EQ(s.At(x, 1), in ? 0x1234A9u : 0x123456u) << x0 << " " << n << " " << x;
        ASSERT_EQ(s.At(x, 2), in ? src.At(x - x0 + 3, 0) : 0x123456u) << x0 << " " << n << " " << x;
      }
    }
  }
}

// The two-operand blits (SRCPAINT, SRCAND, SRCINVERT) at every length and alignment.
TEST(SurfaceOps, SourceCombinationsTouchExactlyTheirPixelsAtEveryLengthAndOffset) {
  pixels::Surface src(140, 1);
  for (int32_t i = 0; i < src.width; ++i)
    src.pixels[static_cast<size_t>(i)] = 0x030507u * static_cast<uint32_t>(i) & kPixelMask;
  const struct {
    uint8_t rop;
    uint32_t (*expect)(uint32_t d, uint32_t s);
  } ops[] = {{0xEE, [](uint32_t d, uint32_t s) { return d | s; }},
             {0x88, [](uint32_t d, uint32_t s) { return d & s; }},
             {0x66, [](uint32_t d, uint32_t s) { return d ^ s; }}};
  for (const auto& op : ops) {
    for (int32_t x0 = 0; x0 < 17; ++x0) {
      for (int32_t n = 0; n <= 70; ++n) {
        pixels::Surface s(100, 1, 0x5A3C96);
        BlitSource bs;
        bs.surface = &src;
        bs.origin = {5, 0};
        BlitRect(s, {x0, 0, x0 + n, 1}, bs, op.rop, 0);
        for (int32_t x = 0; x < 100; ++x) {
          const bool in = x >= x0 && x < x0 + n;
          ASSERT_EQ(s.At(x, 0), in ? op.expect(0x5A3C96u, src.At(x - x0 + 5, 0)) : 0x5A3C96u)
              << int{op.rop} << " " << x0 << " " << n << " " << x;
        }
      }
    }
  }
}

// The stepped line writes exactly the pixels of the span rasteriser's line, once each (an XOR
// pen shows a pixel written twice), inside any clip, for lines that start and end inside,
// outside and across it, in every direction and with and without their end point.
TEST(SurfaceOps, SteppedLinesAreTheRasterisersLinesCutToTheClip) {
  std::mt19937 rng(17);
  std::uniform_int_distribution<int32_t> coord(-40, 90);
  std::uniform_int_distribution<int32_t> far(-3000, 3000);
  const SolidMasks xorPen{kPixelMask, 0x00FF00}, copyPen{0, 0x0000FF};
  for (int i = 0; i < 8000; ++i) {
    // Half with a pen that replaces, which may take the sixteen-at-a-time path.
    const SolidMasks pen = i % 2 == 1 ? copyPen : xorPen;
    const Point a{coord(rng), coord(rng)};
    // Some run far outside, so that long lines are cut to the clip.
    const Point b = i % 7 == 0    ? Point{a.x + coord(rng) % 3, a.y}
                    : i % 11 == 0 ? Point{far(rng), far(rng)}
                                  : Point{coord(rng), coord(rng)};
    const bool includeEnd = i % 4 < 2;
    const Rect clip = i % 5 == 0
                          ? Rect{0, 0, 50, 40}
                          : Rect{coord(rng) & 31, coord(rng) & 15, 32 + (coord(rng) & 15), 25 + (coord(rng) & 15)};
    pixels::Surface stepped(50, 40, 0), spanned(50, 40, 0);
    FillLine(stepped, a, b, includeEnd, clip, pen);
    SpanList spans;
    AppendLine(a, b, includeEnd, spans);
    for (const Span& sp : spans) {
      if (sp.y < clip.top || sp.y >= clip.bottom) continue;
      const int32_t x0 = std::max(sp.x0, clip.left), x1 = std::min(sp.x1, clip.right);
      if (x1 > x0) FillSpan(spanned, sp.y, x0, x1, pen);
    }
    ASSERT_EQ(stepped.pixels, spanned.pixels) << "line " << a.x << "," << a.y << " to " << b.x << "," << b.y
                                              << (includeEnd ? " with" : " without") << " its end";
  }
}

}  // namespace
}  // namespace gdi
