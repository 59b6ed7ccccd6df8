// Button faces: words in the system font (the modern font where the system font is too
// wide), small symbols drawn with shapes, and the symbols of the information buttons.
#include <cstdio>
#include <string>

#include "tools/artgen/art.h"

namespace artgen {

using namespace color;

namespace {

using Content = std::function<void(Canvas&, int, int)>;

// A bevel is 2 pixels deep on faces 24 or more pixels tall and 1 pixel on lower ones: the 28- and
// 24-pixel faces get 2, the 17-, 18- and 20-pixel ones 1. DrawButtonFace and the width sums below
// both take the depth from here, so the room reckoned for a word agrees with the edge really
// drawn.
int BevelDepth(const Canvas& c) { return c.height() >= 24 ? 2 : 1; }

// The widest text the face holds: the inside of the bevel, less a pixel of air each side.
int InnerWidth(const Canvas& c) { return c.width() - 2 * (BevelDepth(c) + 1) - 2; }

// The system font where the word fits, set a pixel closer if need be; else the modern font.
struct Lettering {
  Font font;
  // Either 0 or -1 here. The text has to be measured and drawn with the same value, or it ends up
  // off centre.
  int tracking;
};

// Tries the four settings from best-looking to narrowest and takes the first whose advance width
// is at most `room`. Closing up the system font comes before changing font, so a word keeps the
// system font as long as it can.
Lettering LetteringFor(Canvas& c, const std::string& text, int room) {
  for (Lettering l : {Lettering{Font::System, 0}, Lettering{Font::System, -1}, Lettering{Font::Modern, 0},
                      Lettering{Font::Modern, -1}})
    if (c.TextWidth(l.font, text, l.tracking) <= room) return l;
  // Too wide even in the narrowest setting: the message goes to stderr alone, not to
  // GenerateProgram's error list, and the word is still drawn, running past its room.
  std::fprintf(stderr, "artgen: \"%s\" is too wide for a %dx%d face\n", text.c_str(), c.width(), c.height());
  return {Font::Modern, -1};
}

// The main windows' command rows: the benchmark's 38-pixel faces are too narrow for most
// words in the system font, so every word of both programs' top rows is set in the modern
// font and the rows read alike. Dialog buttons keep the system font.
Content SmallWord(std::string text) {
  // The returned closure runs later, once the canvas exists and its size is known; it holds `text`
  // by value because the argument is gone by then.
  return [text](Canvas& c, int dx, int dy) {
    // One pixel of air in all, where InnerWidth leaves two: a 38 x 28 face gives 38 - 2 * 3 - 1 =
    // 31 pixels.
    const int room = c.width() - 2 * (BevelDepth(c) + 1) - 1;
    int tracking = 0;
    if (c.TextWidth(Font::Modern, text) > room) tracking = -1;
    if (c.TextWidth(Font::Modern, text, tracking) > room)
      std::fprintf(stderr, "artgen: \"%s\" is too wide for a %dx%d face\n", text.c_str(), c.width(), c.height());
    // Measured again with the tracking finally chosen, since the centring below depends on the
    // width as drawn.
    const int w = c.TextWidth(Font::Modern, text, tracking);
    const int x = (c.width() - w) / 2 + dx;
    // Text takes the top of the character cell, not of the letters. Centring the capitals' height
    // and then taking off CapitalTop puts the visible letters, rather than the cell, in the
    // middle.
    const int y = (c.height() - CapitalHeight(Font::Modern)) / 2 - CapitalTop(Font::Modern) + dy;
    c.Text(Font::Modern, x, y, text, kBlack, tracking);
  };
}

// On a 48 x 28 face the word has 48 - 2 * 3 - 2 = 40 pixels. The shift dx, dy is handed on as the
// box's origin, so a pressed face moves the word without changing how it is fitted.
Content Word(std::string text) {
  return [text](Canvas& c, int dx, int dy) {
    const Lettering l = LetteringFor(c, text, InnerWidth(c));
    c.TextCentred(l.font, dx, dy, c.width(), c.height(), text, kBlack, l.tracking);
  };
}

// Small symbols beside a word, each about 10 x 10, top-left at (x, y).
using Symbol = std::function<void(Canvas&, int, int)>;
// Used for spacing and centring in SymbolAndWord. The symbols themselves are drawn with fixed
// offsets, so changing this number does not resize them.
constexpr int kSymbolSize = 10;

// Two strokes of a 2-pixel pen that meet at (x + 4, y + 8), the foot of the tick.
void TickSymbol(Canvas& c, int x, int y) {
  c.Line(x + 1, y + 5, x + 4, y + 8, kDarkGreen, 2);
  c.Line(x + 4, y + 8, x + 10, y + 1, kDarkGreen, 2);
}

// Box leaves out its right and bottom edges, so each bar is 3 columns wide: a black outline around
// a single column of colour. The bars stand side by side on the common bottom row y + 9, with
// heights 5, 9 and 7.
void BarsSymbol(Canvas& c, int x, int y) {
  c.Box(x, y + 5, x + 3, y + 10, kBlack, kRed);
  c.Box(x + 3, y + 1, x + 6, y + 10, kBlack, kGreen);
  c.Box(x + 6, y + 3, x + 9, y + 10, kBlack, kBlue);
}

// The white inside spans x + 1 to x + 8. Lines end at x + 9 because the end point is not drawn,
// which keeps them off the black border; each red segment starts on the point the one before it
// left out, so the curve has no holes.
void GraphSymbol(Canvas& c, int x, int y) {
  c.Box(x, y, x + 10, y + 10, kBlack, kWhite);
  c.Line(x + 1, y + 7, x + 4, y + 4, kRed);
  c.Line(x + 4, y + 4, x + 6, y + 6, kRed);
  c.Line(x + 6, y + 6, x + 9, y + 2, kRed);
  c.Line(x + 1, y + 8, x + 9, y + 8, kBlue);
}

// Centres symbol, 3-pixel gap and word as one group. On a 48 x 28 face the word is left 40 - 10 -
// 3 = 27 pixels. Vertically the two are centred apart, the symbol by its 10 rows and the word by
// its capitals, so they line up whichever font LetteringFor picks.
Content SymbolAndWord(Symbol symbol, std::string text) {
  return [symbol, text](Canvas& c, int dx, int dy) {
    const Lettering l = LetteringFor(c, text, InnerWidth(c) - kSymbolSize - 3);
    const int total = kSymbolSize + 3 + c.TextWidth(l.font, text, l.tracking);
    const int x = (c.width() - total) / 2 + dx;
    const int y = (c.height() - kSymbolSize) / 2 + dy;
    symbol(c, x, y);
    const int tx = x + kSymbolSize + 3;
    c.Text(l.font, tx, (c.height() - CapitalHeight(l.font)) / 2 - CapitalTop(l.font) + dy, text, kBlack, l.tracking);
  };
}

// A character or two of the system font, centred by its capitals, enlarged by `scale`.
Content Glyph(std::string text, COLORREF ink, int scale = 1) {
  return [text, ink, scale](Canvas& c, int dx, int dy) {
    const int w = c.TextWidth(Font::System, text) * scale;
    const int h = CapitalHeight(Font::System) * scale;
    const int x = (c.width() - w) / 2 + dx;
    // CapitalTop is in unscaled rows, and enlarging the glyph enlarges the blank rows above it
    // too, so the offset has to be multiplied by `scale` as well.
    const int y = (c.height() - h) / 2 - CapitalTop(Font::System) * scale + dy;
    if (scale == 1) c.Text(Font::System, x, y, text, ink);
    else c.TextScaled(Font::System, x, y, scale, text, ink);
  };
}

// Draws `count` triangles side by side, each built from vertical lines. On a 30 x 17 face two of
// them take 10 pixels and start at x = 10, y = 4.
Content Triangles(int count, bool right) {
  return [count, right](Canvas& c, int dx, int dy) {
    // The height must stay 2 * tw - 1 for the last column to end in a single pixel: 2 * 5 - 1 = 9.
    // A wider triangle of the same height would ask VLine for a line that ends above its start.
    const int tw = 5, th = 9, gap = 0;
    const int total = count * tw + (count - 1) * gap;
    int x = (c.width() - total) / 2 + dx;
    const int y = (c.height() - th) / 2 + dy;
    for (int i = 0; i < count; ++i, x += tw + gap) {
      // Column k of a triangle pointing right is 9 - 2k pixels tall, centred.
      for (int k = 0; k < tw; ++k) {
        // `col` counts from the upright side, so pointing left is the same shape with the columns
        // reversed. Pointing right, k = 4 covers y + 4 to y + 4, the tip; pointing left, k = 0
        // does.
        const int col = right ? k : tw - 1 - k;
        c.VLine(x + k, y + col, y + th - 1 - col, kBlack);
      }
    }
  };
}

// The compare window's chart in small: three horizontal bars of different lengths.
Content ChartSymbol() {
  // A 22 x 16 panel, at (8, 6) on a 38 x 28 resting face. The bars are 4 rows each and touch,
  // starting 2 pixels in from the left, with widths 17, 10 and 14.
  return [](Canvas& c, int dx, int dy) {
    const int x = (c.width() - 22) / 2 + dx, y = (c.height() - 16) / 2 + dy;
    c.Box(x, y, x + 22, y + 16, kBlack, kWhite);
    c.Box(x + 2, y + 2, x + 19, y + 6, kBlack, kRed);
    c.Box(x + 2, y + 6, x + 12, y + 10, kBlack, kGreen);
    c.Box(x + 2, y + 10, x + 16, y + 14, kBlack, kBlue);
  };
}

Content Square() {
  return [](Canvas& c, int dx, int dy) {
    const int s = 7;
    c.Fill((c.width() - s) / 2 + dx, (c.height() - s) / 2 + dy, s, s, kBlack);
  };
}

// A callable that draws nothing rather than an empty std::function, which would throw when
// DrawButtonFace calls it. The face still gets its outline and bevel.
Content Nothing() {
  return [](Canvas&, int, int) {};
}

// The small faces have no room for a word, so the symbol stands alone: on a 22 x 18 face at (6,
// 4), and one pixel further right and down when pressed.
Content SmallBars() {
  return [](Canvas& c, int dx, int dy) {
    const int x = (c.width() - 10) / 2 + dx, y = (c.height() - 10) / 2 + dy;
    BarsSymbol(c, x, y);
  };
}

Content SmallGraph() {
  return [](Canvas& c, int dx, int dy) {
    const int x = (c.width() - 10) / 2 + dx, y = (c.height() - 10) / 2 + dy;
    GraphSymbol(c, x, y);
  };
}

Content SmallTickBox() {
  return [](Canvas& c, int dx, int dy) {
    const int x = (c.width() - 10) / 2 + dx, y = (c.height() - 10) / 2 + dy;
    c.Box(x, y, x + 10, y + 10, kBlack, kWhite);
    c.Line(x + 2, y + 5, x + 4, y + 7, kBlack, 2);
    c.Line(x + 4, y + 7, x + 8, y + 2, kBlack, 2);
  };
}

Content Cross() {
  return [](Canvas& c, int dx, int dy) {
    const int x = (c.width() - 8) / 2 + dx, y = (c.height() - 8) / 2 + dy;
    c.Line(x, y, x + 8, y + 8, kMaroon, 2);
    c.Line(x + 8, y, x, y + 8, kMaroon, 2);
  };
}

// A sheet of 10 x 13 with four rules at y + 3, 5, 7 and 9. HLine includes both ends, so x + 2 to x
// + 7 leaves one white column between the rules and the border on each side.
Content Note() {
  return [](Canvas& c, int dx, int dy) {
    const int x = (c.width() - 10) / 2 + dx, y = (c.height() - 13) / 2 + dy;
    c.Box(x, y, x + 10, y + 13, kBlack, kWhite);
    for (int i = 0; i < 4; ++i) c.HLine(x + 2, x + 7, y + 3 + 2 * i, kNavy);
  };
}

// The size is three times the arm's thickness, 9 = 3 * 3, which puts both strokes exactly in the
// middle at offset 3. A new size needs the offsets and the thickness changed with it.
Content Plus() {
  return [](Canvas& c, int dx, int dy) {
    const int s = 9, x = (c.width() - s) / 2 + dx, y = (c.height() - s) / 2 + dy;
    c.Fill(x, y + 3, s, 3, kBlack);
    c.Fill(x + 3, y, 3, s, kBlack);
  };
}

// Places a symbol drawn on a 22 x 22 grid. A resting 28 x 28 face loses 1 pixel of outline and 2
// of bevel on each side, so the symbol starts at (3, 3) and its grid fills the inside exactly.
Content Symbol22(void (*symbol)(Canvas&, int, int)) {
  return [symbol](Canvas& c, int dx, int dy) { symbol(c, (c.width() - 22) / 2 + dx, (c.height() - 22) / 2 + dy); };
}

// Registers one drawing under two names, NAMEUP and NAMEDOWN, the suffixes the inventory's FACE
// macro also adds; the stem must match there or GenerateProgram reports a picture without a
// drawing. Each closure keeps its own copy of `content`.
void AddFace(Registry& r, uint8_t programs, const std::string& name, Content content) {
  r.Add(programs, name + "UP", [content](Canvas& c) { DrawButtonFace(c, false, content); });
  r.Add(programs, name + "DOWN", [content](Canvas& c) { DrawButtonFace(c, true, content); });
}

}  // namespace

// Paints from the outside in: face colour, black outline, bevel, then the content on top. The
// bevel starts at 1 and is w - 2 by h - 2 so that it lies inside the outline. The content receives
// the shift and works out its own place from the canvas size.
void DrawButtonFace(Canvas& c, bool pressed, const std::function<void(Canvas&, int, int)>& content) {
  const int w = c.width(), h = c.height(), depth = BevelDepth(c);
  c.Fill(0, 0, w, h, kLightGrey);
  c.Frame(0, 0, w, h, kBlack);
  // Rounded corners: the corner pixels show the face colour, as the system's buttons do.
  c.Dot(0, 0, kLightGrey);
  // The corner dots come after Frame, which would paint them black again.
  c.Dot(w - 1, 0, kLightGrey);
  c.Dot(0, h - 1, kLightGrey);
  c.Dot(w - 1, h - 1, kLightGrey);
  if (pressed) {
    // Pressing swaps the two bevel colours, so the dark edge is at the top and left and the face
    // looks sunken; the content moves one pixel right and down with it.
    c.Bevel(1, 1, w - 2, h - 2, depth, kDarkGrey, kWhite);
    content(c, 1, 1);
  } else {
    c.Bevel(1, 1, w - 2, h - 2, depth, kWhite, kDarkGrey);
    content(c, 0, 0);
  }
}

void DrawChipSymbol(Canvas& c, int x, int y) {
  for (int i = 0; i < 4; ++i) {
    // Pins start at 6, 9, 12 and 15, each 2 pixels wide with a gap of 1, so they lie within the
    // body's span of 5 to 16. Their length of 3 ends right at the body's edge on all four sides.
    const int p = 6 + 3 * i;
    c.Fill(x + p, y + 2, 2, 3, kBlack);
    c.Fill(x + p, y + 17, 2, 3, kBlack);
    c.Fill(x + 2, y + p, 3, 2, kBlack);
    c.Fill(x + 17, y + p, 3, 2, kBlack);
  }
  c.Box(x + 5, y + 5, x + 17, y + 17, kBlack, kDarkGrey);
  c.Fill(x + 7, y + 7, 8, 8, kBlack);
  c.Fill(x + 8, y + 8, 2, 2, kWhite);
}

void DrawScreenSymbol(Canvas& c, int x, int y) {
  c.Box(x + 1, y + 1, x + 21, y + 16, kBlack, kLightGrey);
  // Exactly the inside of the case above: its outline takes columns 1 and 20 and rows 1 and 15,
  // leaving 18 x 13.
  c.Bevel(x + 2, y + 2, 18, 13, 1, kWhite, kDarkGrey);
  c.Box(x + 4, y + 4, x + 18, y + 13, kBlack, kBlue);
  c.Line(x + 6, y + 11, x + 11, y + 6, kCyan);
  c.Line(x + 9, y + 11, x + 14, y + 6, kCyan);
  c.Fill(x + 8, y + 16, 6, 2, kDarkGrey);
  c.Box(x + 4, y + 18, x + 18, y + 21, kBlack, kDarkGrey);
}

// The cylinder depends on the order of drawing. The bottom oval comes first, the body's fill hides
// the upper part of its outline so just the lower curve shows, and the white top oval then covers
// the upper edge of the body.
void DrawDiskSymbol(Canvas& c, int x, int y) {
  c.Oval(x + 1, y + 11, x + 21, y + 20, kBlack, kDarkGrey);
  c.Fill(x + 2, y + 7, 18, 9, kDarkGrey);
  c.VLine(x + 1, y + 7, y + 15, kBlack);
  c.VLine(x + 20, y + 7, y + 15, kBlack);
  c.Oval(x + 1, y + 2, x + 21, y + 12, kBlack, kWhite);
  c.Oval(x + 9, y + 6, x + 13, y + 9, kDarkGrey, kDarkGrey);
  c.Fill(x + 16, y + 15, 2, 2, kGreen);
}

void DrawMemorySymbol(Canvas& c, int x, int y) {
  c.Box(x, y + 5, x + 22, y + 17, kBlack, kDarkGreen);
  for (int i = 0; i < 4; ++i) c.Fill(x + 2 + 5 * i, y + 7, 4, 6, kBlack);
  // Ten contacts, 1 pixel wide at every second column from x + 1 to x + 19.
  for (int i = 0; i < 10; ++i) c.Fill(x + 1 + 2 * i, y + 14, 1, 2, kYellow);
  // The notch is painted in the face colour over a contact and the bottom border, so it has to
  // come last.
  c.Fill(x + 10, y + 15, 2, 2, kLightGrey);
}

// The title bar fills the 18 columns inside the border, rows 3 to 6, and the black line at row 7
// parts it from the contents.
void DrawWindowSymbol(Canvas& c, int x, int y) {
  c.Box(x + 1, y + 2, x + 21, y + 20, kBlack, kWhite);
  c.Fill(x + 2, y + 3, 18, 4, kNavy);
  c.Fill(x + 3, y + 4, 3, 2, kLightGrey);
  c.Fill(x + 13, y + 4, 3, 2, kLightGrey);
  c.Fill(x + 16, y + 4, 3, 2, kLightGrey);
  c.HLine(x + 2, x + 19, y + 7, kBlack);
  c.Box(x + 4, y + 10, x + 11, y + 17, kBlack, kTeal);
  c.HLine(x + 13, x + 17, y + 11, kDarkGrey);
  c.HLine(x + 13, x + 17, y + 13, kDarkGrey);
  c.HLine(x + 13, x + 16, y + 15, kDarkGrey);
}

// Both programs use some of the same names, such as ABT, OK and SMLHELP, so the program given with
// each face tells them apart. Sizes are not set here: the inventory decides them, and one drawing
// adapts, as SmallWord("About") does on 38 x 28 in the benchmark and 48 x 28 in the monitor.
void AddButtonFaces(Registry& r) {
  // Benchmark, main window's top row.
  AddFace(r, kBench, "ABT", SmallWord("About"));
  AddFace(r, kBench, "HELP", SmallWord("Help"));
  AddFace(r, kBench, "OPTNS", SmallWord("Options"));
  AddFace(r, kBench, "SAVE", SmallWord("Save"));
  AddFace(r, kBench, "RESULTS", SmallWord("Results"));
  AddFace(r, kBench, "COMPARE", ChartSymbol());
  AddFace(r, kBench, "VDETAIL", SmallWord("GDI"));
  AddFace(r, kBench, "QUIT", SmallWord("Quit"));
  // Benchmark dialogs.
  AddFace(r, kBench, "OK", SymbolAndWord(TickSymbol, "OK"));
  AddFace(r, kBench, "CANCEL", Word("Cancel"));
  AddFace(r, kBench, "DELOBS", Word("Delete"));
  AddFace(r, kBench, "TXTHELP", Word("Help"));
  // Benchmark row buttons.
  AddFace(r, kBench, "CPU", Symbol22(DrawChipSymbol));
  AddFace(r, kBench, "VTEST", Symbol22(DrawScreenSymbol));
  AddFace(r, kBench, "DTEST", Symbol22(DrawDiskSymbol));
  AddFace(r, kBench, "MEM", Symbol22(DrawMemorySymbol));
  AddFace(r, kBench, "WIND", Symbol22(DrawWindowSymbol));
  // Doubled for the 28 x 28 face; the monitor's face of the same name is 22 x 18 and uses the
  // plain size.
  AddFace(r, kBench, "SMLHELP", Glyph("?", kNavy, 2));
  AddFace(r, kBench, "INFO", Note());
  AddFace(r, kBench, "PLUS", Plus());
  AddFace(r, kBench, "PRICE", Glyph("$", kDarkGreen));

  // Monitor.
  AddFace(r, kMonitor, "ABT", SmallWord("About"));
  AddFace(r, kMonitor, "HELP", SmallWord("Help"));
  AddFace(r, kMonitor, "CURRENT", SmallWord("Current"));
  AddFace(r, kMonitor, "HIST", SmallWord("History"));
  AddFace(r, kMonitor, "OPTNS", SmallWord("Options"));
  AddFace(r, kMonitor, "STEP", SmallWord("Step"));
  AddFace(r, kMonitor, "QUIT", SmallWord("Quit"));
  AddFace(r, kMonitor, "OK", SymbolAndWord(TickSymbol, "OK"));
  AddFace(r, kMonitor, "CANCEL", Word("Cancel"));
  AddFace(r, kMonitor, "TXTHELP", Word("Help"));
  AddFace(r, kMonitor, "BLANK", Nothing());
  AddFace(r, kMonitor, "FBACKWARD", Triangles(2, false));
  AddFace(r, kMonitor, "BACKWARD", Triangles(1, false));
  AddFace(r, kMonitor, "STOP", Square());
  AddFace(r, kMonitor, "FORWARD", Triangles(1, true));
  AddFace(r, kMonitor, "FFORWARD", Triangles(2, true));
  AddFace(r, kMonitor, "SMLABT", Glyph("i", kNavy));
  AddFace(r, kMonitor, "SMLHELP", Glyph("?", kNavy));
  AddFace(r, kMonitor, "SMLCURRENT", SmallBars());
  AddFace(r, kMonitor, "SMLHIST", SmallGraph());
  AddFace(r, kMonitor, "SMLOPT", SmallTickBox());
  AddFace(r, kMonitor, "SMLQUIT", Cross());
  AddFace(r, kMonitor, "SMLBUT", Nothing());
  AddFace(r, kMonitor, "TOOLBUT", Nothing());
}

}  // namespace artgen
