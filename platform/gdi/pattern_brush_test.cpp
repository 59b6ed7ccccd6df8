// Solid brushes of colours the display cannot show are dithered; pens, text and pure colours
// stay solid.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/gdi_test_support.h"

namespace gdi::testing {
namespace {

constexpr COLORREF kLightRed = RGB(255, 127, 127);

class BrushDither : public ::testing::Test {
 protected:
  // The mode is set before each test as well as after it, so the patterns expected here do not
  // depend on what ran earlier in the process.
  void SetUp() override { SetDisplayMode(640, 480, 16); }
  void TearDown() override { SetDisplayMode(640, 480, 16); }
};

// 'r' red, '.' white, '#' black, 'o' grey 0x808080, '?' anything else.
std::vector<std::string> RedArt(const pixels::Surface& s, Rect r) {
  std::vector<std::string> rows;
  for (int32_t y = r.top; y < r.bottom; ++y) {
    std::string row;
    for (int32_t x = r.left; x < r.right; ++x) {
      // The top byte is masked off, so only the colour decides the letter.
      const uint32_t p = s.At(x, y) & 0xFFFFFF;
      row += p == 0xFF0000 ? 'r' : p == 0xFFFFFF ? '.' : p == 0 ? '#' : p == 0x808080 ? 'o' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

// The reference: one FillRect over the whole surface from the device origin.
pixels::Surface Reference(int32_t w, int32_t h, COLORREF color) {
  // The result depends on the display mode in force, so callers set the mode first. The surface is
  // returned by value and outlives the Canvas.
  Canvas c(w, h);
  const HBRUSH b = CreateSolidBrush(color);
  const RECT all{0, 0, static_cast<int16_t>(w), static_cast<int16_t>(h)};
  FillRect(c.dc, &all, b);
  // FillRect takes the brush as an argument and it was never selected, so it can be deleted at
  // once.
  DeleteObject(b);
  return c.surface;
}

TEST_F(BrushDither, LightRedMixesRedAndWhiteHalfEach) {
  Canvas screen(8, 8);
  const HBRUSH b = CreateSolidBrush(kLightRed);
  const RECT r{0, 0, 8, 8};
  FillRect(screen.dc, &r, b);
  // Green and blue are 127 of 255, about one half, so 32 of the 64 cells are white and 32 red,
  // spread as a checkerboard.
  EXPECT_TRUE(SameArt(RedArt(screen.surface, {0, 0, 8, 8}), {
                                                                ".r.r.r.r",
                                                                "r.r.r.r.",
                                                                ".r.r.r.r",
                                                                "r.r.r.r.",
                                                                ".r.r.r.r",
                                                                "r.r.r.r.",
                                                                ".r.r.r.r",
                                                                "r.r.r.r.",
                                                            }));
  DeleteObject(b);
  // A paler red takes more white: 48 of 64 cells for 0xFFBFBF.
  const HBRUSH pale = CreateSolidBrush(RGB(255, 191, 191));
  FillRect(screen.dc, &r, pale);
  int white = 0, red = 0;
  for (uint32_t p : screen.surface.pixels) (p == 0xFFFFFF ? white : p == 0xFF0000 ? red : white) += 1;
  EXPECT_EQ(white, 48);
  EXPECT_EQ(red, 16);
  DeleteObject(pale);
}

TEST_F(BrushDither, MonochromeGreysArePatternsOfBlackAndWhite) {
  SetDisplayMode(640, 480, 2);
  const struct {
    int16_t brush;
    std::vector<std::string> want;
  } cases[] = {
      {GRAY_BRUSH,
       {
           ".#.#.#.#",
           "#.#.#.#.",
           ".#.#.#.#",
           "#.#.#.#.",
           ".#.#.#.#",
           "#.#.#.#.",
           ".#.#.#.#",
           "#.#.#.#.",
       }},
      // Dark grey: a quarter white, spread out.
      {DKGRAY_BRUSH,
       {
           ".#.#.#.#",
           "########",
           ".#.#.#.#",
           "########",
           ".#.#.#.#",
           "########",
           ".#.#.#.#",
           "########",
       }},
  };
  Canvas screen(8, 8);
  const RECT r{0, 0, 8, 8};
  for (const auto& c : cases) {
    // The stock brushes are not created by this test, so their pattern has to suit the mode set
    // above. Mid grey gives 32 white cells of 64, dark grey 16.
    FillRect(screen.dc, &r, static_cast<HBRUSH>(GetStockObject(c.brush)));
    EXPECT_TRUE(SameArt(Art(screen.surface), c.want)) << "stock brush " << c.brush;
  }
}

TEST_F(BrushDither, PatternsKeepToTheDeviceGrid) {
  const pixels::Surface want = Reference(24, 20, kLightRed);
  // Pieces of odd sizes and offsets, shorter and longer than a pattern row, join seamlessly.
  Canvas pieces(24, 20);
  const HBRUSH b = CreateSolidBrush(kLightRed);
  // The four pieces tile 24 by 20 exactly, with widths 5, 13 and 6 around the 8-cell row. The
  // piece starting at x = 5 must begin with cell 5 of the pattern, not cell 0, or a seam shows.
  for (const RECT& r : {RECT{0, 0, 5, 20}, RECT{5, 0, 18, 7}, RECT{5, 7, 18, 20}, RECT{18, 0, 24, 20}})
    FillRect(pieces.dc, &r, b);
  EXPECT_EQ(pieces.surface.pixels, want.pixels);
  // A DC whose logical origin lies at (3, 5) still fills on the surface's grid.
  Canvas shifted(24, 20, {3, 5});
  // Adding the origin (3, 5) gives device (0, 0) to (24, 20), the same area as the reference.
  const RECT r{-3, -5, 21, 15};
  FillRect(shifted.dc, &r, b);
  EXPECT_EQ(shifted.surface.pixels, want.pixels);
  // A window's own surface shown at (3, 5) on the screen keeps to the screen's grid.
  pixels::Surface window(16, 12, 0xFFFFFF);
  // The last argument places the surface on the screen's grid without moving the drawing: window
  // pixel (0, 0) must equal reference pixel (3, 5).
  const HDC dc = CreateDCForSurface(window, {}, {0, 0, 16, 12}, {3, 5});
  const RECT all{0, 0, 16, 12};
  FillRect(dc, &all, b);
  for (int32_t y = 0; y < 12; ++y)
    for (int32_t x = 0; x < 16; ++x) ASSERT_EQ(window.At(x, y), want.At(x + 3, y + 5)) << x << "," << y;
  // The window system moves the DC with its window.
  SetDCOriginAndClip(dc, {}, {0, 0, 16, 12}, {4, 5});
  // This time the brush is drawn through selection and PatBlt, so that path has to honour the grid
  // offset too.
  SelectObject(dc, b);
  PatBlt(dc, 0, 0, 16, 12, PATCOPY);
  for (int32_t y = 0; y < 12; ++y)
    for (int32_t x = 0; x < 16; ++x) ASSERT_EQ(window.At(x, y), want.At(x + 4, y + 5)) << x << "," << y;
  // The brush must be out of the DC before it can be deleted.
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteDC(dc);
  DeleteObject(b);
}

TEST_F(BrushDither, PureDeviceColoursStaySolid) {
  struct Mode {
    int32_t colors;
    std::vector<COLORREF> pure;
  };
  const Mode modes[] = {
      {2, {RGB(0, 0, 0), RGB(255, 255, 255)}},
      {16,
       {RGB(0, 0, 0), RGB(128, 0, 0), RGB(0, 128, 0), RGB(128, 128, 0), RGB(0, 0, 128), RGB(128, 0, 128),
        RGB(0, 128, 128), RGB(192, 192, 192), RGB(128, 128, 128), RGB(255, 0, 0), RGB(0, 255, 0), RGB(255, 255, 0),
        RGB(0, 0, 255), RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)}},
      {256, {RGB(192, 220, 192), RGB(166, 202, 240), RGB(255, 251, 240), RGB(160, 160, 164), RGB(128, 0, 0)}},
  };
  for (const Mode& m : modes) {
    SetDisplayMode(640, 480, m.colors);
    for (COLORREF c : m.pure) {
      // Nine pixels reach one past the 8-cell pattern in both directions, so the place where it
      // repeats is covered as well.
      Canvas screen(9, 9);
      const HBRUSH b = CreateSolidBrush(c);
      SelectObject(screen.dc, b);
      PatBlt(screen.dc, 0, 0, 9, 9, PATCOPY);
      // Swaps the red and blue bytes to get from COLORREF to surface order: RGB(128, 0, 0) is
      // 0x000080 and becomes 0x800000.
      const uint32_t want = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
      for (uint32_t p : screen.surface.pixels) ASSERT_EQ(p, want) << m.colors << " " << std::hex << c;
      SelectObject(screen.dc, GetStockObject(WHITE_BRUSH));
      DeleteObject(b);
    }
  }
}

TEST_F(BrushDither, OtherModesDitherAmongTheirOwnColours) {
  struct Case {
    int32_t colors;
    COLORREF in;
    std::vector<uint32_t> mix;  // every colour that must appear, and nothing else
  };
  // (160, 160, 160) lies halfway between 128 and 192 and mixes those two greys. (200, 0, 0) mixes
  // black with full red; the dark red 0x800000 must not appear.
  const Case cases[] = {
      {256, kLightRed, {0xFF0000, 0xFFFFFF}},         {16, RGB(64, 64, 64), {0x000000, 0x808080}},
      {16, RGB(160, 160, 160), {0x808080, 0xC0C0C0}}, {16, RGB(0, 0, 64), {0x000000, 0x000080}},
      {16, RGB(200, 0, 0), {0x000000, 0xFF0000}},     {2, RGB(255, 0, 0), {0x000000, 0xFFFFFF}},
  };
  for (const Case& c : cases) {
    SetDisplayMode(640, 480, c.colors);
    const pixels::Surface s = Reference(8, 8, c.in);
    // The two loops work as a pair: the first requires every listed colour to occur, the second
    // rejects any pixel outside the list.
    for (uint32_t want : c.mix)
      EXPECT_NE(std::count(s.pixels.begin(), s.pixels.end(), want), 0) << c.colors << " " << std::hex << c.in;
    for (uint32_t p : s.pixels)
      EXPECT_NE(std::find(c.mix.begin(), c.mix.end(), p), c.mix.end()) << c.colors << " " << std::hex << p;
  }
  // The nearest colour stays what GetNearestColor reports.
  SetDisplayMode(640, 480, 16);
  Canvas screen(1, 1);
  // Light grey is the nearest single colour, although the dithered brush for the same input uses
  // only red and white.
  EXPECT_EQ(GetNearestColor(screen.dc, kLightRed), RGB(192, 192, 192));
}

TEST_F(BrushDither, EveryBrushFillUsesThePattern) {
  const pixels::Surface pattern = Reference(40, 30, kLightRed);
  const POINT triangle[3] = {{2, 2}, {36, 5}, {10, 27}};
  struct Fill {
    const char* name;
    std::function<void(HDC)> draw;
  };
  // Each entry draws with the brush and null pen selected by the loop below. On a black target
  // PATINVERT and R2_XORPEN also yield the plain pattern, since P xor 0 is P, so all fills can
  // share one reference.
  const Fill fills[] = {
      {"Rectangle", [](HDC dc) { Rectangle(dc, 1, 2, 37, 28); }},
      {"Ellipse", [](HDC dc) { Ellipse(dc, 1, 2, 37, 28); }},
      {"Polygon", [&](HDC dc) { Polygon(dc, triangle, 3); }},
      {"Pie", [](HDC dc) { Pie(dc, 1, 1, 39, 29, 39, 15, 20, 0); }},
      {"Chord", [](HDC dc) { Chord(dc, 1, 1, 39, 29, 39, 15, 1, 15); }},
      {"PatBltPatCopy", [](HDC dc) { PatBlt(dc, 3, 1, 30, 25, PATCOPY); }},
      {"PatBltPatInvert", [](HDC dc) { PatBlt(dc, 3, 1, 30, 25, PATINVERT); }},
      {"XorPenRectangle",
       [](HDC dc) {
         SetROP2(dc, R2_XORPEN);
         Rectangle(dc, 1, 2, 37, 28);
       }},
      {"BitBltMergeCopy",
       [](HDC dc) {
         // Pattern AND source, with a white source: the pattern itself.
         const HDC mem = CreateCompatibleDC(dc);
         const HBITMAP bm = CreateCompatibleBitmap(dc, 40, 30);
         SelectObject(mem, bm);
         // The source must be all white, because MERGECOPY ands it with the pattern: P and 1 is P.
         // The pattern has to follow the target's grid, although the blit starts at (4, 3).
         PatBlt(mem, 0, 0, 40, 30, WHITENESS);
         BitBlt(dc, 4, 3, 31, 22, mem, 0, 0, MERGECOPY);
         DeleteDC(mem);
         DeleteObject(bm);
       }},
  };
  for (const Fill& f : fills) {
    Canvas screen(40, 30);
    // Black serves as the marker for untouched pixels, which works because the light red pattern
    // holds only red and white.
    PatBlt(screen.dc, 0, 0, 40, 30, BLACKNESS);
    const HBRUSH b = CreateSolidBrush(kLightRed);
    SelectObject(screen.dc, b);
    SelectObject(screen.dc, GetStockObject(NULL_PEN));
    f.draw(screen.dc);
    int red = 0, white = 0;
    for (size_t i = 0; i < screen.surface.pixels.size(); ++i) {
      const uint32_t p = screen.surface.pixels[i];
      if (p == 0) continue;  // untouched
      // Both surfaces are 40 wide, so the same index means the same device position.
      EXPECT_EQ(p, pattern.pixels[i]) << f.name << " at " << i % 40 << "," << i / 40;
      (p == 0xFF0000 ? red : white) += 1;
    }
    // The smallest figure is the pie, roughly a quarter of a 38 by 28 ellipse or about 209 pixels,
    // half of each colour. Shrinking it would soon break this limit.
    EXPECT_GT(red, 100) << f.name;
    EXPECT_GT(white, 100) << f.name;
    SelectObject(screen.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(b);
  }
}

TEST_F(BrushDither, PensTextAndPixelsStaySolid) {
  Canvas screen(60, 20);
  PatBlt(screen.dc, 0, 0, 60, 20, BLACKNESS);
  const HPEN pen = CreatePen(PS_SOLID, 3, kLightRed);
  SelectObject(screen.dc, pen);
  // Without a brush the inside of the rectangle stays black, so only the pen's own pixels are
  // examined.
  SelectObject(screen.dc, GetStockObject(NULL_BRUSH));
  Rectangle(screen.dc, 0, 0, 20, 20);
  SetPixel(screen.dc, 30, 10, kLightRed);
  SetTextColor(screen.dc, kLightRed);
  // Text and background share one colour and the mode is opaque, so glyph and cell pixels must all
  // come out as the same solid grey.
  SetBkColor(screen.dc, kLightRed);
  SetBkMode(screen.dc, OPAQUE);
  TextOut(screen.dc, 35, 2, "Ab", 2);
  int drawn = 0;
  for (uint32_t p : screen.surface.pixels) {
    if (p == 0) continue;
    EXPECT_EQ(p, 0xC0C0C0u);
    ++drawn;
  }
  // Guards against a loop that passes because nothing was drawn.
  EXPECT_GT(drawn, 100);
  SelectObject(screen.dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

}  // namespace
}  // namespace gdi::testing
