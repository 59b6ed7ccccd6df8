/*
 * Checks drawn text and numbers by reading pixels back. The fixture puts two made-up character
 * sets into the globals that DrawBitmapText selects from, and each of their cells spells out its
 * own character code in ink. The tests draw on a Canvas, then GlyphsAt turns the pixels into
 * characters with their x positions, so a wrong cell, advance or raster operation shows as a
 * mismatch. The sets must be in place before anything is drawn.
 */
#include "kit/bitmap_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kit/kit_state.h"
#include "kit/test_canvas.h"

using kit_test::Canvas;
using kit_test::MakeBitmap;

namespace {

// AND with white paper leaves this green unchanged and AND with black ink gives 0, so the two
// results can be told apart.
constexpr uint32_t kGreen = 0x0000FF00;  // destination background, distinct from both sets
constexpr uint32_t kBlue = 0x000000FF;   // as the surface holds it (0x00RRGGBB)
// The same blue as SetPixel takes it: a COLORREF holds red in its low byte, so this is 0x00FF0000.
constexpr COLORREF kBlueRef = RGB(0, 0, 255);
constexpr uint32_t kInkBlack = 0x00000000;
constexpr uint32_t kPaperWhite = 0x00FFFFFF;
constexpr uint32_t kInkRed = 0x00FF0000;
constexpr uint32_t kPaperGrey = 0x00C0C0C0;

// A 780 x 16 character set whose cells can be told apart: cell c carries ink at its top-left
// (0, 0) and bottom-right (7, 15) corners, and the code 20h + c as bits along row 2.
HBITMAP MarkedCharSet(uint32_t ink, uint32_t paper) {
  // The function returns palette indexes: 0 is ink and 1 is paper, in the order of the colour
  // list.
  return MakeBitmap(780, 16, {ink, paper}, [](int32_t x, int32_t y) -> uint8_t {
    // The 95 cells end at 95 * 8 = 760; the remaining 20 columns are plain paper.
    if (x >= 760) return 1;
    const int32_t cell = x / 8, cx = x % 8, code = cell + 32;
    if ((cx == 0 && y == 0) || (cx == 7 && y == 15)) return 0;
    // Seven bits are enough for codes up to 7Eh, so column 7 stays paper. 'A' is 41h, binary
    // 1000001, and gets ink in columns 0 and 6.
    if (y == 2 && cx < 7 && (code >> cx & 1)) return 0;
    return 1;
  });
}

struct Glyph {
  int32_t x;
  char c;
  friend bool operator==(const Glyph&, const Glyph&) = default;
};
// Found by GoogleTest through the argument's namespace, so a failed comparison prints 'A'@10
// instead of raw bytes.
void PrintTo(const Glyph& g, std::ostream* os) { *os << "'" << g.c << "'@" << g.x; }

// The cells drawn with their top at y, read back from their corner marks and code bits.
std::vector<Glyph> GlyphsAt(const Canvas& canvas, int32_t y, uint32_t ink) {
  std::vector<Glyph> found;
  // Every column is tried, not just multiples of 8, since a narrow space shifts what follows by 6.
  // A cell cut off by the right edge is not reported.
  for (int32_t x = 0; x + 7 < canvas.surface().width; ++x) {
    // A drawn space has both corner marks and is reported as ' '; a skipped space or a gap has
    // neither and leaves no entry.
    if (canvas.At(x, y) != ink || canvas.At(x + 7, y + 15) != ink) continue;
    int32_t code = 0;
    for (int32_t b = 0; b < 7; ++b)
      if (canvas.At(x + b, y + 2) == ink) code |= 1 << b;
    found.push_back({x, static_cast<char>(code)});
  }
  return found;
}

std::string TextOf(const std::vector<Glyph>& glyphs) {
  std::string s;
  for (const Glyph& g : glyphs) s += g.c;
  return s;
}

class BitmapTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    charSetBitmap = MarkedCharSet(kInkBlack, kPaperWhite);
    redCharSetBitmap = MarkedCharSet(kInkRed, kPaperGrey);
    ASSERT_NE(charSetBitmap, 0);
    ASSERT_NE(redCharSetBitmap, 0);
  }
  void TearDown() override {
    DeleteObject(charSetBitmap);
    DeleteObject(redCharSetBitmap);
    // The globals outlive the fixture, so they must not keep handles of deleted bitmaps.
    charSetBitmap = redCharSetBitmap = 0;
  }
  Canvas canvas{400, 40, kGreen};
};

struct AdvanceCase {
  const char* text;
  BOOL narrow;
  std::vector<Glyph> expected;  // x relative to the start
};

TEST_F(BitmapTextTest, AdvancesEightPixelsAndSixForNarrowSpaces) {
  const AdvanceCase cases[] = {
      {"A B", TRUE, {{0, 'A'}, {14, 'B'}}},
      {"A B", FALSE, {{0, 'A'}, {8, ' '}, {16, 'B'}}},
      {"A  B", TRUE, {{0, 'A'}, {20, 'B'}}},
      {"A\tB", FALSE, {{0, 'A'}, {16, 'B'}}},
      // clang-format off
      {"A\tB", TRUE, {{0, 'A'}, {16, 'B'}}},        // a tab is not a space
      {"A\xE9" "B", FALSE, {{0, 'A'}, {16, 'B'}}},  // nor is an accented letter drawn
      {"A\x7F" "B", FALSE, {{0, 'A'}, {16, 'B'}}},
      // clang-format on
      {"~", FALSE, {{0, '~'}}},
  };
  for (const AdvanceCase& c : cases) {
    // The black set is combined by AND, which never removes ink, so each case needs a clean
    // background.
    Canvas fresh(400, 40, kGreen);
    const int16_t length = DrawBitmapText(c.text, 10, 5, fresh.dc(), fresh.memDC(), c.narrow, FALSE);
    // Bytes that draw nothing still count: "A\tB" returns 3.
    EXPECT_EQ(length, static_cast<int16_t>(std::string(c.text).size())) << c.text;
    std::vector<Glyph> expected = c.expected;
    for (Glyph& g : expected) g.x += 10;
    EXPECT_EQ(GlyphsAt(fresh, 5, kInkBlack), expected) << c.text << " narrow " << c.narrow;
  }
}

TEST_F(BitmapTextTest, EveryPrintableCharacterComesFromItsOwnCell) {
  std::string all;
  for (int c = 0x20; c <= 0x7E; ++c) all += static_cast<char>(c);
  Canvas wide(800, 20, kGreen);
  EXPECT_EQ(DrawBitmapText(all.c_str(), 0, 0, wide.dc(), wide.memDC(), FALSE, FALSE), 95);
  const std::vector<Glyph> glyphs = GlyphsAt(wide, 0, kInkBlack);
  EXPECT_EQ(TextOf(glyphs), all);
  ASSERT_EQ(glyphs.size(), 95u);
  // '~' is the last cell, 7Eh - 20h = 94, and so starts at x = 752.
  EXPECT_EQ(glyphs.back().x, 94 * 8);
}

TEST_F(BitmapTextTest, BlackSetDarkensOnlyThroughItsGlyphPixels) {
  SetPixel(canvas.dc(), 11, 6, kBlueRef);  // under white paper: must survive
  DrawBitmapText("A", 10, 5, canvas.dc(), canvas.memDC(), FALSE, FALSE);
  EXPECT_EQ(canvas.At(10, 5), kInkBlack);
  EXPECT_EQ(canvas.At(17, 20), kInkBlack);
  EXPECT_EQ(canvas.At(11, 6), kBlue);
  // Paper pixels in the top and bottom rows of the cell, where AND with white must leave the
  // background.
  EXPECT_EQ(canvas.At(12, 5), kGreen);
  EXPECT_EQ(canvas.At(16, 20), kGreen);
}

TEST_F(BitmapTextTest, RedSetCopiesExactlyOneCellPerCharacter) {
  SetPixel(canvas.dc(), 11, 6, kBlueRef);
  DrawBitmapText("A", 10, 5, canvas.dc(), canvas.memDC(), FALSE, TRUE);
  EXPECT_EQ(canvas.At(11, 6), kPaperGrey);  // copied over, not combined
  EXPECT_EQ(GlyphsAt(canvas, 5, kInkRed), (std::vector<Glyph>{{10, 'A'}}));
  // Everything the blit touched is the cell at (10, 5), 8 x 16.
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 400; ++x) {
      // Ink and paper of the red set both differ from green, so each pixel of the cell must have
      // changed and none outside it.
      const bool inside = x >= 10 && x < 18 && y >= 5 && y < 21;
      EXPECT_EQ(canvas.At(x, y) != kGreen, inside) << x << "," << y;
    }
}

TEST_F(BitmapTextTest, CharacterSetStaysSelectedInTheMemoryDC) {
  // Red first, then black, so the check below also shows that the second call replaced the first
  // one's set.
  DrawBitmapText("x", 0, 0, canvas.dc(), canvas.memDC(), FALSE, TRUE);
  DrawBitmapText("x", 0, 0, canvas.dc(), canvas.memDC(), FALSE, FALSE);
  const HBITMAP other = MakeBitmap(1, 1, {0}, [](int32_t, int32_t) -> uint8_t { return 0; });
  // SelectObject returns the object it replaces, which reveals what the drawing left selected.
  EXPECT_EQ(SelectObject(canvas.memDC(), other), charSetBitmap);
  DeleteObject(other);
}

TEST_F(BitmapTextTest, MonitorFormDrawsBlackAndNullTextDrawsNothing) {
  EXPECT_EQ(DrawBitmapText("Hi", 0, 0, canvas.dc(), canvas.memDC(), FALSE), 2);
  EXPECT_EQ(TextOf(GlyphsAt(canvas, 0, kInkBlack)), "Hi");
  // Drawn at y = 20, clear of "Hi" in rows 0 to 15, so the emptiness check sees this call alone.
  EXPECT_EQ(DrawBitmapText(nullptr, 0, 20, canvas.dc(), canvas.memDC(), FALSE, FALSE), 0);
  EXPECT_TRUE(GlyphsAt(canvas, 20, kInkBlack).empty());
}

TEST_F(BitmapTextTest, TextRunningPastTheCoordinateRangeStopsDrawing) {
  const std::string longText(5000, 'W');
  // The cell at offset 760 (x = 32760) is the last one drawn; offset 768 would be x = 32768. With
  // wrapping, character 4192 would land at 32000 + 33536 - 65536 = 0, so 5000 characters are
  // enough to show it. The full length is returned all the same.
  EXPECT_EQ(DrawBitmapText(longText.c_str(), 32000, 0, canvas.dc(), canvas.memDC(), FALSE, FALSE), 5000);
  EXPECT_TRUE(GlyphsAt(canvas, 0, kInkBlack).empty());  // nothing wrapped round to the left
}

struct NumberCase {
  int32_t value;
  BOOL rightAlign;
  int groupDigits;  // -1: the benchmark's form, which always groups
  const char* suffix;
  const char* text;
  int32_t startX;
};

TEST_F(BitmapTextTest, NumbersAreGroupedBeforeTheLastThreeAndSixDigits) {
  const NumberCase cases[] = {
      {999, FALSE, -1, "", "999", 20},
      {1000, FALSE, -1, "", "1,000", 20},
      {999999, FALSE, -1, "", "999,999", 20},
      {1000000, FALSE, -1, "", "1,000,000", 20},
      {0, FALSE, -1, "", "0", 20},
      {1234567890, FALSE, -1, "", "1234,567,890", 20},
      {2147483647, FALSE, -1, "", "2147,483,647", 20},
      {130, TRUE, -1, "", "130", 142 - 24},
      {1000, TRUE, -1, "K", "1,000K", 142 - 48},
      {12345, FALSE, 0, "%", "12345%", 20},
      {12345, FALSE, 1, "", "12,345", 20},
      {100, TRUE, 0, "%", "100%", 142 - 32},
      {-1234, FALSE, -1, "", "-1,234", 20},
      {-2147483647 - 1, FALSE, 1, "", "-2147,483,648", 20},
      {7, FALSE, -1, nullptr, "7", 20},
  };
  for (const NumberCase& c : cases) {
    Canvas fresh(400, 40, kGreen);
    // A right-aligned number ends just before 142: "1,000K" is six cells, 48 pixels, and starts at
    // 94.
    const int16_t x = c.rightAlign ? 142 : 20;
    // The two DrawNumber forms differ in their argument count, which picks the overload.
    if (c.groupDigits < 0) DrawNumber(c.value, x, 3, fresh.dc(), fresh.memDC(), c.rightAlign, c.suffix);
    else DrawNumber(c.value, x, 3, fresh.dc(), fresh.memDC(), c.rightAlign, static_cast<BOOL>(c.groupDigits), c.suffix);
    const std::vector<Glyph> glyphs = GlyphsAt(fresh, 3, kInkBlack);
    EXPECT_EQ(TextOf(glyphs), c.text) << c.value;
    // Stops the test here if nothing was drawn, as front() needs at least one glyph.
    ASSERT_FALSE(glyphs.empty());
    EXPECT_EQ(glyphs.front().x, c.startX) << c.value;
  }
}

TEST_F(BitmapTextTest, NumbersUseFullWidthSpacesAndTheBlackSet) {
  DrawNumber(5, 20, 3, canvas.dc(), canvas.memDC(), FALSE, " x");
  EXPECT_EQ(GlyphsAt(canvas, 3, kInkBlack), (std::vector<Glyph>{{20, '5'}, {28, ' '}, {36, 'x'}}));
}

}  // namespace
