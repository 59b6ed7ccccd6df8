// Raster operations: the truth tables of all 256 ternary and 16 binary operations, through
// the calls that use them, and the colour path against the bit-by-bit reference.
#include <random>

#include "platform/gdi/color_map.h"
#include "platform/gdi/gdi_test_support.h"
#include "platform/gdi/raster_op.h"

namespace gdi::testing {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

// Each test starts with 2^24 colours, so that arbitrary pixel values can be compared exactly, and
// leaves the display at 16. A test may therefore switch to 16 colours without restoring the mode.
class RasterOps : public ::testing::Test {
 protected:
  void SetUp() override { SetDisplayMode(640, 480, 1 << 24); }
  void TearDown() override { SetDisplayMode(640, 480, 16); }
};

TEST_F(RasterOps, BitBltFollowsEveryTernaryTruthTable) {
  // Source and destination pixels 0..3 hold the (S, D) pairs 00, 01, 10, 11 as black/white;
  // row 0 is blitted with a black brush, row 1 with a white one.
  Canvas screen(4, 2);
  const HDC mem = CreateCompatibleDC(screen.dc);
  const HBITMAP bm = CreateCompatibleBitmap(screen.dc, 4, 1);
  ASSERT_NE(SelectObject(mem, bm), 0);
  // Bit 1 of the column is S and bit 0 is D. The source is drawn once because no blit writes to
  // it; the destination is redrawn for each code.
  for (int16_t i = 0; i < 4; ++i) SetPixel(mem, i, 0, (i & 2) ? RGB(255, 255, 255) : 0);
  const HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  const HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  for (int code = 0; code < 256; ++code) {
    for (int16_t p = 0; p < 2; ++p) {
      for (int16_t i = 0; i < 4; ++i) SetPixel(screen.dc, i, p, (i & 1) ? RGB(255, 255, 255) : 0);
      SelectObject(screen.dc, p ? white : black);
      ASSERT_TRUE(BitBlt(screen.dc, 0, p, 4, 1, mem, 0, 0, static_cast<DWORD>(code) << 16));
    }
    for (int p = 0; p < 2; ++p)
      for (int i = 0; i < 4; ++i) {
        const int s = (i >> 1) & 1, d = i & 1;
        // The operation byte is its own truth table. For 0x5A, pattern XOR destination, p = 1, s =
        // 0, d = 0 reads bit 4, which is set, so white is expected; d = 1 reads bit 5, which is
        // clear.
        const bool want = (code >> ((p << 2) | (s << 1) | d)) & 1;
        EXPECT_EQ(screen.surface.At(i, p), want ? kWhite : 0u) << "rop " << code << " p" << p << " s" << s << " d" << d;
      }
  }
  // In GDI a bitmap cannot be deleted while a DC has it selected, so the DC goes first.
  DeleteDC(mem);
  DeleteObject(bm);
}

TEST_F(RasterOps, ColourBlitsMatchTheBitwiseReferenceOnEveryPath) {
  // A fixed seed gives the same pixels on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  const uint32_t pattern = rng() & kPixelMask;
  Canvas screen(16, 1);
  const HDC mem = CreateCompatibleDC(screen.dc);
  const HBITMAP bm = CreateCompatibleBitmap(screen.dc, 16, 1);
  SelectObject(mem, bm);
  const HBRUSH brush = CreateSolidBrush(ColorRefFromPixel(pattern));
  SelectObject(screen.dc, brush);
  uint32_t src[16], dst[16];
  for (int code = 0; code < 256; ++code) {
    for (int i = 0; i < 16; ++i) {
      // Random values differ from bit to bit, so they show mistakes that black and white hide,
      // such as swapped colour channels. The arrays keep the destination as it was, since the blit
      // overwrites it and the reference needs the old value.
      src[i] = rng() & kPixelMask;
      dst[i] = rng() & kPixelMask;
      SetPixel(mem, static_cast<int16_t>(i), 0, ColorRefFromPixel(src[i]));
      SetPixel(screen.dc, static_cast<int16_t>(i), 0, ColorRefFromPixel(dst[i]));
    }
    BitBlt(screen.dc, 0, 0, 16, 1, mem, 0, 0, static_cast<DWORD>(code) << 16);
    for (int i = 0; i < 16; ++i)
      ASSERT_EQ(screen.surface.At(i, 0), Rop3Reference(static_cast<uint8_t>(code), pattern, src[i], dst[i]))
          << "rop " << code;
  }
  SelectObject(screen.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(brush);
  DeleteDC(mem);
  DeleteObject(bm);
}

TEST_F(RasterOps, DitheredBrushBlitsMatchTheReferenceCellByCell) {
  // Light red on 16 colours is a pattern of red and white: every pixel of every operation
  // takes its own cell of it.
  SetDisplayMode(640, 480, 16);
  // Source and destination use only these sixteen colours. The reference is fed the same values,
  // so the test relies on SetPixel storing them unchanged in this mode.
  static const uint32_t kVga[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                                    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  std::mt19937 rng(11);
  const HBRUSH brush = CreateSolidBrush(RGB(255, 127, 127));
  // A plain pattern copy records which colour the brush puts at every position. It serves as the
  // pattern operand below because the pattern is tied to surface coordinates and both surfaces
  // have the same size; 16 columns take in two repeats of its 8.
  Canvas cells(16, 8);
  SelectObject(cells.dc, brush);
  PatBlt(cells.dc, 0, 0, 16, 8, PATCOPY);
  Canvas screen(16, 8);
  const HDC mem = CreateCompatibleDC(screen.dc);
  const HBITMAP bm = CreateCompatibleBitmap(screen.dc, 16, 8);
  SelectObject(mem, bm);
  SelectObject(screen.dc, brush);
  uint32_t src[8][16], dst[8][16];
  for (int code = 0; code < 256; ++code) {
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x) {
        src[y][x] = kVga[rng() & 15];
        dst[y][x] = kVga[rng() & 15];
        SetPixel(mem, static_cast<int16_t>(x), static_cast<int16_t>(y), ColorRefFromPixel(src[y][x]));
        SetPixel(screen.dc, static_cast<int16_t>(x), static_cast<int16_t>(y), ColorRefFromPixel(dst[y][x]));
      }
    BitBlt(screen.dc, 0, 0, 16, 8, mem, 0, 0, static_cast<DWORD>(code) << 16);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x)
        ASSERT_EQ(screen.surface.At(x, y),
                  Rop3Reference(static_cast<uint8_t>(code), cells.surface.At(x, y), src[y][x], dst[y][x]))
            << "rop " << code << " at " << x << "," << y;
  }
  SelectObject(screen.dc, GetStockObject(WHITE_BRUSH));
  SelectObject(cells.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(brush);
  DeleteDC(mem);
  DeleteObject(bm);
}

TEST_F(RasterOps, PatBltWithoutSourceUsesPatternAndDestinationOnly) {
  Canvas screen(2, 2);
  SelectObject(screen.dc, GetStockObject(BLACK_BRUSH));
  // The checks count on a canvas that starts out white: inverting turns row 0 black and leaves row
  // 1.
  EXPECT_TRUE(PatBlt(screen.dc, 0, 0, 2, 1, DSTINVERT));
  EXPECT_EQ(screen.surface.At(0, 0), 0u);
  EXPECT_TRUE(PatBlt(screen.dc, 0, 0, 2, 2, PATINVERT));  // black pattern: unchanged
  EXPECT_EQ(screen.surface.At(1, 1), kWhite);
  EXPECT_FALSE(PatBlt(screen.dc, 0, 0, 2, 2, SRCCOPY));  // needs a source
  // A negative extent runs back from the start pixel, which is included.
  EXPECT_TRUE(PatBlt(screen.dc, 0, 1, -1, -1, BLACKNESS));
  EXPECT_EQ(screen.surface.At(0, 1), 0u);
  // The pixel to the right of the start is untouched, so the extent of -1 did not run forwards.
  EXPECT_EQ(screen.surface.At(1, 1), kWhite);
}

TEST_F(RasterOps, LinesFollowEveryBinaryTruthTable) {
  // Destination pixel 0 black, 1 white; row 0 drawn with a black pen, row 1 with a white one.
  const HPEN black = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  const HPEN white = static_cast<HPEN>(GetStockObject(WHITE_PEN));
  for (int16_t rop2 = R2_BLACK; rop2 <= R2_WHITE; ++rop2) {
    // A new canvas for each operation gives column 1 its white again; only column 0 has to be set.
    Canvas screen(2, 2);
    SetPixel(screen.dc, 0, 0, 0);
    SetPixel(screen.dc, 0, 1, 0);
    SetROP2(screen.dc, rop2);
    for (int16_t p = 0; p < 2; ++p) {
      SelectObject(screen.dc, p ? white : black);
      MoveTo(screen.dc, 0, p);
      // LineTo leaves out its end point, so ending at x = 2 draws columns 0 and 1.
      LineTo(screen.dc, 2, p);
    }
    SelectObject(screen.dc, black);
    const int table = rop2 - 1;  // bit (p * 2 + d)
    // R2_XORPEN is 7, so its table is 6: bits 1 and 2 are set, and white is expected just where
    // pen and destination differ.
    for (int p = 0; p < 2; ++p)
      for (int d = 0; d < 2; ++d)
        EXPECT_EQ(screen.surface.At(d, p), ((table >> (p * 2 + d)) & 1) ? kWhite : 0u)
            << "R2 " << rop2 << " p" << p << " d" << d;
  }
}

}  // namespace
}  // namespace gdi::testing
