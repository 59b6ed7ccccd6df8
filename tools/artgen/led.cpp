// Seven-segment LED cells, 13 x 23: segments two pixels thick, a one-pixel margin at the
// sides so that neighbouring cells keep apart, and corners left open as on a real display.
#include <string>

#include "tools/artgen/art.h"

namespace artgen {

using namespace color;

namespace {

// Segment bits: a top, b upper right, c lower right, d bottom, e lower left, f upper left, g middle.
enum : uint8_t { A = 1, B = 2, C = 4, D = 8, E = 16, F = 32, G = 64 };
constexpr uint8_t kDigitSegments[10] = {
    A | B | C | D | E | F, B | C,         A | B | G | E | D,
    A | B | G | C | D,     F | G | B | C, A | F | G | C | D,
    A | F | G | E | C | D, A | B | C,     A | B | C | D | E | F | G,
    A | B | C | D | F | G,
};

void Horizontal(Canvas& c, int y, COLORREF ink) {
  c.HLine(4, 8, y, ink);
  c.HLine(3, 9, y + 1, ink);
  c.HLine(4, 8, y + 2, ink);
}

void Vertical(Canvas& c, int x, int y0, COLORREF ink) {
  // Rows y0..y0+6, the end rows one pixel narrower so the segment has pointed ends.
  c.VLine(x, y0 + 1, y0 + 6, ink);
  c.VLine(x + 1, y0, y0 + 7, ink);
  c.VLine(x + 2, y0 + 1, y0 + 6, ink);
}

void Segments(Canvas& c, uint8_t on, COLORREF ink) {
  if (on & A) Horizontal(c, 1, ink);
  if (on & G) Horizontal(c, 10, ink);
  if (on & D) Horizontal(c, 19, ink);
  if (on & F) Vertical(c, 1, 2, ink);
  if (on & B) Vertical(c, 9, 2, ink);
  if (on & E) Vertical(c, 1, 13, ink);
  if (on & C) Vertical(c, 9, 13, ink);
}

void Cell(Canvas& c, uint8_t on, COLORREF ink, COLORREF unlit) {
  c.Fill(0, 0, c.width(), c.height(), kBlack);
  if (unlit != kBlack) Segments(c, A | B | C | D | E | F | G, unlit);
  Segments(c, on, ink);
}

void Colon(Canvas& c, COLORREF ink, COLORREF unlit) {
  Cell(c, 0, ink, unlit);
  c.Fill(5, 6, 3, 3, ink);
  c.Fill(5, 14, 3, 3, ink);
}

}  // namespace

void AddLedDigits(Registry& r) {
  // Colour set: bright red segments on black; unlit segments stay dark, so that every digit
  // reads at a glance (a dark red ghost of all seven made each look like an 8).
  for (int d = 0; d < 10; ++d) {
    r.Add(kBoth, "LED" + std::to_string(d) + "BMP", [d](Canvas& c) { Cell(c, kDigitSegments[d], kRed, kBlack); });
    r.Add(kBoth, "MLED" + std::to_string(d) + "BMP", [d](Canvas& c) { Cell(c, kDigitSegments[d], kWhite, kBlack); });
  }
  r.Add(kBoth, "LEDCOLBMP", [](Canvas& c) { Colon(c, kRed, kBlack); });
  r.Add(kBoth, "LEDBLANKBMP", [](Canvas& c) { Cell(c, 0, kRed, kBlack); });
  r.Add(kBoth, "MLEDCOLBMP", [](Canvas& c) { Colon(c, kWhite, kBlack); });
  r.Add(kBoth, "MLEDBLANKBMP", [](Canvas& c) { Cell(c, 0, kWhite, kBlack); });
}

}  // namespace artgen
