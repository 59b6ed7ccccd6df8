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
};

void PrintTo(const FontCase& c, std::ostream* os) { *os << c.face->name; }

const FontCase kFonts[] = {
    {&gdi::kSystemFont, "system.glyphs", 16, 3},
    {&gdi::kModernFont, "modern.glyphs", 12, 2},
    {&gdi::kFixedFont8x16, "fixed8x16.glyphs", 16, 3},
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
  ASSERT_EQ(f.lastChar, 0x7E);
  EXPECT_GE(f.defaultChar, f.firstChar);
  EXPECT_LE(f.defaultChar, f.lastChar);
  EXPECT_GT(f.ascent, f.height / 2);
  EXPECT_LT(f.ascent, f.height);
  EXPECT_EQ(f.internalLeading, GetParam().capTop);  // the capitals fill the em below the leading
  int maxWidth = 0;
  for (int c = 0x20; c <= 0x7E; ++c) {
    EXPECT_GE(G(c).width, 1) << c;
    EXPECT_LE(G(c).width, 16) << c;
    // Rows are laid end to end, `height` a glyph.
    EXPECT_EQ(G(c).offset, static_cast<uint32_t>((c - 0x20) * f.height)) << c;
    maxWidth = std::max(maxWidth, int{G(c).width});
  }
  EXPECT_EQ(f.maxWidth, maxWidth);
  EXPECT_GE(f.avgWidth, 3);
  EXPECT_LE(f.avgWidth, f.maxWidth);
}

TEST_P(Fonts, InkOnlyInsideEachGlyphsWidthAndNoBlankGlyphButSpace) {
  for (int c = 0x20; c <= 0x7E; ++c) {
    uint16_t outside = static_cast<uint16_t>(0xFFFFu >> G(c).width);
    uint16_t any = 0;
    for (int y = 0; y < F().height; ++y) {
      EXPECT_EQ(Rows(c)[y] & outside, 0) << "glyph " << c << " row " << y;
      any |= Rows(c)[y];
    }
    if (c == ' ') {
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

// The compiled words match the text table pixel for pixel: bit 15 is the leftmost pixel.
TEST_P(Fonts, MatchTheirTextTables) {
  std::ifstream in(std::string(KESTRUNE_SOURCE_DIR) + "/platform/gdi/fonts/" + GetParam().table);
  ASSERT_TRUE(in);
  std::string line;
  int glyphs = 0;
  while (std::getline(in, line)) {
    if (line.rfind("char 0x", 0) != 0) continue;
    int c = std::stoi(line.substr(7, 2), nullptr, 16);
    ++glyphs;
    for (int y = 0; y < F().height; ++y) {
      ASSERT_TRUE(std::getline(in, line));
      ASSERT_EQ(line.size(), G(c).width) << "glyph " << c;
      std::string compiled;
      for (int x = 0; x < G(c).width; ++x) compiled += (Rows(c)[y] & (0x8000u >> x)) ? '#' : '.';
      EXPECT_EQ(compiled, line) << "glyph " << c << " row " << y;
    }
  }
  EXPECT_EQ(glyphs, 95);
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
