// Objects and DCs: heap records, selection, deletion, null handles, device modes, bitmaps.
#include <vector>

#include "platform/gdi/color_map.h"
#include "platform/gdi/gdi_test_support.h"

namespace gdi::testing {
namespace {

class GdiObjects : public ::testing::Test {
 protected:
  // The display mode is state shared by all tests here, so a test that switches to 2, 256 or 1 <<
  // 24 colours must not pass that on. Tests that set no mode themselves, such as the one expecting
  // four bitmap planes, depend on this reset.
  void TearDown() override { SetDisplayMode(640, 480, 16); }
};

TEST_F(GdiObjects, FullHeapRefusesCreationAndRecoversAfterDeletion) {
  std::vector<HPEN> pens;
  // The bound keeps the loop finite if creation never fails; normally the first null handle ends
  // it, and that handle is not stored.
  for (int i = 0; i < 100000; ++i) {
    const HPEN p = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    if (!p) break;
    pens.push_back(p);
  }
  ASSERT_FALSE(pens.empty());
  ASSERT_LT(pens.size(), 100000u);  // the heap really ran full
  // Pens alone used up the room, yet brushes, DCs and fonts must be refused too, each with a null
  // handle.
  EXPECT_EQ(CreateSolidBrush(0), 0);
  EXPECT_EQ(CreateCompatibleDC(0), 0);
  EXPECT_EQ(CreateFont(12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, FF_MODERN, ""), 0);
  // None of the pens was ever selected, so every deletion must succeed. The brush created
  // afterwards shows that the freed room can be used by another kind of object.
  for (HPEN p : pens) EXPECT_TRUE(DeleteObject(p));
  const HBRUSH b = CreateSolidBrush(0);
  EXPECT_NE(b, 0);
  DeleteObject(b);
}

TEST_F(GdiObjects, NullOrDeadHandlesDrawNothing) {
  Canvas screen(8, 8);
  // This snapshot is compared at the very end, so no call in between may change a pixel, including
  // those that report success.
  const std::vector<uint32_t> before = screen.surface.pixels;
  EXPECT_FALSE(Rectangle(0, 0, 0, 8, 8));
  EXPECT_EQ(SelectObject(screen.dc, 0), 0);
  // A bitmap that failed to load leaves the memory DC without a picture.
  const HDC mem = CreateCompatibleDC(screen.dc);
  EXPECT_EQ(SelectObject(mem, 0), 0);
  // An empty source is no error: both blits return true and still copy nothing.
  EXPECT_TRUE(BitBlt(screen.dc, 0, 0, 8, 8, mem, 0, 0, SRCCOPY));
  EXPECT_TRUE(BitBlt(screen.dc, 0, 0, 8, 8, mem, 0, 0, NOTSRCCOPY));
  DeleteDC(mem);
  // The variable still holds the old handle value. Looking it up must find no DC, whether it is
  // used as a source or as a target.
  EXPECT_FALSE(BitBlt(screen.dc, 0, 0, 8, 8, mem, 0, 0, SRCCOPY));  // deleted DC
  EXPECT_FALSE(LineTo(mem, 5, 5));
  // A null brush is a real object that happens to draw nothing, so PatBlt succeeds, unlike the
  // calls with a dead DC above.
  SelectObject(screen.dc, GetStockObject(NULL_BRUSH));
  EXPECT_TRUE(PatBlt(screen.dc, 0, 0, 8, 8, PATCOPY));
  // The null brush is still selected, so with this pen the two figures have neither outline nor
  // fill.
  SelectObject(screen.dc, GetStockObject(NULL_PEN));
  EXPECT_TRUE(Rectangle(screen.dc, 0, 0, 8, 8));
  EXPECT_TRUE(Ellipse(screen.dc, 0, 0, 8, 8));
  EXPECT_EQ(screen.surface.pixels, before);
}

TEST_F(GdiObjects, SelectObjectReturnsThePreviousObjectOfItsKind) {
  Canvas screen(4, 4);
  const HPEN pen = CreatePen(PS_SOLID, 2, RGB(255, 0, 0));
  const HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
  const HFONT font = CreateFont(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, FF_MODERN, "");
  // A new DC starts with these stock objects. Pen, brush and font are remembered separately:
  // selecting the brush returns the old brush, not the pen selected just before it.
  EXPECT_EQ(SelectObject(screen.dc, pen), GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(screen.dc, brush), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(SelectObject(screen.dc, font), GetStockObject(SYSTEM_FONT));
  // Putting the stock objects back hands out the test's own ones and also releases them, because
  // DeleteObject refuses an object that is still selected.
  EXPECT_EQ(SelectObject(screen.dc, GetStockObject(BLACK_PEN)), pen);
  EXPECT_EQ(SelectObject(screen.dc, GetStockObject(WHITE_BRUSH)), brush);
  EXPECT_EQ(SelectObject(screen.dc, GetStockObject(SYSTEM_FONT)), font);
  for (HGDIOBJ o : {HGDIOBJ{pen}, HGDIOBJ{brush}, HGDIOBJ{font}}) EXPECT_TRUE(DeleteObject(o));
}

TEST_F(GdiObjects, SelectedObjectsAndStockObjectsSurviveDeletion) {
  Canvas screen(4, 4);
  const HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  const HGDIOBJ old = SelectObject(screen.dc, pen);
  EXPECT_FALSE(DeleteObject(pen));  // still selected
  SelectObject(screen.dc, old);
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_FALSE(DeleteObject(pen));  // already gone
  // Deleting a stock object reports success but has no effect: the next line can still select the
  // pen, which is also the one restored from `old`.
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));
  EXPECT_EQ(SelectObject(screen.dc, GetStockObject(BLACK_PEN)), GetStockObject(BLACK_PEN));

  const HDC a = CreateCompatibleDC(screen.dc), b = CreateCompatibleDC(screen.dc);
  const HBITMAP bm = CreateCompatibleBitmap(screen.dc, 3, 2);
  const HGDIOBJ initial = SelectObject(a, bm);
  // A memory DC already holds a bitmap when it is created, so the first selection returns that one
  // and not null.
  EXPECT_NE(initial, 0);
  EXPECT_EQ(SelectObject(b, bm), 0);          // a bitmap is in one DC at a time
  EXPECT_EQ(SelectObject(screen.dc, bm), 0);  // and never in a window's DC
  EXPECT_FALSE(DeleteObject(bm));
  // Deleting the DC releases the bitmap selected into it, so the deletion refused one line earlier
  // now succeeds. The bitmap itself outlives the DC.
  DeleteDC(a);
  EXPECT_TRUE(DeleteObject(bm));
  DeleteDC(b);
}

TEST_F(GdiObjects, GetObjectDescribesBitmapsPensAndBrushes) {
  Canvas screen(4, 4);
  const HBITMAP bm = CreateCompatibleBitmap(screen.dc, 350, 250);
  BITMAP info{};
  // GetObject returns the number of bytes it filled in, compared here as a 16-bit value.
  EXPECT_EQ(GetObject(bm, sizeof info, &info), static_cast<int16_t>(sizeof info));
  EXPECT_EQ(info.bmWidth, 350);
  EXPECT_EQ(info.bmHeight, 250);
  EXPECT_EQ(info.bmPlanes, 4);  // 16-colour VGA planes
  EXPECT_EQ(info.bmBitsPixel, 1);
  DeleteObject(bm);

  // A fresh memory DC holds a monochrome bitmap, so its compatible bitmaps are monochrome.
  const HDC mem = CreateCompatibleDC(screen.dc);
  const HBITMAP mono = CreateCompatibleBitmap(mem, 8, 8);
  EXPECT_EQ(GetObject(mono, sizeof info, &info), static_cast<int16_t>(sizeof info));
  EXPECT_EQ(info.bmPlanes, 1);
  EXPECT_EQ(info.bmBitsPixel, 1);
  // Eight pixels of one bit fit in one byte, but bitmap rows are padded to 16 bits, which gives 2.
  EXPECT_EQ(info.bmWidthBytes, 2);
  DeleteObject(mono);
  DeleteDC(mem);

  LOGBRUSH lb{};
  EXPECT_EQ(GetObject(GetStockObject(LTGRAY_BRUSH), sizeof lb, &lb), static_cast<int16_t>(sizeof lb));
  EXPECT_EQ(lb.lbColor, RGB(192, 192, 192));
  LOGPEN lp{};
  const HPEN pen = CreatePen(PS_SOLID, 2, RGB(9, 8, 7));
  GetObject(pen, sizeof lp, &lp);
  // LOGPEN keeps the width in the x member of a point.
  EXPECT_EQ(lp.lopnWidth.x, 2);
  EXPECT_EQ(lp.lopnColor, RGB(9, 8, 7));
  DeleteObject(pen);
}

TEST_F(GdiObjects, MoveToReturnsThePreviousPositionPacked) {
  Canvas screen(4, 4);
  // The start position is (0, 0). Each call returns the position set by the call before it, with x
  // in the low word and y in the high word.
  EXPECT_EQ(MoveTo(screen.dc, 10, 20), 0u);
  EXPECT_EQ(MoveTo(screen.dc, -1, 300), MAKELONG(10, 20));
  // The -1 comes back as 0xFFFF in the low word only. Its sign must not spread into y, so the
  // packed value is 0x012CFFFF, 0x012C being 300.
  EXPECT_EQ(MoveTo(screen.dc, 0, 0), MAKELONG(0xFFFF, 300));
  LineTo(screen.dc, 3, 1);
  // LineTo moves the position to its end point, although it leaves that pixel undrawn.
  EXPECT_EQ(GetCurrentPosition(screen.dc), MAKELONG(3, 1));
}

struct ModeCase {
  int32_t colors;
  int16_t numColors, sizePalette, bitsPixel, planes;
};

TEST_F(GdiObjects, DeviceCapsFollowTheDisplayMode) {
  // In 256-colour mode NUMCOLORS reports 20 while the palette size is 256; the two smaller modes
  // have no palette and report 0.
  const ModeCase cases[] = {{2, 2, 0, 1, 1}, {16, 16, 0, 1, 4}, {256, 20, 256, 8, 1}};
  // The DC is created once, before the loop, so its answers must follow the current mode and not
  // the one it was created in.
  Canvas screen(4, 4);
  for (const ModeCase& c : cases) {
    SetDisplayMode(800, 600, c.colors);
    EXPECT_EQ(GetDeviceCaps(screen.dc, NUMCOLORS), c.numColors) << c.colors;
    EXPECT_EQ(GetDeviceCaps(screen.dc, SIZEPALETTE), c.sizePalette) << c.colors;
    EXPECT_EQ(GetDeviceCaps(screen.dc, BITSPIXEL), c.bitsPixel) << c.colors;
    EXPECT_EQ(GetDeviceCaps(screen.dc, PLANES), c.planes) << c.colors;
    EXPECT_EQ(GetDeviceCaps(screen.dc, HORZRES), 800);
    EXPECT_EQ(GetDeviceCaps(screen.dc, VERTRES), 600);
    EXPECT_EQ(GetDeviceCaps(screen.dc, DRIVERVERSION), 0x030A);
  }
}

// `in` is a COLORREF with red in the lowest byte, while `shown` is a surface pixel with blue
// there. ColorRefFromPixel bridges the two orders in the GetNearestColor check.
struct ColourCase {
  int32_t colors;
  COLORREF in;
  uint32_t shown;  // 0x00RRGGBB
};

TEST_F(GdiObjects, SolidColoursAreMappedToWhatTheModeShows) {
  // Take (255, 127, 127) in 16 colours: its squared distance to light grey is 63² + 65² + 65² =
  // 12419, against 16131 to mid grey and 32258 to red, so grey wins.
  const ColourCase cases[] = {
      {2, RGB(192, 192, 192), 0xFFFFFF},   {2, RGB(255, 0, 0), 0x000000},     {2, RGB(128, 128, 128), 0xFFFFFF},
      {16, RGB(255, 127, 127), 0xC0C0C0},  {16, RGB(200, 0, 0), 0xFF0000},    {16, RGB(0, 0, 120), 0x000080},
      {256, RGB(160, 160, 164), 0xA0A0A4}, {256, RGB(255, 255, 0), 0xFFFF00},
  };
  for (const ColourCase& c : cases) {
    SetDisplayMode(640, 480, c.colors);
    Canvas screen(2, 1);
    // Pens and pixels take the nearest colour (brushes dither: pattern_brush_test).
    const HPEN pen = CreatePen(PS_SOLID, 1, c.in);
    SelectObject(screen.dc, pen);
    MoveTo(screen.dc, 0, 0);
    // The end pixel is left out, so the line covers only pixel 0 and pixel 1 is left to SetPixel.
    // Each path is thus checked by its own pixel.
    LineTo(screen.dc, 1, 0);
    SetPixel(screen.dc, 1, 0, c.in);
    EXPECT_EQ(screen.surface.At(0, 0), c.shown) << c.colors << " " << std::hex << c.in;
    EXPECT_EQ(screen.surface.At(1, 0), c.shown) << c.colors << " " << std::hex << c.in;
    EXPECT_EQ(GetNearestColor(screen.dc, c.in), ColorRefFromPixel(c.shown));
    // The pen has to leave the DC first, or DeleteObject would refuse it.
    SelectObject(screen.dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
  }
}

TEST_F(GdiObjects, MonochromeBitmapsTakeTextAndBackgroundColours) {
  SetDisplayMode(640, 480, 1 << 24);
  // 1-bit image, rows of 4 bytes: top row black-white, bottom row white-black (bottom-up).
  const uint32_t palette[2] = {0x000000, 0xFFFFFF};
  // The first four bytes are the bottom row: 0x80 has bits 1, 0, so white then black. 0x40 has
  // bits 0, 1 and gives the top row, black then white.
  const uint8_t bits[8] = {0x80, 0, 0, 0, 0x40, 0, 0, 0};
  const HBITMAP bm = CreateBitmapFromImage(2, 2, 1, palette, bits, true);
  ASSERT_NE(bm, 0);
  Canvas screen(2, 2);
  const HDC mem = CreateCompatibleDC(screen.dc);
  SelectObject(mem, bm);
  SetTextColor(screen.dc, RGB(255, 0, 0));
  SetBkColor(screen.dc, RGB(0, 0, 255));
  BitBlt(screen.dc, 0, 0, 2, 2, mem, 0, 0, SRCCOPY);
  EXPECT_EQ(screen.surface.At(0, 0), 0xFF0000u);  // black bit -> text colour
  EXPECT_EQ(screen.surface.At(1, 0), 0x0000FFu);  // white bit -> background colour
  EXPECT_EQ(screen.surface.At(0, 1), 0x0000FFu);
  EXPECT_EQ(screen.surface.At(1, 1), 0xFF0000u);
  // The bitmap is still selected into this DC, so the DC goes first.
  DeleteDC(mem);
  DeleteObject(bm);
}

TEST_F(GdiObjects, ImagesDecodeAndMalformedOnesAreRefused) {
  SetDisplayMode(640, 480, 1 << 24);
  const uint32_t palette[3] = {0x112233, 0x445566, 0x778899};
  const uint8_t bits[4] = {0x01, 0x20, 0, 0};  // 4-bit: indices 0, 1, 2, 0
  const HBITMAP bm = CreateBitmapFromImage(3, 1, 4, palette, bits, false);
  ASSERT_NE(bm, 0);
  const pixels::Surface* px = BitmapPixels(bm);
  EXPECT_EQ(px->At(0, 0), 0x112233u);
  EXPECT_EQ(px->At(1, 0), 0x445566u);
  EXPECT_EQ(px->At(2, 0), 0x778899u);
  DeleteObject(bm);
  // The second pixel has index 15, beyond the three palette entries, so the whole image is
  // refused.
  const uint8_t badIndex[4] = {0x0F, 0, 0, 0};
  EXPECT_EQ(CreateBitmapFromImage(2, 1, 4, palette, badIndex, false), 0);
  // Each row is padded to 4 bytes, so two rows need 8 and the array has 4.
  EXPECT_EQ(CreateBitmapFromImage(3, 2, 4, palette, bits, false), 0);  // too few bytes
  EXPECT_EQ(CreateBitmapFromImage(3, 1, 3, palette, bits, false), 0);
  EXPECT_EQ(CreateBitmapFromImage(0, 1, 4, palette, bits, false), 0);
}

TEST_F(GdiObjects, SurfaceDCDrawsAtItsOriginInsideItsClip) {
  Canvas screen(8, 6, Point{2, 1}, Rect{3, 2, 7, 5});
  SelectObject(screen.dc, GetStockObject(BLACK_BRUSH));
  // With the origin added, this is device (-3, -4) to (22, 21), larger than the surface, so the
  // clip alone decides what shows: columns 3 to 6 and rows 2 to 4.
  Rectangle(screen.dc, -5, -5, 20, 20);
  EXPECT_TRUE(SameArt(Art(screen.surface), {
                                               "........",
                                               "........",
                                               "...####.",
                                               "...####.",
                                               "...####.",
                                               "........",
                                           }));
  EXPECT_EQ(SetPixel(screen.dc, 0, 0, 0), CLR_INVALID);  // device (2, 1): outside the clip
  // Logical (1, 1) is device (3, 2), the first pixel inside the clip.
  EXPECT_EQ(SetPixel(screen.dc, 1, 1, RGB(255, 255, 255)), RGB(255, 255, 255));
  EXPECT_EQ(screen.surface.At(3, 2), 0xFFFFFFu);
  EXPECT_TRUE(SetDCOriginAndClip(screen.dc, {0, 0}, {0, 0, 8, 6}));
  EXPECT_EQ(GetPixel(screen.dc, 0, 0), RGB(255, 255, 255));
}

TEST_F(GdiObjects, OverlappingBlitWithinOneBitmapReadsTheOriginal) {
  SetDisplayMode(640, 480, 1 << 24);
  Canvas screen(6, 1);
  for (int16_t i = 0; i < 6; ++i) SetPixel(screen.dc, i, 0, RGB(i, 0, 0));
  // A plain left-to-right copy would read pixels it had just written and spread pixel 0 over the
  // row. The right result is 0, 0, 1, 2, 3, 4 in the red channel.
  BitBlt(screen.dc, 1, 0, 5, 1, screen.dc, 0, 0, SRCCOPY);
  for (int i = 1; i < 6; ++i) EXPECT_EQ(screen.surface.At(i, 0), static_cast<uint32_t>(i - 1) << 16);
  // Source partly outside its bitmap: only the part inside is copied.
  const HDC mem = CreateCompatibleDC(screen.dc);
  const HBITMAP bm = CreateCompatibleBitmap(screen.dc, 2, 1);
  SelectObject(mem, bm);  // black
  // Target x reads source x - 2, so the two black pixels land on 2 and 3. Pixel 4 has no source
  // and keeps the 3 from the first blit.
  BitBlt(screen.dc, 0, 0, 6, 1, mem, -2, 0, SRCCOPY);
  EXPECT_EQ(screen.surface.At(1, 0), 0u + (0u << 16));
  EXPECT_EQ(screen.surface.At(2, 0), 0u);
  EXPECT_EQ(screen.surface.At(3, 0), 0u);
  EXPECT_EQ(screen.surface.At(4, 0), 3u << 16);
  DeleteDC(mem);
  DeleteObject(bm);
}

}  // namespace
}  // namespace gdi::testing
