// Pictures made of words: the character sets, the rating and no-test pictures and the
// about boxes' title and notices.
#include <string>

#include "tools/artgen/art.h"

namespace artgen {

using namespace color;

namespace {

// Character c in the cell at x = (c - 32) * 8; the last 20 columns stay blank. The glyphs
// are the fixed 8 x 16 face, so the cell layout is the font's own.
void CharacterSet(Canvas& c, COLORREF ink, COLORREF paper) {
  c.Fill(0, 0, c.width(), c.height(), paper);
  for (int ch = 0x21; ch <= 0x7E; ++ch) {
    const char text[1] = {static_cast<char>(ch)};
    c.Text(Font::Fixed, (ch - 32) * 8, 0, std::string_view(text, 1), ink);
  }
}

// Rating: the word at the left, ticks from one column for every rating, black on white, so
// that a logical AND lets the bar's colour through the white.
constexpr int kTickColumn = 56;
constexpr int kTickPitch = 12;

void Rating(Canvas& c, const char* word, int ticks) {
  c.Fill(0, 0, c.width(), c.height(), kWhite);
  c.Text(Font::System, 2, (c.height() - CapitalHeight(Font::System)) / 2 - CapitalTop(Font::System), word, kBlack);
  for (int i = 0; i < ticks; ++i) {
    const int x = kTickColumn + kTickPitch * i;
    c.Line(x + 1, 8, x + 4, 11, kBlack, 2);
    c.Line(x + 4, 11, x + 10, 4, kBlack, 2);
  }
}

// The word on the empty bar: copied as it is, on the light grey of the window.
void NotTested(Canvas& c, const char* text) {
  c.Text(Font::System, 2, (c.height() - CapitalHeight(Font::System)) / 2 - CapitalTop(Font::System), text, kBlack);
}

void Title(Canvas& c, const char* text) {
  const int w = c.TextWidth(Font::System, text);
  const int x = (c.width() - w) / 2;
  const int y = (c.height() - CapitalHeight(Font::System)) / 2 - CapitalTop(Font::System);
  c.Text(Font::System, x + 1, y + 1, text, kDarkGrey);
  c.Text(Font::System, x, y, text, kNavy);
}

// Lines of a notice, each centred, in the system font when the widest line fits with
// `margin` pixels to spare, else in the modern font.
void Notice(Canvas& c, std::initializer_list<const char*> lines, COLORREF ink, int margin = 2) {
  Font f = Font::System;
  for (const char* l : lines)
    if (c.TextWidth(Font::System, l) > c.width() - margin) f = Font::Modern;
  const int lineHeight = c.height() / static_cast<int>(lines.size());
  int y = 0;
  for (const char* l : lines) {
    c.TextCentred(f, 0, y, c.width(), lineHeight, l, ink);
    y += lineHeight;
  }
}

// A small sunken plaque with two lines in the modern font; sunken, so that it does not
// read as a button beside the box's OK.
void Tag(Canvas& c, const char* first, const char* second) {
  c.Fill(0, 0, c.width(), c.height(), kLightGrey);
  c.Bevel(0, 0, c.width(), c.height(), 1, kDarkGrey, kWhite);
  c.TextCentred(Font::Modern, 0, 3, c.width(), 13, first, kBlack);
  c.TextCentred(Font::Modern, 0, 16, c.width(), 13, second, kNavy);
}

}  // namespace

void AddTextPictures(Registry& r) {
  r.Add(kBoth, "STRCHARS", [](Canvas& c) { CharacterSet(c, kBlack, kWhite); });
  r.Add(kBench, "STRRCHARS", [](Canvas& c) { CharacterSet(c, kRed, kLightGrey); });

  r.Add(kBench, "STRPOOR", [](Canvas& c) { Rating(c, "Poor", 1); });
  r.Add(kBench, "STROK", [](Canvas& c) { Rating(c, "OK", 2); });
  r.Add(kBench, "STRGOOD", [](Canvas& c) { Rating(c, "Good", 3); });
  r.Add(kBench, "STRGREAT", [](Canvas& c) { Rating(c, "Great", 4); });
  r.Add(kBench, "STRSUPERB", [](Canvas& c) { Rating(c, "Superb", 5); });
  r.Add(kBench, "STRNOTEST", [](Canvas& c) { NotTested(c, "Not Tested (Click Here)"); });
  r.Add(kBench, "STRALLNOTEST", [](Canvas& c) { NotTested(c, "All Tests (Click Here)"); });

  r.Add(kBench, "STRKSTR", [](Canvas& c) { Title(c, "Kestrune 3.20"); });
  r.Add(kMonitor, "STRKSTR", [](Canvas& c) { Title(c, "Kestrune SRM 3.2"); });
  r.Add(kBench, "STRDESC", [](Canvas& c) { Notice(c, {"Windows Performance", "Benchmark"}, kBlack); });
  r.Add(kMonitor, "STRDESC", [](Canvas& c) { Notice(c, {"Windows System", "Resource Monitor"}, kBlack); });
  r.Add(kBoth, "STRFREE", [](Canvas& c) {
    Notice(c, {"Free software: copy it, share it, change it.", "It comes with no warranty of any kind."}, kBlack);
  });
  r.Add(kBoth, "STRCOPY", [](Canvas& c) { Notice(c, {"Copyright (C) the Kestrune authors"}, kBlack, 24); });
  r.Add(kBoth, "AUSTAG", [](Canvas& c) { Tag(c, "Written by", "the Kestrune team"); });
  r.Add(kBoth, "TOOLTAG", [](Canvas& c) { Tag(c, "Built with C++20", "on its own GDI"); });
}

}  // namespace artgen
