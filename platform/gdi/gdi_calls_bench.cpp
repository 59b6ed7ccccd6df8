// The eighteen calls the detailed video test times, one benchmark each, with the test's
// argument patterns. Each iteration is one iteration of the test's loop; the "calls/s"
// counter is the rate the test would store (InvalidateRect belongs to USER and is not here).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <span>

#include "platform/gdi/bench_scene.h"
#include "platform/gdi/surface_ops.h"

namespace gdi::bench {
namespace {

// Turns the hand-counted calls of one iteration into a rate: iterations times that count, which
// kIsRate divides by the measured time. Benchmarks call it after their loop, when the iteration
// count is final. The count is not checked against the loop body, so a changed pass count or table
// needs a changed argument.
void Rate(benchmark::State& state, int callsPerIteration) {
  state.counters["calls/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * callsPerIteration, benchmark::Counter::kIsRate);
}

// Thirteen characters without the terminator, with a single space. The text calls pass 13 as a
// literal, so a title of another length must change them too.
const char kTitle[] = "Kestrune 3.20";

void BM_BitBlt(benchmark::State& state) {
  Scene s;
  for (auto _ : state) {
    // The sprite loop leaves its last sprite in the memory DC, so the large bitmap has to go back
    // in before each big copy. These selections are timed but not counted as calls.
    SelectObject(s.mem, s.large);
    BitBlt(s.dc, 4, 4, 350, 250, s.mem, 0, 0, SRCCOPY);
    for (HBITMAP sprite : s.sprites) {
      SelectObject(s.mem, sprite);
      // 286 and 186 are 350 - 64 and 250 - 64, the big copy's size less the sprite's. x is drawn
      // before y; swapping them would change the sequence of positions.
      const int16_t x = s.rand.R(286), y = s.rand.R(186);
      BitBlt(s.dc, x, y, 64, 64, s.mem, 0, 0, SRCPAINT);
    }
  }
  Rate(state, 4);
}
BENCHMARK(BM_BitBlt);

void BM_BitBltSrcCopy350x250(benchmark::State& state) {
  Scene s;
  SelectObject(s.mem, s.large);
  for (auto _ : state) BitBlt(s.dc, 4, 4, 350, 250, s.mem, 0, 0, SRCCOPY);
  Rate(state, 1);
  // Four bytes a pixel: 350,000 bytes an iteration.
  state.SetBytesProcessed(state.iterations() * 350 * 250 * 4);
}
BENCHMARK(BM_BitBltSrcCopy350x250);

void BM_BitBltSrcPaint64x64(benchmark::State& state) {
  Scene s;
  SelectObject(s.mem, s.sprites[0]);
  for (auto _ : state) {
    const int16_t x = s.rand.R(286), y = s.rand.R(186);
    BitBlt(s.dc, x, y, 64, 64, s.mem, 0, 0, SRCPAINT);
  }
  Rate(state, 1);
}
BENCHMARK(BM_BitBltSrcPaint64x64);

void BM_MoveTo(benchmark::State& state) {
  Scene s;
  for (auto _ : state)
    for (int pass = 0; pass < 50; ++pass)
      for (int16_t k = 10; k <= 200; k += 10) benchmark::DoNotOptimize(MoveTo(s.dc, k, k));
  // 50 passes over the 20 positions 10, 20 .. 200.
  Rate(state, 1000);
}
BENCHMARK(BM_MoveTo);

void BM_LineTo(benchmark::State& state) {
  Scene s;
  static const POINT fixed[10] = {{4, 4},   {4, 253},   {353, 4},   {353, 253}, {179, 4},
                                  {4, 129}, {353, 129}, {179, 253}, {179, 129}, {204, 204}};
  for (auto _ : state) {
    for (int pass = 0; pass < 3; ++pass) {
      SelectObject(s.dc, s.redPen);
      int16_t x = s.rand.R(350), y = s.rand.R(250);
      for (const POINT& p : fixed) {
        // LineTo moves the current position to its end point, so each line needs its own MoveTo to
        // start from the fixed point. Only the lines count toward the rate: 3 passes, 2 pens, 10
        // lines make 60.
        MoveTo(s.dc, p.x, p.y);
        LineTo(s.dc, x, y);
      }
      x = s.rand.R(350), y = s.rand.R(250);
      SelectObject(s.dc, s.greenPen);
      for (const POINT& p : fixed) {
        MoveTo(s.dc, p.x, p.y);
        LineTo(s.dc, x, y);
      }
    }
  }
  Rate(state, 60);
}
BENCHMARK(BM_LineTo);

void BM_SelectObject(benchmark::State& state) {
  Scene s;
  for (auto _ : state)
    for (int pass = 0; pass < 50; ++pass)
      for (int rep = 0; rep < 4; ++rep) {
        // The order makes each call replace a different object: pens go green, red, blue and
        // brushes green, red, so no call selects what the DC already holds. Five calls, 4 repeats
        // and 50 passes make 1000.
        SelectObject(s.dc, s.greenPen);
        SelectObject(s.dc, s.greenBrush);
        SelectObject(s.dc, s.redPen);
        SelectObject(s.dc, s.redBrush);
        benchmark::DoNotOptimize(SelectObject(s.dc, s.bluePen));
      }
  Rate(state, 1000);
}
BENCHMARK(BM_SelectObject);

// Box shapes A (75 pixels) and B (100 pixels) of the pie, arc and chord loops.
struct Box {
  int16_t l, t, r, b;
};
// The corner comes first because the opposite one is derived from it. The offsets are the size
// plus a margin of 4: for draws of 0..32767, shape A has l in 79..278, so 75 pixels to either side
// stay within 4..353. A draw of 16384 puts either shape's corner at (179, 129).
Box Shape(Rand15& r, bool shapeB) {
  const int16_t d = shapeB ? 100 : 75;
  Box b;
  b.l = static_cast<int16_t>(shapeB ? r.next() * 150 / 32768 + 104 : r.next() * 200 / 32768 + 79);
  b.t = static_cast<int16_t>(shapeB ? r.next() * 50 / 32768 + 104 : r.next() * 100 / 32768 + 79);
  b.r = r.PlusMinus(b.l, d);
  b.b = r.PlusMinus(b.t, d);
  return b;
}

using Figure = BOOL (*)(HDC, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t);
// The box's two corners serve again as the start and end points, so both radials lie on its
// diagonal and the figure is cut through the centre.
void Draw(Figure f, HDC dc, const Box& b) { f(dc, b.l, b.t, b.r, b.b, b.l, b.t, b.r, b.b); }

// A figure of those loops: in the second pen and brush or the first, of shape B or A.
struct ArcFigure {
  bool second, shapeB;
};
// Each pairing of colours and shape once.
constexpr ArcFigure kFourFigures[] = {{false, false}, {true, true}, {false, true}, {true, false}};
// The same four pairings, then the two mixed ones twice more.
constexpr ArcFigure kEightArcs[] = {{false, false}, {true, true},  {false, true}, {true, false},
                                    {false, true},  {true, false}, {false, true}, {true, false}};

// The pie and arc loops draw in blue and yellow, the chord loop in red and green.
void ArcFigures(benchmark::State& state, Figure f, std::span<const ArcFigure> figures, bool redAndGreen) {
  Scene s;
  const HPEN penA = redAndGreen ? s.redPen : s.bluePen, penB = redAndGreen ? s.greenPen : s.yellowPen;
  const HBRUSH brushA = redAndGreen ? s.redBrush : s.blueBrush, brushB = redAndGreen ? s.greenBrush : s.yellowBrush;
  for (auto _ : state)
    for (const ArcFigure& g : figures) {
      // The colours are set before the box is drawn from the generator; selection and random
      // numbers are part of the measured time, though only the figures are counted.
      if (g.second) s.Use(penB, brushB);
      else s.Use(penA, brushA);
      Draw(f, s.dc, Shape(s.rand, g.shapeB));
    }
  Rate(state, static_cast<int>(figures.size()));
}

void BM_Pie(benchmark::State& state) { ArcFigures(state, Pie, kFourFigures, false); }
BENCHMARK(BM_Pie);

// One output of kind A (justified, wider clip) or B of the text loop.
void TextOutput(Scene& s, bool kindA, int16_t w) {
  // The range shrinks by the text width, so unjustified text ends by x = 353. A width of 350 or
  // more would leave no range.
  const int16_t left = static_cast<int16_t>(s.rand.next() * (350 - w) / 32768 + 4);
  const int16_t top = static_cast<int16_t>(s.rand.next() * (kindA ? 230 : 234) / 32768 + 4);
  const RECT clip{left, top, static_cast<int16_t>(left + (kindA ? 120 : 100)), static_cast<int16_t>(top + 16)};
  if (kindA) {
    // The title's one space takes all 15 extra pixels. Justification is DC state, so it is reset
    // after the output or it would widen the kind B texts as well.
    SetTextJustification(s.dc, 15, 1);
    // Starts a seventh of the text width left of the clip rectangle, so ETO_CLIPPED has something
    // to cut: a width of 91 starts 13 pixels outside.
    ExtTextOut(s.dc, static_cast<int16_t>(left - static_cast<uint16_t>(w) / 7), top, ETO_CLIPPED, &clip, kTitle, 13,
               nullptr);
    SetTextJustification(s.dc, 0, 0);
  } else {
    ExtTextOut(s.dc, left, top, ETO_CLIPPED, &clip, kTitle, 13, nullptr);
  }
}

void BM_ExtTextOut(benchmark::State& state) {
  Scene s;
  const int16_t w = static_cast<int16_t>(LOWORD(GetTextExtent(s.dc, kTitle, 13)));
  for (auto _ : state)
    for (int pass = 0; pass < 3; ++pass)
      for (bool kindA : {true, false, true, false, false}) TextOutput(s, kindA, w);
  // Three passes of two kind A and three kind B outputs; the justification calls are left out.
  Rate(state, 15);
}
BENCHMARK(BM_ExtTextOut);

void BM_SetPixel(benchmark::State& state) {
  Scene s;
  for (auto _ : state)
    for (int pass = 0; pass < 10; ++pass) {
      // Bases of 14..333 by 14..233 leave room for the offsets of up to 10 either way, so the
      // pixels stay within 4..343 by 4..243.
      const int16_t x = static_cast<int16_t>(s.rand.next() * 320 / 32768 + 14);
      const int16_t y = static_cast<int16_t>(s.rand.next() * 220 / 32768 + 14);
      static const int8_t d[13][2] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, -10}, {-10, -10}, {-10, 0},
                                      {0, 5}, {5, 5},  {5, 0},   {0, -5}, {-5, -5}, {-5, 0}};
      for (const auto& o : d) SetPixel(s.dc, static_cast<int16_t>(x + o[0]), static_cast<int16_t>(y + o[1]), 0);
    }
  Rate(state, 130);
}
BENCHMARK(BM_SetPixel);

void BM_Ellipse(benchmark::State& state) {
  Scene s;
  struct Row {
    int16_t xr, yr, size;
    bool red;
  };
  // Range plus size is 350 across and 250 down in each row, as in 300 + 50 and 200 + 50.
  static const Row rows[4] = {
      {300, 200, 50, true}, {275, 175, 75, false}, {250, 150, 100, true}, {225, 125, 125, false}};
  for (auto _ : state)
    for (const Row& r : rows) {
      if (r.red) s.Use(s.redPen, s.redBrush);
      else s.Use(s.greenPen, s.greenBrush);
      const int16_t x = s.rand.R(r.xr), y = s.rand.R(r.yr);
      Ellipse(s.dc, x, y, static_cast<int16_t>(x + r.size), static_cast<int16_t>(y + r.size));
    }
  Rate(state, 4);
}
BENCHMARK(BM_Ellipse);

void BM_Rectangle(benchmark::State& state) {
  Scene s;
  for (auto _ : state)
    for (int pass = 0; pass < 15; ++pass) {
      for (bool blue : {true, false}) {
        if (blue) s.Use(s.bluePen, s.blueBrush);
        else s.Use(s.yellowPen, s.yellowBrush);
        // The corners are passed on unsorted, so Rectangle gets a left beyond its right, or a top
        // below its bottom, whenever the draws fall that way.
        const int16_t l = s.rand.R(350), t = s.rand.R(250), r = s.rand.R(350), b = s.rand.R(250);
        Rectangle(s.dc, l, t, r, b);
      }
    }
  Rate(state, 30);
}
BENCHMARK(BM_Rectangle);

void BM_Polygon(benchmark::State& state) {
  Scene s;
  for (auto _ : state)
    for (int pass = 0; pass < 2; ++pass) {
      POINT pts[4];
      s.Use(s.redPen, s.redBrush);
      for (POINT& p : pts) p.x = s.rand.R(350), p.y = s.rand.R(250);
      Polygon(s.dc, pts, 4);
      s.Use(s.greenPen, s.greenBrush);
      // Only the three points the triangle uses are redrawn; pts[3] keeps the quadrilateral's
      // value and the count of 3 leaves it out.
      for (int i = 0; i < 3; ++i) pts[i].x = s.rand.R(350), pts[i].y = s.rand.R(250);
      Polygon(s.dc, pts, 3);
    }
  Rate(state, 4);
}
BENCHMARK(BM_Polygon);

// The attribute loops: `passes` times five pairs of calls, the second of each pair kept.
template <typename Pair>
void AttributePairs(benchmark::State& state, int passes, Pair pair) {
  Scene s;
  for (auto _ : state)
    for (int pass = 0; pass < passes; ++pass)
      for (int k = 0; k < 5; ++k) pair(s.dc);
  // Five pairs of two calls a pass, so `pair` must make exactly two: 100 passes give 1000 calls,
  // 40 give 400.
  Rate(state, passes * 10);
}

void BM_SetTextJustification(benchmark::State& state) {
  AttributePairs(state, 100, [](HDC dc) {
    // The two calls set different values, so each one changes the state the other left, and the DC
    // ends without justification.
    SetTextJustification(dc, 10, 5);
    benchmark::DoNotOptimize(SetTextJustification(dc, 0, 0));
  });
}
BENCHMARK(BM_SetTextJustification);

void BM_TextOut(benchmark::State& state) {
  Scene s;
  const int16_t w = static_cast<int16_t>(LOWORD(GetTextExtent(s.dc, kTitle, 13)));
  for (auto _ : state)
    for (int k = 0; k < 15; ++k) {
      const int16_t x = static_cast<int16_t>(s.rand.next() * (350 - w) / 32768 + 4);
      // 234 is 250 less the 16 rows that the clip rectangles of the other text loop allow a line.
      const int16_t y = static_cast<int16_t>(s.rand.next() * 234 / 32768 + 4);
      TextOut(s.dc, x, y, kTitle, 13);
    }
  Rate(state, 15);
}
BENCHMARK(BM_TextOut);

void BM_SetBkMode(benchmark::State& state) {
  AttributePairs(state, 100, [](HDC dc) {
    SetBkMode(dc, TRANSPARENT);
    benchmark::DoNotOptimize(SetBkMode(dc, OPAQUE));
  });
}
BENCHMARK(BM_SetBkMode);

void BM_Arc(benchmark::State& state) { ArcFigures(state, Arc, kEightArcs, false); }
BENCHMARK(BM_Arc);

void BM_SetTextColor(benchmark::State& state) {
  AttributePairs(state, 40, [](HDC dc) {
    SetTextColor(dc, kRed);
    benchmark::DoNotOptimize(SetTextColor(dc, kBlue));
  });
}
BENCHMARK(BM_SetTextColor);

void BM_Chord(benchmark::State& state) { ArcFigures(state, Chord, kFourFigures, true); }
BENCHMARK(BM_Chord);

void BM_GetCharWidth(benchmark::State& state) {
  Scene s;
  // GetCharWidth includes both ends of its range: 73..83 is 'I' to 'S', eleven widths. A wider
  // range needs a larger array.
  int16_t widths[11];
  for (auto _ : state)
    for (int pass = 0; pass < 40; ++pass)
      for (int k = 0; k < 10; ++k) {
        GetCharWidth(s.dc, 73, 83, widths);
        benchmark::DoNotOptimize(widths);
      }
  Rate(state, 400);
}
BENCHMARK(BM_GetCharWidth);

}  // namespace
}  // namespace gdi::bench

namespace gdi::bench {
namespace {

// The line primitive alone, by slope: a 300-pixel line on a screen-sized surface, so the
// cost a pixel shows apart from the call's.
void BM_FillLine(benchmark::State& state) {
  pixels::Surface s(640, 480, 0);
  // The arguments are distances from the start at (10, 10), so 300 and 100 end at (310, 110). The
  // clip rectangle is the whole surface and none of the lines reaches its edge.
  const Point to{static_cast<int32_t>(10 + state.range(0)), static_cast<int32_t>(10 + state.range(1))};
  for (auto _ : state) {
    FillLine(s, {10, 10}, to, false, {0, 0, 640, 480}, SolidMasks{0, 0xFF0000});
    // Makes the compiler treat the written pixels as observed, so the drawing can't be dropped.
    benchmark::ClobberMemory();
  }
  // A line advances one pixel a step along its longer axis, so the larger distance is its pixel
  // count: 300 for both (300, 100) and (100, 300).
  state.counters["pixels/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * std::max(state.range(0), state.range(1)), benchmark::Counter::kIsRate);
}
// Horizontal, shallow, almost diagonal, steep and vertical, all 300 pixels long so that only the
// slope differs.
BENCHMARK(BM_FillLine)->Args({300, 0})->Args({300, 100})->Args({300, 299})->Args({100, 300})->Args({0, 300});

}  // namespace
}  // namespace gdi::bench
