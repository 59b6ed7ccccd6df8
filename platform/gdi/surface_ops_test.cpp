// The pixel primitives at every length and alignment their vector paths split on.
#include <gtest/gtest.h>

#include "platform/gdi/surface_ops.h"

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

}  // namespace
}  // namespace gdi
