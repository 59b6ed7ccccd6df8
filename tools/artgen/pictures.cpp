// The drawn pictures: window icons, the program icons, the video test's picture and sprites,
// dialog parts, the about boxes' animation and the monitor's backgrounds.
#include <cmath>
#include <string>

#include "tools/artgen/art.h"

namespace artgen {

using namespace color;

namespace {

void WindowIcon(Canvas& c, void (*symbol)(Canvas&, int, int)) {
  c.Fill(0, 0, c.width(), c.height(), kLightGrey);
  symbol(c, (c.width() - 22) / 2, (c.height() - 22) / 2);
}

// A raised hand, palm forward: four fingers, the thumb to the left, red with a black outline.
void RaisedHand(Canvas& c) {
  c.Fill(0, 0, c.width(), c.height(), kLightGrey);
  constexpr int kTops[4] = {6, 3, 4, 7};
  for (int i = 0; i < 4; ++i) {
    const int x = 8 + 4 * i, t = kTops[i];
    c.Box(x, t + 2, x + 5, 18, kBlack, kRed);
    c.Oval(x, t, x + 5, t + 5, kBlack, kRed);
    c.Fill(x + 1, t + 2, 3, 4, kRed);
  }
  c.Shape({{9, 19}, {4, 11}, {2, 12}, {2, 14}, {7, 23}, {9, 23}}, kBlack, kRed);
  c.Box(8, 15, 25, 23, kBlack, kRed);
  c.Oval(8, 17, 25, 27, kBlack, kRed);
  c.Fill(9, 15, 15, 8, kRed);
  c.Fill(9, 22, 15, 2, kRed);
  c.Line(8, 16, 8, 20, kRed);
  c.Dot(8, 19, kRed);
  // A little light on the fingers.
  for (int i = 0; i < 4; ++i) c.VLine(9 + 4 * i, kTops[i] + 2, kTops[i] + 4, kWhite);
}

void TickBox(Canvas& c, bool ticked) {
  c.Fill(0, 0, c.width(), c.height(), kWhite);
  c.Frame(0, 0, c.width(), c.height(), kBlack);
  if (ticked) {
    c.Line(3, 6, 5, 8, kBlack, 2);
    c.Line(5, 8, 10, 3, kBlack, 2);
  }
}

void SpinArrow(Canvas& c, bool up) {
  c.Fill(0, 0, c.width(), c.height(), kLightGrey);
  c.Frame(0, 0, c.width(), c.height(), kBlack);
  c.Bevel(1, 1, c.width() - 2, c.height() - 2, 1, kWhite, kDarkGrey);
  for (int k = 0; k < 4; ++k) {
    const int y = up ? 3 + k : 6 - k;
    c.HLine(5 - k, 5 + k, y, kBlack);
  }
}

// The program's dial: a gauge with its needle to the left (frame 1) or right (frame 2), and
// below it the white read-out where the minimised window writes the CPU index at (8, 22).
void Dial(Canvas& c, bool needleLeft) {
  c.Fill(0, 0, c.width(), c.height(), kLightGrey);
  c.Oval(2, 1, 35, 34, kBlack, kWhite);
  const double kPi = 3.14159265358979;
  for (int i = 0; i <= 6; ++i) {
    const double a = kPi * i / 6;
    const int x0 = 18 + static_cast<int>(std::lround(12 * std::cos(a)));
    const int y0 = 17 - static_cast<int>(std::lround(12 * std::sin(a)));
    const int x1 = 18 + static_cast<int>(std::lround(15 * std::cos(a)));
    const int y1 = 17 - static_cast<int>(std::lround(15 * std::sin(a)));
    c.Line(x0, y0, x1, y1, i <= 1 ? kRed : kBlack);
  }
  c.Line(18, 17, needleLeft ? 9 : 27, 8, kRed, 2);
  c.Oval(15, 14, 22, 21, kBlack, kNavy);
  c.Box(5, 21, 36, 36, kBlack, kWhite);
  c.HLine(6, 34, 22, kLightGrey);
}

// Video test picture: a dusk sky, a setting sun, hills and a chequered floor, with the
// product name. Colour bands are blended by dithering two palette colours.
void Dither(Canvas& c, int y0, int y1, COLORREF a, COLORREF b, int level) {
  // level 0..4: how many of every four pixels take colour b.
  static constexpr int kOrder[2][2] = {{0, 2}, {3, 1}};
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < c.width(); ++x) c.Dot(x, y, kOrder[y & 1][x & 1] < level ? b : a);
}

void Landscape(Canvas& c) {
  constexpr int kHorizon = 150;
  const struct {
    int rows;
    COLORREF a, b;
    int level;
  } bands[] = {{40, kNavy, kNavy, 0}, {12, kNavy, kBlue, 1}, {12, kNavy, kBlue, 2}, {12, kNavy, kBlue, 3},
               {30, kBlue, kBlue, 0}, {10, kBlue, kCyan, 1}, {12, kBlue, kCyan, 2}, {12, kBlue, kCyan, 3}};
  int y = 0;
  for (const auto& band : bands) {
    Dither(c, y, y + band.rows, band.a, band.b, band.level);
    y += band.rows;
  }
  Dither(c, y, kHorizon, kCyan, kCyan, 0);
  // Stars in the dark part of the sky.
  const POINT stars[] = {{120, 12}, {160, 30}, {205, 9},  {240, 42}, {300, 20}, {330, 48},
                         {100, 52}, {180, 60}, {270, 64}, {20, 70},  {60, 40},  {140, 78}};
  for (const POINT& s : stars) c.Dot(s.x, s.y, kWhite);
  c.Oval(236, 92, 306, 162, kYellow, kYellow);
  c.Oval(252, 108, 290, 146, kWhite, kWhite);
  // Far mountains with snow, then the near hills.
  c.Shape({{0, 150}, {0, 112}, {40, 84}, {78, 116}, {118, 76}, {168, 122}, {200, 104}, {232, 150}}, kDarkGrey,
          kDarkGrey);
  c.Shape({{40, 84}, {52, 92}, {46, 94}, {36, 90}, {30, 91}}, kWhite, kWhite);
  c.Shape({{118, 76}, {132, 89}, {124, 90}, {116, 86}, {108, 88}}, kWhite, kWhite);
  c.Shape({{180, 150}, {230, 122}, {268, 134}, {300, 118}, {350, 128}, {350, 150}}, kTeal, kTeal);
  c.Shape({{0, 150}, {0, 136}, {60, 128}, {120, 140}, {160, 150}}, kTeal, kTeal);
  // The floor: tiles in perspective towards a vanishing point above the horizon.
  constexpr int kVpX = 175, kVpY = 96, kBottom = 250;
  const int rowsY[] = {150, 156, 164, 175, 190, 209, 232, 250};
  auto xAt = [&](int xb, int yy) { return kVpX + (xb - kVpX) * (yy - kVpY) / (kBottom - kVpY); };
  for (int i = 0; i + 1 < static_cast<int>(std::size(rowsY)); ++i) {
    for (int j = -8; j < 8; ++j) {
      const int xb0 = kVpX + j * 60, xb1 = kVpX + (j + 1) * 60;
      const int t = rowsY[i], b = rowsY[i + 1];
      const COLORREF tile = ((i + j) & 1) ? kDarkGreen : kGreen;
      c.Shape({{static_cast<int16_t>(xAt(xb0, t)), static_cast<int16_t>(t)},
               {static_cast<int16_t>(xAt(xb1, t)), static_cast<int16_t>(t)},
               {static_cast<int16_t>(xAt(xb1, b)), static_cast<int16_t>(b)},
               {static_cast<int16_t>(xAt(xb0, b)), static_cast<int16_t>(b)}},
              tile, tile);
    }
  }
  c.TextScaled(Font::System, 12, 6, 2, "Kestrune", kBlack);
  c.TextScaled(Font::System, 10, 4, 2, "Kestrune", kWhite);
  c.Text(Font::Modern, 14, 40, "Video Test", kYellow);
}

void Ball(Canvas& c) {
  c.Fill(0, 0, c.width(), c.height(), kBlack);
  c.Oval(2, 2, 62, 62, kMaroon, kMaroon);
  c.Oval(5, 4, 57, 56, kRed, kRed);
  for (int y = 12; y < 28; ++y)
    for (int x = 14; x < 34; ++x) {
      const int dx = x - 23, dy = y - 19;
      if (dx * dx * 4 + dy * dy * 7 < 300 && ((x + y) & 1)) c.Dot(x, y, kWhite);
    }
  c.Oval(18, 15, 27, 22, kWhite, kWhite);
}

void Cube(Canvas& c) {
  c.Fill(0, 0, c.width(), c.height(), kBlack);
  c.Shape({{32, 4}, {58, 17}, {32, 30}, {6, 17}}, kCyan, kCyan);
  c.Shape({{6, 17}, {32, 30}, {32, 60}, {6, 47}}, kBlue, kBlue);
  c.Shape({{32, 30}, {58, 17}, {58, 47}, {32, 60}}, kNavy, kNavy);
  c.Line(6, 17, 32, 30, kWhite);
  c.Line(32, 30, 58, 17, kWhite);
  c.Line(32, 30, 32, 60, kWhite);
}

void Pyramid(Canvas& c) {
  c.Fill(0, 0, c.width(), c.height(), kBlack);
  c.Shape({{32, 4}, {6, 52}, {32, 60}}, kYellow, kYellow);
  c.Shape({{32, 4}, {32, 60}, {58, 52}}, kOlive, kOlive);
  c.Line(32, 4, 32, 60, kWhite);
}

// The about box animation: a small oscilloscope drawing a wave. Frames differ only where the
// monitor repaints between them, in rows 10..20: 1 and 2 over columns 1..30, then 2 to 3 in
// 1..8, 3 to 4 in 10..17, 4 to 5 in 19..20 and 5 back to 1 in 22..30. Columns 9, 18 and 21
// therefore carry no trace, which reads as the scope's sample gaps.
int WaveY(int x) { return 15 + static_cast<int>(std::lround(4 * std::sin((x - 1) * 2 * 3.14159265358979 / 15))); }

void Scope(Canvas& c, int lastColumn) {
  c.Fill(0, 0, 32, 32, kLightGrey);
  c.Frame(0, 0, 32, 32, kBlack);
  c.Fill(1, 1, 30, 6, kNavy);
  c.HLine(3, 11, 3, kWhite);
  c.HLine(1, 30, 7, kBlack);
  c.Fill(1, 8, 30, 16, kBlack);
  for (int x = 2; x <= 30; x += 2) c.Dot(x, 15, kDarkGreen);
  for (int y = 9; y <= 22; y += 2) c.Dot(16, y, kDarkGreen);
  int previous = -1;
  for (int x = 1; x <= lastColumn; ++x) {
    if (x == 9 || x == 18 || x == 21) {
      previous = -1;
      continue;
    }
    const int y = WaveY(x);
    if (previous < 0 || y == previous) c.Dot(x, y, kGreen);
    else if (y > previous) c.VLine(x, previous + 1, y, kGreen);
    else c.VLine(x, y, previous - 1, kGreen);
    previous = y;
  }
  c.HLine(1, 30, 24, kWhite);
  c.Oval(4, 25, 10, 31, kBlack, kDarkGrey);
  c.Oval(12, 25, 18, 31, kBlack, kDarkGrey);
  c.Fill(25, 27, 3, 2, kGreen);
}

// The monitor's icon: a white gauge field in a grey case, with a dotted guide per gauge row
// (rows at y 4, 10, 16, 22, 28, three pixels high; bars from x 5 to at most 31). White, so
// that the alarm bell ANDed onto it at (12, 12) stays visible.
void MonitorIcon(Canvas& c, int rows) {
  c.Fill(0, 0, 36, 36, kLightGrey);
  c.Frame(0, 0, 36, 36, kBlack);
  c.Bevel(1, 1, 34, 34, 1, kWhite, kDarkGrey);
  c.Fill(3, 2, 30, 32, kWhite);
  c.HLine(3, 32, 2, kDarkGrey);
  c.VLine(3, 2, 33, kDarkGrey);
  for (int k = 0; k < rows; ++k)
    for (int x = 5; x <= 30; x += 2) c.Dot(x, 5 + 6 * k, kLightGrey);
  if (rows < 5) c.TextCentred(Font::Modern, 3, 21, 30, 12, "3.0", kDarkGrey);
}

void Bell(Canvas& c) {
  c.Fill(0, 0, 12, 12, kWhite);
  c.Shape({{4, 1}, {7, 1}, {9, 3}, {9, 7}, {11, 9}, {0, 9}, {2, 7}, {2, 3}}, kBlack, kYellow);
  c.HLine(0, 11, 9, kBlack);
  c.Fill(5, 0, 2, 1, kBlack);
  c.Fill(5, 10, 2, 2, kBlack);
  c.VLine(4, 3, 6, kWhite);
}

// The small window's current view: a sunken white trough for each row (rows start at
// y 5 + 18k in the picture, 14 high; bars from x 5 to at most 104).
void GaugeBackground(Canvas& c) {
  c.Fill(0, 0, c.width(), c.height(), kLightGrey);
  for (int k = 0; k < 5; ++k) {
    const int top = 5 + 18 * k;
    c.Fill(5, top, 100, 14, kWhite);
    c.HLine(4, 105, top - 1, kDarkGrey);
    c.VLine(4, top - 1, top + 14, kDarkGrey);
    c.HLine(5, 105, top + 14, kWhite);
    c.VLine(105, top, top + 14, kWhite);
    for (int q = 1; q < 4; ++q)
      for (int y = top + 1; y < top + 14; y += 3) c.Dot(5 + 25 * q, y, kLightGrey);
  }
}

// The small window's history view: a sunken grey graph area (columns x 6..105, rows
// 5..91 in the picture) with dotted lines at 25, 50 and 75 per cent.
void GraphBackground(Canvas& c) {
  c.Fill(0, 0, c.width(), c.height(), kLightGrey);
  c.HLine(5, 106, 4, kDarkGrey);
  c.VLine(5, 4, 92, kDarkGrey);
  c.HLine(6, 106, 92, kWhite);
  c.VLine(106, 5, 92, kWhite);
  for (int q = 1; q < 4; ++q) {
    const int y = 91 - 86 * 25 * q / 100;
    for (int x = 7; x < 106; x += 3) c.Dot(x, y, kDarkGrey);
  }
  for (int q = 1; q < 4; ++q)
    for (int y = 7; y < 92; y += 3) c.Dot(6 + 25 * q, y, kDarkGrey);
}

void HelpPanel(Canvas& c) {
  c.Fill(0, 0, c.width(), c.height(), kWhite);
  c.Frame(0, 0, c.width(), c.height(), kDarkGrey);
  c.Frame(1, 1, c.width() - 2, c.height() - 2, kLightGrey);
}

}  // namespace

void AddPictures(Registry& r) {
  r.Add(kBench, "CPUB", [](Canvas& c) { WindowIcon(c, DrawChipSymbol); });
  r.Add(kBench, "VTESTB", [](Canvas& c) { WindowIcon(c, DrawScreenSymbol); });
  r.Add(kBench, "DTESTB", [](Canvas& c) { WindowIcon(c, DrawDiskSymbol); });
  r.Add(kBench, "WINDB", [](Canvas& c) { WindowIcon(c, DrawWindowSymbol); });
  r.Add(kBench, "MEMB", [](Canvas& c) { WindowIcon(c, DrawMemorySymbol); });
  r.Add(kBench, "MSGICON", RaisedHand);

  r.Add(kBench, "LARGEBMP", Landscape);
  r.Add(kBench, "BALLBMP", Ball);
  r.Add(kBench, "CUBEBMP", Cube);
  r.Add(kBench, "PYRABMP", Pyramid);

  r.Add(kBoth, "CHECKTICK", [](Canvas& c) { TickBox(c, true); });
  r.Add(kBoth, "CHECKNOTICK", [](Canvas& c) { TickBox(c, false); });
  r.Add(kBoth, "SPINUP", [](Canvas& c) { SpinArrow(c, true); });
  r.Add(kBoth, "SPINDOWN", [](Canvas& c) { SpinArrow(c, false); });

  r.Add(kBoth, "KRSIBMP1", [](Canvas& c) { Dial(c, true); });
  r.Add(kBench, "KRSIBMP2", [](Canvas& c) { Dial(c, false); });
  // The last column of wave each frame shows (see Scope).
  const int lastColumn[5] = {30, 0, 8, 17, 20};
  for (int f = 0; f < 5; ++f)
    r.Add(kBoth, "TECHPIX" + std::to_string(f + 1), [last = lastColumn[f]](Canvas& c) { Scope(c, last); });

  r.Add(kMonitor, "RMBACK31BMP", GaugeBackground);
  r.Add(kMonitor, "SMLHISTBACKBMP", GraphBackground);
  r.Add(kMonitor, "SRMICO31", [](Canvas& c) { MonitorIcon(c, 5); });
  r.Add(kMonitor, "SRMICO30", [](Canvas& c) { MonitorIcon(c, 3); });
  r.Add(kMonitor, "BELLBMP", Bell);
  r.Add(kMonitor, "RMHELPBMP", HelpPanel);
}

}  // namespace artgen
