// The reference for our fills and copies: the same solid rectangle fills and image copies
// done by pixman, and memcpy of the same bytes. pixman is opened at run time, so that no
// build of the layer links it; without it those benchmarks report an error and are skipped.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstring>
#include <vector>

#include "platform/gdi/bench_scene.h"

namespace gdi::bench {
namespace {

// pixman's solid fill and copy, as its documentation gives them (strides in 32-bit words).
using PixmanFill = int (*)(uint32_t* bits, int stride, int bpp, int x, int y, int width, int height, uint32_t value);
using PixmanBlt = int (*)(uint32_t* src, uint32_t* dst, int srcStride, int dstStride, int srcBpp, int dstBpp, int srcX,
                          int srcY, int dstX, int dstY, int width, int height);

struct Pixman {
  PixmanFill fill = nullptr;
  PixmanBlt blt = nullptr;
};

const Pixman* OpenPixman() {
  static const Pixman lib = [] {
    Pixman p;
    if (void* h = dlopen("libpixman-1.so.0", RTLD_NOW | RTLD_LOCAL)) {
      p.fill = reinterpret_cast<PixmanFill>(dlsym(h, "pixman_fill"));
      p.blt = reinterpret_cast<PixmanBlt>(dlsym(h, "pixman_blt"));
    }
    return p;
  }();
  return lib.fill && lib.blt ? &lib : nullptr;
}

// pixman, or null with the benchmark marked as skipped.
const Pixman* PixmanFor(benchmark::State& state) {
  const Pixman* px = OpenPixman();
  if (!px) state.SkipWithError("libpixman-1.so.0 not found");
  return px;
}

// The rectangles of the Rectangle loop (30 per iteration), normalised, in window coordinates.
std::vector<RECT> TestRectangles() {
  Rand15 r;
  std::vector<RECT> rects;
  for (int i = 0; i < 30; ++i) {
    const int16_t a = r.R(350), b = r.R(250), c = r.R(350), d = r.R(250);
    rects.push_back({std::min(a, c), std::min(b, d), std::max(a, c), std::max(b, d)});
  }
  return rects;
}

int64_t PixelsOf(const std::vector<RECT>& rects) {
  int64_t pixels = 0;
  for (const RECT& r : rects) pixels += int64_t{r.right - r.left} * (r.bottom - r.top);
  return pixels;
}

constexpr int32_t kOriginX = 141, kOriginY = 91;  // the window's client origin in the scene

// The whole drawing area as one rectangle.
const std::vector<RECT> kWholeArea = {{4, 4, 354, 254}};

// Our fills of `rects` with `brush`: blue, or a colour the display cannot show, so that the
// brush is dithered, each row a pattern row.
void OurFills(benchmark::State& state, const std::vector<RECT>& rects, bool dithered) {
  Scene s;
  const HBRUSH brush = dithered ? CreateSolidBrush(RGB(255, 127, 127)) : s.blueBrush;
  for (auto _ : state)
    for (const RECT& r : rects) FillRect(s.dc, &r, brush);
  if (dithered) DeleteObject(brush);
  state.SetBytesProcessed(state.iterations() * PixelsOf(rects) * 4);
}

void PixmanFills(benchmark::State& state, const std::vector<RECT>& rects) {
  const Pixman* px = PixmanFor(state);
  if (!px) return;
  Scene s;
  auto* bits = reinterpret_cast<uint32_t*>(s.screen.pixels.data());
  for (auto _ : state)
    for (const RECT& r : rects)
      px->fill(bits, s.screen.width, 32, kOriginX + r.left, kOriginY + r.top, r.right - r.left, r.bottom - r.top,
               0x0000FF);
  benchmark::DoNotOptimize(bits);
  state.SetBytesProcessed(state.iterations() * PixelsOf(rects) * 4);
}

void BM_FillRects_Ours(benchmark::State& state) { OurFills(state, TestRectangles(), false); }
BENCHMARK(BM_FillRects_Ours);

void BM_FillRects_Pixman(benchmark::State& state) { PixmanFills(state, TestRectangles()); }
BENCHMARK(BM_FillRects_Pixman);

void BM_Fill350x250_Ours(benchmark::State& state) { OurFills(state, kWholeArea, false); }
BENCHMARK(BM_Fill350x250_Ours);

void BM_Fill350x250_Dithered(benchmark::State& state) { OurFills(state, kWholeArea, true); }
BENCHMARK(BM_Fill350x250_Dithered);

void BM_FillRects_Dithered(benchmark::State& state) { OurFills(state, TestRectangles(), true); }
BENCHMARK(BM_FillRects_Dithered);

void BM_Fill350x250_Pixman(benchmark::State& state) { PixmanFills(state, kWholeArea); }
BENCHMARK(BM_Fill350x250_Pixman);

template <int W, int H>
void BM_Copy_Ours(benchmark::State& state) {
  Scene s;
  const HBITMAP picture = W == 350 ? s.large : s.sprites[0];
  SelectObject(s.mem, picture);
  for (auto _ : state) BitBlt(s.dc, 4, 4, W, H, s.mem, 0, 0, SRCCOPY);
  state.SetBytesProcessed(state.iterations() * W * H * 4);
}
BENCHMARK(BM_Copy_Ours<350, 250>);
BENCHMARK(BM_Copy_Ours<64, 64>);

template <int W, int H>
void BM_Copy_Pixman(benchmark::State& state) {
  const Pixman* px = PixmanFor(state);
  if (!px) return;
  Scene s;
  const pixels::Surface& src = *BitmapPixels(W == 350 ? s.large : s.sprites[0]);
  auto* sbits = const_cast<uint32_t*>(reinterpret_cast<const uint32_t*>(src.pixels.data()));
  auto* dbits = reinterpret_cast<uint32_t*>(s.screen.pixels.data());
  for (auto _ : state) px->blt(sbits, dbits, src.width, s.screen.width, 32, 32, 0, 0, kOriginX + 4, kOriginY + 4, W, H);
  benchmark::DoNotOptimize(dbits);
  state.SetBytesProcessed(state.iterations() * W * H * 4);
}
BENCHMARK(BM_Copy_Pixman<350, 250>);
BENCHMARK(BM_Copy_Pixman<64, 64>);

// The same bytes as one block, and row by row into the screen as the blit writes them.
void BM_Copy350x250_MemcpyBlock(benchmark::State& state) {
  std::vector<uint32_t> src(350 * 250, 0x123456), dst(350 * 250);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size() * sizeof(uint32_t));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 350 * 250 * 4);
}
BENCHMARK(BM_Copy350x250_MemcpyBlock);

void BM_Copy350x250_MemcpyRows(benchmark::State& state) {
  Scene s;
  const pixels::Surface& src = *BitmapPixels(s.large);
  for (auto _ : state) {
    for (int32_t y = 0; y < 250; ++y)
      std::memcpy(s.screen.Row(kOriginY + 4 + y) + kOriginX + 4, src.Row(y), 350 * sizeof(uint32_t));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 350 * 250 * 4);
}
BENCHMARK(BM_Copy350x250_MemcpyRows);

}  // namespace
}  // namespace gdi::bench
