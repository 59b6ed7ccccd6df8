// The whole standard video test on this machine: its seven timed loops on the real tick count,
// drawing into a client-sized surface as the window's paint does. One run takes about 14 s;
// the counters are the rates the test stores, the video index and the run's length.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "bench/video/video_operations.h"
#include "platform/pixels/surface.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_layer.h"
#include "platform/kernel/tick_count.h"

namespace {

HBITMAP StripedBitmap(int32_t width, int32_t height, uint32_t a, uint32_t b) {
  const int32_t stride = (width + 3) / 4 * 4;
  std::vector<uint8_t> bits(static_cast<size_t>(stride) * height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) bits[static_cast<size_t>(y) * stride + x] = (x / 6 + y / 4) % 2;
  const uint32_t palette[] = {a, b};
  return gdi::CreateBitmapFromImage(width, height, 8, palette, bits, false);
}

// A client-sized surface with the test's pens, brushes and fixture pictures.
struct VideoScene {
  VideoScene() : surface(358, 258, 0x00C0C0C0), dc(gdi::CreateDCForSurface(surface, {0, 0}, {0, 0, 358, 258})) {
    tools.memoryDC = CreateCompatibleDC(dc);
    tools.largeBitmap = StripedBitmap(350, 250, 0x000080, 0x808080);
    tools.ballBitmap = StripedBitmap(64, 64, 0x000000, 0xFF0000);
    tools.cubeBitmap = StripedBitmap(64, 64, 0x000000, 0x00FF00);
    tools.pyramidBitmap = StripedBitmap(64, 64, 0x000000, 0x0000FF);
    tools.redPen = CreatePen(PS_SOLID, 1, kVideoRed);
    tools.bluePen = CreatePen(PS_SOLID, 1, kVideoBlue);
    tools.greenPen = CreatePen(PS_SOLID, 1, kVideoGreen);
    tools.yellowPen = CreatePen(PS_SOLID, 1, kVideoYellow);
    tools.redBrush = CreateSolidBrush(kVideoRed);
    tools.blueBrush = CreateSolidBrush(kVideoBlue);
    tools.greenBrush = CreateSolidBrush(kVideoGreen);
    tools.yellowBrush = CreateSolidBrush(kVideoYellow);
    formerPen = SelectObject(dc, tools.greenPen);
    formerBrush = SelectObject(dc, tools.redBrush);
    SetBkColor(dc, 0x00C0C0C0);
  }
  ~VideoScene() {
    SelectObject(dc, formerPen);
    SelectObject(dc, formerBrush);
    DeleteDC(tools.memoryDC);
    for (HGDIOBJ o : {tools.largeBitmap, tools.ballBitmap, tools.cubeBitmap, tools.pyramidBitmap}) DeleteObject(o);
    for (HGDIOBJ o : {tools.redPen, tools.bluePen, tools.greenPen, tools.yellowPen}) DeleteObject(o);
    for (HGDIOBJ o : {tools.redBrush, tools.blueBrush, tools.greenBrush, tools.yellowBrush}) DeleteObject(o);
    DeleteDC(dc);
  }
  VideoScene(const VideoScene&) = delete;
  VideoScene& operator=(const VideoScene&) = delete;

  pixels::Surface surface;
  HDC dc;
  VideoTools tools;
  HGDIOBJ formerPen = 0;
  HGDIOBJ formerBrush = 0;
};

void BM_StandardVideoTest(benchmark::State& state) {
  VideoScene scene;
  StatRecord block{};
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    RunVideoOperations(scene.dc, scene.tools, GetTickCount, block);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["blit/s"] = block.blitRate;
  state.counters["ellipse/s"] = block.ellipseRate;
  state.counters["polygon/s"] = block.polygonRate;
  state.counters["rectangle/s"] = block.rectangleRate;
  state.counters["text/s"] = block.textRate;
  state.counters["moveto/s"] = block.moveToRate;
  state.counters["line/s"] = block.lineRate;
  state.counters["videoIndex"] = block.videoIndex;
  state.counters["seconds"] = seconds;
}
BENCHMARK(BM_StandardVideoTest)->Iterations(1)->Repetitions(5)->Unit(benchmark::kSecond)->UseRealTime();


// One iteration of each operation, without the test's cap of 10000 iterations a window:
// "calls/s" is the rate the test would store if its loops were not cut short.
template <void (*Iteration)(HDC, const VideoTools&), int kCallsPerIteration>
void BM_VideoIteration(benchmark::State& state) {
  VideoScene scene;
  for (auto _ : state) Iteration(scene.dc, scene.tools);
  state.counters["calls/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kCallsPerIteration,
                                                 benchmark::Counter::kIsRate);
}
void TextIteration(HDC dc, const VideoTools&) {
  static const uint16_t w = LOWORD(GetTextExtent(dc, kVideoTestText, kVideoTestTextLength));
  DrawTextIteration(dc, w);
}
void MoveToOnly(HDC dc, const VideoTools&) { MoveToIteration(dc); }
BENCHMARK(BM_VideoIteration<DrawBitmapIteration, 4>)->Name("BM_VideoBitmaps");
BENCHMARK(BM_VideoIteration<DrawEllipseIteration, 4>)->Name("BM_VideoEllipses");
BENCHMARK(BM_VideoIteration<DrawPolygonIteration, 4>)->Name("BM_VideoPolygons");
BENCHMARK(BM_VideoIteration<DrawRectangleIteration, 10>)->Name("BM_VideoRectangles");
BENCHMARK(BM_VideoIteration<TextIteration, 15>)->Name("BM_VideoText");
BENCHMARK(BM_VideoIteration<MoveToOnly, 1000>)->Name("BM_VideoMoveTo");
BENCHMARK(BM_VideoIteration<DrawLineIteration, 60>)->Name("BM_VideoLines");

}  // namespace
