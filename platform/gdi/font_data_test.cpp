#include "platform/gdi/font_data.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

struct FontCase {
  const gdi::FontFace* face;
  const char* table;  // its source under platform/gdi/fonts
  int height;
  int capTop;  // first row of a capital letter
  int maxWidth, avgWidth;
  const char* widths;  // advance of 20h..7Eh in hex digits: what every picture was drawn with
};

void PrintTo(const FontCase& c, std::ostream* os) { *os << c.face->name; }

const FontCase kFonts[] = {
    {&gdi::kSystemFont, "system.glyphs", 16, 3, 11, 7,
     "547888846687574888888888884577788888888885888a888888788a878686885888886883583b888868688a8888488"},
    {&gdi::kModernFont, "modern.glyphs", 12, 2, 8, 5,
     "43566663446645366666666666345656766665566456586666666668666464663665665662352866665556666665356"},
    {&gdi::kFixedFont8x16, "fixed8x16.glyphs", 16, 3, 8, 8,
     "88888888888888888888888888888888888888888888888888888888888888888888888888888888888888888888888"},
};

class Fonts : public ::testing::TestWithParam<FontCase> {
 protected:
  const gdi::FontFace& F() const { return *GetParam().face; }
  const gdi::FontGlyph& G(int c) const { return F().glyphs[c - F().firstChar]; }
  const uint16_t* Rows(int c) const { return F().rows + G(c).offset; }
  int TopInk(int c) const {
    for (int y = 0; y < F().height; ++y)
      if (Rows(c)[y]) return y;
    return -1;
  }
  // Codes A0h..FFh the table draws itself rather than leaving to the default character.
  int UpperInTable() const {
    int n = 0;
    for (int c = 0xA0; c <= 0xFF; ++c) n += G(c).offset != G('?').offset;
    return n;
  }
  int BottomInk(int c) const {
    for (int y = F().height - 1; y >= 0; --y)
      if (Rows(c)[y]) return y;
    return -1;
  }
};

TEST_P(Fonts, HaveEveryPrintableGlyphAtTheDeclaredHeight) {
  const gdi::FontFace& f = F();
  EXPECT_EQ(f.height, GetParam().height);
  ASSERT_EQ(f.firstChar, 0x20);
  ASSERT_EQ(f.lastChar, 0xFF);
  EXPECT_EQ(f.defaultChar, '?');
  EXPECT_GT(f.ascent, f.height / 2);
  EXPECT_LT(f.ascent, f.height);
  EXPECT_EQ(f.internalLeading, GetParam().capTop);  // the capitals fill the em below the leading
  int maxWidth = 0;
  for (int c = 0x20; c <= 0xFF; ++c) {
    EXPECT_GE(G(c).width, 1) << c;
    EXPECT_LE(G(c).width, 16) << c;
    maxWidth = std::max(maxWidth, int{G(c).width});
  }
  // Rows are laid end to end, `height` a glyph, 20h..7Eh first as they always were.
  for (int c = 0x20; c <= 0x7E; ++c) EXPECT_EQ(G(c).offset, static_cast<uint32_t>((c - 0x20) * f.height)) << c;
  EXPECT_EQ(f.maxWidth, maxWidth);
  EXPECT_EQ(f.maxWidth, GetParam().maxWidth);
  EXPECT_EQ(f.avgWidth, GetParam().avgWidth);
}

// The characters above 7Eh came later; the printable ASCII range keeps the widths that every
// screenshot and picture was made with.
TEST_P(Fonts, KeepTheAsciiWidths) {
  std::string widths;
  for (int c = 0x20; c <= 0x7E; ++c) widths += "0123456789abcdefg"[G(c).width];
  EXPECT_EQ(widths, GetParam().widths);
}

// 7Fh..9Fh have no glyphs: they draw the default character.
TEST_P(Fonts, LeaveTheControlRangeToTheDefaultCharacter) {
  for (int c = 0x7F; c <= 0x9F; ++c) {
    EXPECT_EQ(G(c).offset, G('?').offset) << c;
    EXPECT_EQ(G(c).width, G('?').width) << c;
  }
}

TEST_P(Fonts, InkOnlyInsideEachGlyphsWidthAndNoBlankGlyphButSpace) {
  for (int c = 0x20; c <= 0xFF; ++c) {
    uint16_t outside = static_cast<uint16_t>(0xFFFFu >> G(c).width);
    uint16_t any = 0;
    for (int y = 0; y < F().height; ++y) {
      EXPECT_EQ(Rows(c)[y] & outside, 0) << "glyph " << c << " row " << y;
      any |= Rows(c)[y];
    }
    if (c == ' ' || c == 0xA0) {
      EXPECT_EQ(any, 0);
    } else {
      EXPECT_NE(any, 0) << "glyph " << c << " is blank";
    }
  }
}

// Capitals and figures stand on the base line and share one height; the x-height letters
// share theirs; descenders go below the line and nothing else does.
TEST_P(Fonts, LettersShareBaseLineCapHeightAndXHeight) {
  int base = F().ascent - 1;
  for (int c = 'A'; c <= 'Z'; ++c) {
    EXPECT_EQ(TopInk(c), GetParam().capTop) << char(c);
    if (c != 'Q') {
      EXPECT_EQ(BottomInk(c), base) << char(c);
    }
  }
  for (int c = '0'; c <= '9'; ++c) {
    EXPECT_EQ(TopInk(c), GetParam().capTop) << char(c);
    EXPECT_EQ(BottomInk(c), base) << char(c);
  }
  int xTop = TopInk('x');
  EXPECT_GT(xTop, GetParam().capTop + 1);
  for (char c : std::string("acemnorsuvwxz")) {
    EXPECT_EQ(TopInk(c), xTop) << c;
    EXPECT_EQ(BottomInk(c), base) << c;
  }
  for (char c : std::string("bdhkl")) {
    EXPECT_EQ(TopInk(c), GetParam().capTop) << c;
    EXPECT_EQ(BottomInk(c), base) << c;
  }
  for (char c : std::string("gjpqy")) EXPECT_GE(BottomInk(c), base + 2) << c;
}

// An accented letter is its base letter with the accent above it and a blank row between:
// a small letter keeps its rows from the x-height down; a capital's accent sits in the
// internal leading, so it stays inside the cell, and the letter still stands on the base line.
TEST_P(Fonts, AccentedLettersAreTheirBaseLettersWithTheAccentAbove) {
  const std::string smalls = "\xE0\xE1\xE2\xE3\xE4\xE5\xE8\xE9\xEA\xEB\xF1\xF2\xF3\xF4\xF5\xF6\xF9\xFA\xFB\xFC\xFD\xFF";
  const std::string smallBases = "aaaaaaeeeenooooouuuuyy";
  const int xTop = TopInk('x');
  for (size_t i = 0; i < smalls.size(); ++i) {
    const int c = static_cast<unsigned char>(smalls[i]), b = smallBases[i];
    EXPECT_EQ(G(c).width, G(b).width) << c;
    for (int y = xTop; y < F().height; ++y) EXPECT_EQ(Rows(c)[y], Rows(b)[y]) << c << " row " << y;
    EXPECT_EQ(Rows(c)[xTop - 1], 0) << c;
    EXPECT_LT(TopInk(c), xTop - 1) << c;
    EXPECT_GE(TopInk(c), 0) << c;
  }
  const std::string capitals = "\xC0\xC1\xC2\xC3\xC4\xC5\xC8\xC9\xCA\xCB\xD1\xD2\xD3\xD4\xD5\xD6\xD9\xDA\xDB\xDC\xDD";
  const std::string capitalBases = "AAAAAAEEEENOOOOOUUUUY";
  const int capTop = GetParam().capTop, base = F().ascent - 1;
  for (size_t i = 0; i < capitals.size(); ++i) {
    const int c = static_cast<unsigned char>(capitals[i]), b = capitalBases[i];
    EXPECT_EQ(G(c).width, G(b).width) << c;
    EXPECT_LT(TopInk(c), capTop) << c;  // the accent, in the leading
    EXPECT_EQ(BottomInk(c), base) << c;
    EXPECT_EQ(Rows(c)[base], Rows(b)[base]) << c;
    if (c != 0xC5) {  // the ring of \xC5 may touch the apex; other accents stand clear
      bool gap = false;
      for (int y = TopInk(c) + 1; y <= capTop; ++y) gap = gap || Rows(c)[y] == 0;
      EXPECT_TRUE(gap) << c;
    }
  }
  for (int c : {0xC7, 0xE7}) EXPECT_GT(BottomInk(c), base) << c;  // the cedilla hangs below
}

// The compiled words match the text table pixel for pixel: bit 15 is the leftmost pixel.
TEST_P(Fonts, MatchTheirTextTables) {
  std::ifstream in(std::string(KESTRUNE_SOURCE_DIR) + "/platform/gdi/fonts/" + GetParam().table);
  ASSERT_TRUE(in);
  std::string line;
  int glyphs = 0, upper = 0;
  while (std::getline(in, line)) {
    if (line.rfind("char 0x", 0) != 0) continue;
    int c = std::stoi(line.substr(7, 2), nullptr, 16);
    ++glyphs;
    upper += c >= 0xA0;
    for (int y = 0; y < F().height; ++y) {
      ASSERT_TRUE(std::getline(in, line));
      ASSERT_EQ(line.size(), G(c).width) << "glyph " << c;
      std::string compiled;
      for (int x = 0; x < G(c).width; ++x) compiled += (Rows(c)[y] & (0x8000u >> x)) ? '#' : '.';
      EXPECT_EQ(compiled, line) << "glyph " << c << " row " << y;
    }
  }
  EXPECT_EQ(glyphs - upper, 95);
  EXPECT_EQ(upper, UpperInTable());
}

INSTANTIATE_TEST_SUITE_P(AllFaces, Fonts, ::testing::ValuesIn(kFonts),
                         [](const auto& info) { return std::string(info.param.face->name); });

TEST(FixedFont8x16, IsEightWideEverywhereWithTheApexOfAOnItsFourthColumn) {
  const gdi::FontFace& f = gdi::kFixedFont8x16;
  EXPECT_TRUE(f.fixedPitch);
  EXPECT_EQ(f.maxWidth, 8);
  EXPECT_EQ(f.avgWidth, 8);
  for (int c = 0x20; c <= 0x7E; ++c) EXPECT_EQ(f.glyphs[c - 0x20].width, 8) << c;
  const uint16_t* a = f.rows + f.glyphs['A' - 0x20].offset;
  EXPECT_EQ(a[3], 0x1000);  // ...#....
  EXPECT_EQ(a[9], 0xFE00);  // #######.
  EXPECT_EQ(a[2], 0x0000);
}

// "B\xF6x" as the benchmark stores it: the 'o' with two dots above it at each face's dot
// rows (where the 'i' has its dot), not the default character.
TEST(UpperGlyphs, SmallODiaeresisIsTheOWithTwoDotsAbove) {
  struct Case {
    const gdi::FontFace* face;
    int firstDotRow, dotRows;
    uint16_t dots;
  } cases[] = {{&gdi::kSystemFont, 3, 2, 0x6C00},  // .##.##..
               {&gdi::kFixedFont8x16, 3, 2, 0x6C00},
               {&gdi::kModernFont, 2, 1, 0x5000}};  // .#.#..
  for (const Case& c : cases) {
    const gdi::FontFace& f = *c.face;
    const uint16_t* o = f.rows + f.glyphs['o' - 0x20].offset;
    const uint16_t* uml = f.rows + f.glyphs[0xF6 - 0x20].offset;
    const uint16_t* fallback = f.rows + f.glyphs[f.defaultChar - 0x20].offset;
    EXPECT_NE(f.glyphs[0xF6 - 0x20].offset, f.glyphs[f.defaultChar - 0x20].offset) << f.name;
    bool sameAsDefault = true;
    for (int y = 0; y < f.height; ++y) {
      sameAsDefault = sameAsDefault && uml[y] == fallback[y];
      const bool dotRow = y >= c.firstDotRow && y < c.firstDotRow + c.dotRows;
      if (dotRow) {
        EXPECT_EQ(uml[y], c.dots) << f.name << " row " << y;
        EXPECT_EQ(o[y], 0) << f.name;
      } else {
        EXPECT_EQ(uml[y], o[y]) << f.name << " row " << y;
      }
    }
    EXPECT_FALSE(sameAsDefault) << f.name;
  }
}

TEST(ProportionalFonts, NarrowAndWideLettersDifferButFiguresShareOneWidth) {
  for (const gdi::FontFace* f : {&gdi::kSystemFont, &gdi::kModernFont}) {
    EXPECT_FALSE(f->fixedPitch) << f->name;
    auto width = [&](char c) { return f->glyphs[c - 0x20].width; };
    EXPECT_LT(width('i'), width('n')) << f->name;
    EXPECT_GT(width('M'), width('n')) << f->name;
    for (char c = '1'; c <= '9'; ++c) EXPECT_EQ(width(c), width('0')) << f->name << " " << c;
  }
  EXPECT_STREQ(gdi::kSystemFont.name, "System");
  EXPECT_STREQ(gdi::kModernFont.name, "Modern");
}

}  // namespace
