// Text: cells, opaque and transparent backgrounds, clipping, justification and metrics,
// drawn with a tiny font of this file so the pictures stay readable.
#include <array>

#include "platform/gdi/font_data.h"
#include "platform/gdi/gdi_test_support.h"

namespace gdi::testing {
namespace {

// ' ' (2 wide, empty), 'A' (3 wide, a ring), 'B' (2 wide); every other character 1 wide, empty.
constexpr uint8_t kFirst = 0x20, kLast = 0x42;
// Each glyph takes three rows of one 16-bit word, leftmost pixel in the top bit: 0xE000 is "###",
// 0xA000 is "#.#" and 0x4000 is ".#". 'A' is character 33 from kFirst, so its rows start at index
// 99; 'B' follows at 102 and ends the 105 words. Rows not set here stay zero, which draws nothing.
constexpr std::array<uint16_t, 3 * (kLast - kFirst + 1)> kRows = [] {
  std::array<uint16_t, 3 * (kLast - kFirst + 1)> rows{};
  const size_t a = 3 * ('A' - kFirst), b = 3 * ('B' - kFirst);
  rows[a] = 0xE000, rows[a + 1] = 0xA000, rows[a + 2] = 0xE000;
  rows[b] = 0xC000, rows[b + 1] = 0x4000, rows[b + 2] = 0xC000;
  return rows;
}();
// The second value of each glyph is the index of its first row in kRows, so the factor 3 must
// match the row count used there. For 'A' that is 3 * 33 = 99.
constexpr std::array<FontGlyph, kLast - kFirst + 1> kGlyphs = [] {
  std::array<FontGlyph, kLast - kFirst + 1> g{};
  for (size_t i = 0; i < g.size(); ++i) g[i] = {1, static_cast<uint32_t>(3 * i)};
  g[0].width = 2;
  g['A' - kFirst].width = 3;
  g['B' - kFirst].width = 2;
  return g;
}();
// The default character is 'A', so a code outside kFirst..kLast is drawn as a visible ring instead
// of an empty cell. The face points into the two static arrays and does not hold them.
const FontFace kTiny = {"Tiny", 3, 2, 0, kFirst, kLast, 'A', 3, 2, false, kGlyphs.data(), kRows.data()};

// Gives each test a 14 by 5 canvas with the tiny font selected and a grey background colour. In
// the expected pictures '#' is text, 'o' is that background and '.' is a pixel nothing has drawn
// on.
class Text : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDisplayMode(640, 480, 1 << 24);
    font_ = CreateFontFromFace(kTiny);
    old_ = SelectObject(screen_.dc, font_);
    // Grey differs from both the text colour and the untouched canvas, so a filled cell can be
    // told from one left alone.
    SetBkColor(screen_.dc, RGB(128, 128, 128));
  }
  void TearDown() override {
    // The old font goes back in first: a GDI object must not be deleted while it is selected into
    // a device context.
    SelectObject(screen_.dc, old_);
    DeleteObject(font_);
    SetDisplayMode(640, 480, 16);
  }
  Canvas screen_{14, 5};
  HFONT font_ = 0;
  // What SelectObject returned in SetUp, kept so that TearDown can put it back.
  HGDIOBJ old_ = 0;
};

// The widths 3 + 2 + 2 + 3 fill columns 1 to 10. The space has no ink and shows as two columns of
// pure background, and the hole of each 'A' is filled too, while the border around the cells stays
// untouched.
TEST_F(Text, OpaqueTextFillsItsCellsWithTheBackground) {
  EXPECT_TRUE(TextOut(screen_.dc, 1, 1, "AB A", 4));
  EXPECT_TRUE(SameArt(Art(screen_.surface), {
                                                "..............",
                                                ".#####oo###...",
                                                ".#o#o#oo#o#...",
                                                ".#####oo###...",
                                                "..............",
                                            }));
}

// 7Fh lies above kLast, so a second 'A' appears. The holes stay '.', which shows that only the ink
// is drawn.
TEST_F(Text, TransparentTextLeavesTheBackground) {
  SetBkMode(screen_.dc, TRANSPARENT);
  EXPECT_TRUE(TextOut(screen_.dc, 0, 0, "A\x7f", 2));  // an unknown character draws the default
  EXPECT_TRUE(SameArt(Art(screen_.surface), {
                                                "######........",
                                                "#.##.#........",
                                                "######........",
                                                "..............",
                                                "..............",
                                            }));
}

TEST_F(Text, ExtTextOutClipsToItsRectangleAndFillsItWhenOpaque) {
  // Right and bottom are exclusive: columns 2 to 5 and rows 0 to 1 remain. "AA" covers columns 1
  // to 6, so its outer columns and its bottom row are cut off.
  const RECT clip{2, 0, 6, 2};
  SetBkMode(screen_.dc, TRANSPARENT);
  EXPECT_TRUE(ExtTextOut(screen_.dc, 1, 0, ETO_CLIPPED, &clip, "AA", 2, nullptr));
  const RECT box{8, 1, 12, 4};
  // ETO_OPAQUE fills the whole box although the background mode is still transparent. 'B' starts
  // in row 3, the last row of the box, so only its top row is seen.
  EXPECT_TRUE(ExtTextOut(screen_.dc, 9, 3, ETO_OPAQUE | ETO_CLIPPED, &box, "B", 1, nullptr));
  EXPECT_TRUE(SameArt(Art(screen_.surface), {
                                                "..####........",
                                                "...##...oooo..",
                                                "........oooo..",
                                                "........o##o..",
                                                "..............",
                                            }));
}

TEST_F(Text, JustificationWidensBreaksAndCarriesTheRemainderFirst) {
  // Two breaks share 5 extra pixels: the first gets 3, the second 2.
  const DWORD plain = GetTextExtent(screen_.dc, "A A A", 5);
  // The extent packs the width in the low word and the height in the high word: 3 + 2 + 3 + 2 + 3
  // = 13 wide, 3 high.
  EXPECT_EQ(plain, MAKELONG(13, 3));
  SetTextJustification(screen_.dc, 5, 2);
  EXPECT_EQ(GetTextExtent(screen_.dc, "A A A", 5), MAKELONG(18, 3));
  Canvas wide(20, 3);
  SelectObject(wide.dc, font_);
  SetBkMode(wide.dc, TRANSPARENT);
  // Justification belongs to one device context, so the new canvas needs its own call. The gaps
  // become 2 + 3 = 5 and 2 + 2 = 4 pixels, and the text ends after column 17, matching the
  // measured 18.
  SetTextJustification(wide.dc, 5, 2);
  TextOut(wide.dc, 0, 0, "A A A", 5);
  EXPECT_TRUE(SameArt(Art(wide.surface), {
                                             "###.....###....###..",
                                             "#.#.....#.#....#.#..",
                                             "###.....###....###..",
                                         }));
  // Takes font_ out of this canvas too, since TearDown will delete it.
  SelectObject(wide.dc, GetStockObject(SYSTEM_FONT));
  // Zero extra pixels turn justification off again, and the width returns to 13.
  SetTextJustification(screen_.dc, 0, 0);
  EXPECT_EQ(GetTextExtent(screen_.dc, "A A A", 5), plain);
}

TEST_F(Text, CharWidthsAndMetricsComeFromTheFont) {
  int16_t widths[3] = {};
  // Both ends of the range count, so two widths are written.
  EXPECT_TRUE(GetCharWidth(screen_.dc, 'A', 'B', widths));
  EXPECT_EQ(widths[0], 3);
  EXPECT_EQ(widths[1], 2);
  // A range whose first character lies after its last is refused.
  EXPECT_FALSE(GetCharWidth(screen_.dc, 'B', 'A', widths));
  TEXTMETRIC tm{};
  EXPECT_TRUE(GetTextMetrics(screen_.dc, &tm));
  EXPECT_EQ(tm.tmHeight, 3);
  EXPECT_EQ(tm.tmAscent, 2);
  // The descent is what the ascent leaves of the height: 3 - 2 = 1.
  EXPECT_EQ(tm.tmDescent, 1);
}

// The chosen face cannot be read from the handle, so it is recognised by the height and the width
// of 'W'. A height of -12 counts like 12, and pitch bits beside FF_MODERN do not matter; another
// height or family gets the system font.
TEST_F(Text, CreateFontPicksTheModernFontOnlyForTwelvePixelModern) {
  struct Case {
    int16_t height;
    BYTE family;
    const FontFace* face;
  };
  const Case cases[] = {{12, FF_MODERN, &kModernFont},
                        {-12, FF_MODERN | FIXED_PITCH, &kModernFont},
                        {12, FF_SWISS, &kSystemFont},
                        {14, FF_MODERN, &kSystemFont},
                        {0, FF_DONTCARE, &kSystemFont}};
  for (const Case& c : cases) {
    const HFONT f = CreateFont(c.height, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, c.family, "");
    ASSERT_NE(f, 0);
    SelectObject(screen_.dc, f);
    int16_t w = 0;
    GetCharWidth(screen_.dc, 'W', 'W', &w);
    EXPECT_EQ(HIWORD(GetTextExtent(screen_.dc, "W", 1)), c.face->height) << c.height;
    // A face's glyph table begins at firstChar, so the code must be reduced by it before indexing.
    EXPECT_EQ(w, c.face->glyphs['W' - c.face->firstChar].width) << c.height;
    // Puts the fixture's font back before f is deleted, and so leaves font_ selected for the next
    // round.
    SelectObject(screen_.dc, font_);
    DeleteObject(f);
  }
}

// The layer's own faces cover the Windows character set up to FFh: metrics say so, the letters
// above 7Eh have widths of their own, and the control range 7Fh..9Fh measures as the default.
TEST_F(Text, StockFacesReportTheUpperCharacterSetInTheirMetricsAndWidths) {
  struct Case {
    const FontFace* face;
    // Runs parallel to codes below: entry i is the expected width of codes[i], so both lists must
    // keep the same order.
    int16_t widths[14];  // \xC4 \xD6 \xDC \xE4 \xF6 \xFC \xE9 \xE7 \xF1 \xA0 \x80 \xEF \xC6 \xDF
  } cases[] = {{&kSystemFont, {8, 8, 8, 8, 8, 8, 8, 8, 8, 5, 8, 6, 11, 8}},
               {&kModernFont, {6, 6, 6, 6, 6, 6, 6, 5, 6, 4, 6, 4, 8, 5}},
               {&kFixedFont8x16, {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8}}};
  const uint8_t codes[14] = {0xC4, 0xD6, 0xDC, 0xE4, 0xF6, 0xFC, 0xE9, 0xE7, 0xF1, 0xA0, 0x80, 0xEF, 0xC6, 0xDF};
  for (const Case& c : cases) {
    const HFONT f = CreateFontFromFace(*c.face);
    SelectObject(screen_.dc, f);
    TEXTMETRIC tm{};
    ASSERT_TRUE(GetTextMetrics(screen_.dc, &tm));
    EXPECT_EQ(tm.tmFirstChar, 0x20) << c.face->name;
    EXPECT_EQ(tm.tmLastChar, 0xFF) << c.face->name;
    EXPECT_EQ(tm.tmDefaultChar, '?') << c.face->name;
    // The range 0 to 0xFF includes both ends and so needs 256 entries; each width then sits at its
    // own character code.
    int16_t all[256] = {};
    ASSERT_TRUE(GetCharWidth(screen_.dc, 0, 0xFF, all));
    for (size_t i = 0; i < std::size(codes); ++i) EXPECT_EQ(all[codes[i]], c.widths[i]) << c.face->name << " " << int{codes[i]};
    // The hex escape ends before 'x', which is no hex digit, so the text is three characters long.
    const char text[] = "B\xF6x";
    // A string measures as the plain sum of its character widths, and the upper character must
    // count with its own.
    EXPECT_EQ(LOWORD(GetTextExtent(screen_.dc, text, 3)), all['B'] + all[0xF6] + all['x']) << c.face->name;
    SelectObject(screen_.dc, font_);
    DeleteObject(f);
  }
}

// A name stored in the Windows character set draws its own letters: "\xF6" is the 'o' with two
// dots above it in the system font, where the default character '?' was drawn before.
TEST_F(Text, UpperCharactersDrawTheirOwnGlyphs) {
  Canvas umlaut(8, 16), plain(8, 16);
  for (Canvas* c : {&umlaut, &plain}) {
    // The new font's handle is kept nowhere but in the device context; the last loop gets it back
    // from there.
    SelectObject(c->dc, CreateFontFromFace(kSystemFont));
    SetBkMode(c->dc, TRANSPARENT);
  }
  EXPECT_TRUE(TextOut(umlaut.dc, 0, 0, "\xF6", 1));
  EXPECT_TRUE(TextOut(plain.dc, 0, 0, "o", 1));
  const std::vector<std::string> got = Art(umlaut.surface), o = Art(plain.surface);
  // Rows 3 and 4 hold the dots, with an empty row above and below them. From row 6 down the glyph
  // must equal the plain 'o', so the loop compares only those rows.
  EXPECT_EQ(got[2], "........");
  EXPECT_EQ(got[3], ".##.##..");
  EXPECT_EQ(got[4], ".##.##..");
  EXPECT_EQ(got[5], "........");
  for (int y = 6; y < 16; ++y) EXPECT_EQ(got[static_cast<size_t>(y)], o[static_cast<size_t>(y)]) << y;
  // SelectObject returns the font it displaces, which is the one made above. It is no longer
  // selected by then and can be deleted.
  for (Canvas* c : {&umlaut, &plain}) DeleteObject(SelectObject(c->dc, GetStockObject(SYSTEM_FONT)));
}

}  // namespace
}  // namespace gdi::testing
