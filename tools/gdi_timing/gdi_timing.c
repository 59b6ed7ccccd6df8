/* Times the detailed video test's iteration bodies with the host's GDI, drawing into a
   358 x 258 32-bit DIB section as the test's window would be drawn, and prints one line a body:
   its name and its calls per second. Built with mingw-w64 and run under wine by compare.sh,
   beside the same bodies on our own GDI. Each body starts the test's generator afresh, so both
   sides draw the same figures. */
#include <windows.h>
#include <stdio.h>

#include "../gdi_oracle/dib_section.h"

#define CLIENT_W 358
#define CLIENT_H 258

static HDC dc, mem;
static HBITMAP large, sprites[3];
static HPEN redPen, bluePen, greenPen, yellowPen, greyPen;
static HBRUSH redBrush, blueBrush, greenBrush, yellowBrush;
static HWND window;
static RECT hintRect = {9, 225, 295, 241};
static const char title[] = "Kestrune 3.20";
static int titleWidth;
static unsigned int state = 1;

/* A linear congruential generator; the unsigned product wraps at 32 bits by definition. The result
   comes from bits 16 to 30, because the low bits of such a generator repeat quickly. From state 1
   the first result is 346. */
static int Rand15(void) {
  state = state * 22695477u + 1u;
  return (int)((state >> 16) & 0x7FFF);
}
/* Maps a draw to offset .. offset + range - 1. With the first draw of 346, Scaled(286, 4) is 346 *
   286 / 32768 + 4 = 7. The ranges used here keep the product well inside an int. */
static int Scaled(int range, int offset) { return Rand15() * range / 32768 + offset; }
static int R(int n) { return Scaled(n, 4); }
static void Use(HPEN pen, HBRUSH brush) {
  SelectObject(dc, pen);
  SelectObject(dc, brush);
}

/* Colours blocks of 6 x 4 pixels by the parity of their column plus row: (8, 0) gives 1 + 0, odd,
   so b; (8, 5) gives 1 + 1, even, so a. */
static HBITMAP Striped(int w, int h, DWORD a, DWORD b) {
  DWORD *bits;
  int x, y;
  HBITMAP bm = NewDibSection(w, h, &bits);
  for (y = 0; y < h; y++)
    for (x = 0; x < w; x++) bits[y * w + x] = ((x / 6 + y / 4) % 2) ? b : a;
  return bm;
}

static const POINT lineStarts[10] = {{4, 4},   {4, 253},   {353, 4},   {353, 253}, {179, 4},
                                     {4, 129}, {353, 129}, {179, 253}, {179, 129}, {204, 204}};

static void BitBltBody(void) {
  int i;
  SelectObject(mem, large);
  BitBlt(dc, 4, 4, 350, 250, mem, 0, 0, SRCCOPY);
  for (i = 0; i < 3; i++) {
    int x, y;
    SelectObject(mem, sprites[i]);
    /* Here and in the other bodies each random coordinate has its own statement. C does not fix
       the order in which arguments are evaluated, so calls to R inside the argument list could
       swap x and y between compilers. The range of 286 plus the sprite's 64 is 350, which keeps
       the sprite inside the large picture. SRCPAINT ORs the colours, so the black blocks of a
       sprite leave the picture as it was. */
    x = R(286);
    y = R(186);
    BitBlt(dc, x, y, 64, 64, mem, 0, 0, SRCPAINT);
  }
}

static void MoveToBody(void) {
  int pass, k;
  for (pass = 0; pass < 50; pass++)
    for (k = 10; k <= 200; k += 10) MoveToEx(dc, k, k, NULL);
}

/* Draws from ten fixed points to one common end. LineTo moves the current position to its end
   point, so each line needs its own MoveToEx. */
static void TenLines(int x, int y) {
  int i;
  for (i = 0; i < 10; i++) {
    MoveToEx(dc, lineStarts[i].x, lineStarts[i].y, NULL);
    LineTo(dc, x, y);
  }
}

static void LineToBody(void) {
  int pass;
  for (pass = 0; pass < 3; pass++) {
    int x, y;
    SelectObject(dc, redPen);
    x = R(350);
    y = R(250);
    TenLines(x, y);
    x = R(350);
    y = R(250);
    SelectObject(dc, greenPen);
    TenLines(x, y);
  }
}

static void SelectObjectBody(void) {
  int pass, rep;
  for (pass = 0; pass < 50; pass++)
    for (rep = 0; rep < 4; rep++) {
      SelectObject(dc, greenPen);
      SelectObject(dc, greenBrush);
      SelectObject(dc, redPen);
      SelectObject(dc, redBrush);
      SelectObject(dc, bluePen);
    }
}

typedef BOOL(WINAPI *ArcCall)(HDC, int, int, int, int, int, int, int, int);

/* Picks one corner at random, then two coin flips decide on which side of it the opposite corner
   lies. The offsets leave room either way: the small shape's left is 79 to 278, so 75 pixels more
   or less stays within 4 to 353. The four draws must keep their order, or the figures change. */
static void Box(int shapeB, int *l, int *t, int *r, int *b) {
  int d = shapeB ? 100 : 75;
  *l = shapeB ? Scaled(150, 104) : Scaled(200, 79);
  *t = shapeB ? Scaled(50, 104) : Scaled(100, 79);
  *r = Scaled(2, 0) == 0 ? *l + d : *l - d;
  *b = Scaled(2, 0) == 0 ? *t + d : *t - d;
}

/* figures: pairs of (second colour, shape B) */
static void ArcFigures(ArcCall call, const int *figures, int count, HPEN penA, HBRUSH brushA, HPEN penB,
                       HBRUSH brushB) {
  int i;
  for (i = 0; i < count; i++) {
    int l, t, r, b;
    if (figures[2 * i]) Use(penB, brushB);
    else Use(penA, brushA);
    Box(figures[2 * i + 1], &l, &t, &r, &b);
    /* The box's two corners serve again as the ends of the radials. The line between them passes
       through the centre, so each figure is half an ellipse, and the order of the corners decides
       which half. */
    call(dc, l, t, r, b, l, t, r, b);
  }
}

static const int fourFigures[8] = {0, 0, 1, 1, 0, 1, 1, 0};
static const int eightArcs[16] = {0, 0, 1, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0};

static void PieBody(void) { ArcFigures(Pie, fourFigures, 4, bluePen, blueBrush, yellowPen, yellowBrush); }
static void ArcBody(void) {
  ArcFigures((ArcCall)Arc, eightArcs, 8, bluePen, blueBrush, yellowPen, yellowBrush);
}
static void ChordBody(void) { ArcFigures(Chord, fourFigures, 4, redPen, redBrush, greenPen, greenBrush); }

static void InvalidateRectBody(void) {
  int i;
  for (i = 0; i < 10; i++) InvalidateRect(window, &hintRect, TRUE);
}

/* Draws justified text whose start is cut off: it begins a seventh of its width to the left of the
   clip box. The 15 extra pixels all go to the single space in the title. */
static void OutputA(void) {
  int left = Rand15() * (350 - titleWidth) / 32768 + 4;
  int top = Rand15() * 230 / 32768 + 4;
  RECT clip;
  clip.left = left;
  clip.top = top;
  clip.right = left + 120;
  clip.bottom = top + 16;
  SetTextJustification(dc, 15, 1);
  ExtTextOutA(dc, left - (unsigned short)titleWidth / 7, top, ETO_CLIPPED, &clip, title, 13, NULL);
  /* The justification stays with the DC, so it is cleared here; otherwise OutputB and the TextOut
     body would draw stretched text. */
  SetTextJustification(dc, 0, 0);
}

static void OutputB(void) {
  int left = Rand15() * (350 - titleWidth) / 32768 + 4;
  int top = Rand15() * 234 / 32768 + 4;
  RECT clip;
  clip.left = left;
  clip.top = top;
  clip.right = left + 100;
  clip.bottom = top + 16;
  ExtTextOutA(dc, left, top, ETO_CLIPPED, &clip, title, 13, NULL);
}

/* Five outputs a pass, two of the first kind and three of the second, give the 15 calls listed in
   the table. */
static void ExtTextOutBody(void) {
  int pass;
  for (pass = 0; pass < 3; pass++) {
    OutputA();
    OutputB();
    OutputA();
    OutputB();
    OutputB();
  }
}

static void SetPixelBody(void) {
  static const int cross[13][2] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, -10}, {-10, -10}, {-10, 0},
                                   {0, 5}, {5, 5},  {5, 0},   {0, -5}, {-5, -5}, {-5, 0}};
  int pass, i;
  for (pass = 0; pass < 10; pass++) {
    /* The offsets reach 10 pixels each way, so the centre starts at 14 to keep the pattern at or
       beyond 4. Ten passes of 13 pixels make 130 calls. */
    int x = Scaled(320, 14), y = Scaled(220, 14);
    for (i = 0; i < 13; i++) SetPixel(dc, x + cross[i][0], y + cross[i][1], 0);
  }
}

static void EllipseBody(void) {
  /* Each row holds a colour choice, the ranges for x and y, and the diameter. Range and diameter
     add up to 350 across and 250 down, so a circle of any size stays within the same area. */
  static const int circles[4][4] = {{1, 300, 200, 50}, {0, 275, 175, 75}, {1, 250, 150, 100}, {0, 225, 125, 125}};
  int i;
  for (i = 0; i < 4; i++) {
    int x, y;
    if (circles[i][0]) Use(redPen, redBrush);
    else Use(greenPen, greenBrush);
    x = R(circles[i][1]);
    y = R(circles[i][2]);
    Ellipse(dc, x, y, x + circles[i][3], y + circles[i][3]);
  }
}

static void RectangleBody(void) {
  int pass, blue;
  for (pass = 0; pass < 15; pass++)
    for (blue = 1; blue >= 0; blue--) {
      int l, t, r, b;
      if (blue) Use(bluePen, blueBrush);
      else Use(yellowPen, yellowBrush);
      /* The corners come in no particular order, so right may be less than left; Rectangle accepts
         either order. */
      l = R(350);
      t = R(250);
      r = R(350);
      b = R(250);
      Rectangle(dc, l, t, r, b);
    }
}

/* Each pass draws a quadrilateral and then a triangle, which reuses the first three entries of p.
   The points are random, so the four-sided outline may cross itself. */
static void PolygonBody(void) {
  POINT p[4];
  int pass, i;
  for (pass = 0; pass < 2; pass++) {
    Use(redPen, redBrush);
    for (i = 0; i < 4; i++) {
      p[i].x = R(350);
      p[i].y = R(250);
    }
    Polygon(dc, p, 4);
    Use(greenPen, greenBrush);
    for (i = 0; i < 3; i++) {
      p[i].x = R(350);
      p[i].y = R(250);
    }
    Polygon(dc, p, 3);
  }
}

static void SetTextJustificationBody(void) {
  int pass, pair;
  for (pass = 0; pass < 100; pass++)
    for (pair = 0; pair < 5; pair++) {
      SetTextJustification(dc, 10, 5);
      /* Ending each pair with zeros leaves the DC without justification for the TextOut body,
         which runs next. */
      SetTextJustification(dc, 0, 0);
    }
}

static void TextOutBody(void) {
  int i;
  for (i = 0; i < 15; i++) {
    int x = Scaled(350 - titleWidth, 4);
    int y = Scaled(234, 4);
    TextOutA(dc, x, y, title, 13);
  }
}

static void SetBkModeBody(void) {
  int pass, pair;
  for (pass = 0; pass < 100; pass++)
    for (pair = 0; pair < 5; pair++) {
      SetBkMode(dc, TRANSPARENT);
      SetBkMode(dc, OPAQUE);
    }
}

static void SetTextColorBody(void) {
  int pass, pair;
  for (pass = 0; pass < 40; pass++)
    for (pair = 0; pair < 5; pair++) {
      SetTextColor(dc, RGB(255, 0, 0));
      SetTextColor(dc, RGB(0, 0, 255));
    }
}

static void GetCharWidthBody(void) {
  /* The range 73 to 83 includes both ends, so GetCharWidthA writes 83 - 73 + 1 = 11 widths. */
  INT widths[11];
  int pass, i;
  for (pass = 0; pass < 40; pass++)
    for (i = 0; i < 10; i++) GetCharWidthA(dc, 73, 83, widths);
}

/* The count covers only the call the body is named after: LineTo lists 60, although its body also
   makes 60 MoveToEx calls and selects pens. It must be changed together with the loops in the
   body, since the printed rate is multiplied by it. */
struct Body {
  const char *name;
  void (*run)(void);
  int calls;
};

static const struct Body bodies[] = {
    {"BitBlt", BitBltBody, 4},
    {"MoveTo", MoveToBody, 1000},
    {"LineTo", LineToBody, 60},
    {"SelectObject", SelectObjectBody, 1000},
    {"Pie", PieBody, 4},
    {"InvalidateRect", InvalidateRectBody, 10},
    {"ExtTextOut", ExtTextOutBody, 15},
    {"SetPixel", SetPixelBody, 130},
    {"Ellipse", EllipseBody, 4},
    {"Rectangle", RectangleBody, 30},
    {"Polygon", PolygonBody, 4},
    {"SetTextJustification", SetTextJustificationBody, 1000},
    {"TextOut", TextOutBody, 15},
    {"SetBkMode", SetBkModeBody, 1000},
    {"Arc", ArcBody, 8},
    {"SetTextColor", SetTextColorBody, 400},
    {"Chord", ChordBody, 4},
    {"GetCharWidth", GetCharWidthBody, 400},
};

int main(int argc, char **argv) {
  DWORD *bits;
  HBITMAP target;
  LARGE_INTEGER freq;
  SIZE size;
  double seconds = argc > 1 ? atof(argv[1]) : 0.5;
  size_t b;

  target = NewDibSection(CLIENT_W, CLIENT_H, &bits);
  dc = CreateCompatibleDC(NULL);
  SelectObject(dc, target);
  PatBlt(dc, 0, 0, CLIENT_W, CLIENT_H, WHITENESS);
  mem = CreateCompatibleDC(dc);
  large = Striped(350, 250, RGB(128, 0, 0), RGB(128, 128, 128));
  sprites[0] = Striped(64, 64, 0, RGB(0, 0, 255));
  sprites[1] = Striped(64, 64, 0, RGB(0, 255, 0));
  sprites[2] = Striped(64, 64, 0, RGB(255, 0, 0));
  redPen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  bluePen = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
  greenPen = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
  yellowPen = CreatePen(PS_SOLID, 1, RGB(255, 255, 0));
  greyPen = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
  redBrush = CreateSolidBrush(RGB(255, 0, 0));
  blueBrush = CreateSolidBrush(RGB(0, 0, 255));
  greenBrush = CreateSolidBrush(RGB(0, 255, 0));
  yellowBrush = CreateSolidBrush(RGB(255, 255, 0));
  SelectObject(dc, redBrush);
  SelectObject(dc, greyPen);
  SetBkColor(dc, RGB(192, 192, 192));
  /* The font is selected before the title is measured, because titleWidth sets the range of the
     random text positions. Measuring in another font would move the text. */
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  GetTextExtentPoint32A(dc, title, 13, &size);
  titleWidth = size.cx;
  /* A window of its own, never shown, whose update region the InvalidateRect body grows. */
  window = CreateWindowA("STATIC", "Kestrune", WS_OVERLAPPED, 0, 0, 306, 269, NULL, NULL, NULL, NULL);

  QueryPerformanceFrequency(&freq);
  for (b = 0; b < sizeof bodies / sizeof bodies[0]; b++) {
    LARGE_INTEGER start, now;
    long long iterations = 0;
    double elapsed;
    state = 1;
    bodies[b].run(); /* warm up */
    /* The warm-up run has advanced the generator, so it is set back for the timed run to begin
       with the same figures. Later iterations carry on from there, and each draws new ones. */
    state = 1;
    QueryPerformanceCounter(&start);
    do {
      bodies[b].run();
      ++iterations;
      QueryPerformanceCounter(&now);
      elapsed = (double)(now.QuadPart - start.QuadPart) / (double)freq.QuadPart;
    } while (elapsed < seconds);
    /* Pushes out whatever is still batched, so that it is not charged to the next body's time. */
    GdiFlush();
    /* Iterations times calls over seconds: 1000 rounds of the LineTo body in 0.5 s print 120000. */
    printf("%s %.0f\n", bodies[b].name, (double)iterations * bodies[b].calls / elapsed);
    fflush(stdout);
  }
  return 0;
}
