// What the kit's drawing costs per call: the hint line and a number are redrawn on every
// paint of both programs' main windows.
#include <benchmark/benchmark.h>

#include "kit/bitmap_text.h"
#include "kit/frames.h"
#include "kit/kit_state.h"
#include "kit/led_drawing.h"
#include "kit/test_canvas.h"

namespace {

// A made-up two-colour sheet stands in for the real glyphs: along row 0 the indices run 0, 1, 1,
// 0, 1, 1. Each call makes a new bitmap, which the benchmark deletes after its loop.
HBITMAP CharSet() {
  return kit_test::MakeBitmap(780, 16, {0x000000, 0xFFFFFF},
                              [](int32_t x, int32_t y) -> uint8_t { return ((x + y) % 3) ? 1 : 0; });
}

void BM_DrawBitmapTextHintLine(benchmark::State& state) {
  kit_test::Canvas c(320, 260, 0x00C0C0C0);
  charSetBitmap = CharSet();
  redCharSetBitmap = CharSet();
  const BOOL red = static_cast<BOOL>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        DrawBitmapText("Overall Windows Performance Index", 10, 225, c.dc(), c.memDC(), TRUE, red));
  }
  // The string has 33 characters, so the reported rate is characters per second, not calls.
  state.SetItemsProcessed(state.iterations() * 33);
  DeleteObject(charSetBitmap);
  DeleteObject(redCharSetBitmap);
}
BENCHMARK(BM_DrawBitmapTextHintLine)->Arg(0)->Arg(1);

void BM_DrawNumberGrouped(benchmark::State& state) {
  kit_test::Canvas c(320, 260, 0x00C0C0C0);
  charSetBitmap = CharSet();
  int32_t v = 1234567;
  // Counting up from 1234567 gives each call a different number to format.
  for (auto _ : state) DrawNumber(v++, 200, 40, c.dc(), c.memDC(), TRUE, " K");
  DeleteObject(charSetBitmap);
}
BENCHMARK(BM_DrawNumberGrouped);

void BM_DrawSunkenPanelAndRaisedFrame(benchmark::State& state) {
  kit_test::Canvas c(320, 260, 0x00C0C0C0);
  for (auto _ : state) {
    DrawRaisedFrame(c.dc(), 0, 28, 296, 240);
    // The five panels have their tops at 37, 75, 113, 151 and 189; one iteration is the frame and
    // all five.
    for (int k = 0; k < 5; ++k) DrawSunkenPanel(c.dc(), 45, static_cast<int16_t>(37 + 38 * k), 187, 23);
  }
}
BENCHMARK(BM_DrawSunkenPanelAndRaisedFrame);

void BM_ComputeLedImages(benchmark::State& state) {
  int32_t v = 0;
  // The changing argument and DoNotOptimize keep the computation from being folded away.
  for (auto _ : state) benchmark::DoNotOptimize(ComputeLedImages(v++, 5));
}
BENCHMARK(BM_ComputeLedImages);

}  // namespace
