// The whole standard video test on this machine: its seven timed loops on the real tick count,
// drawing into a client-sized surface as the window's paint does. One run takes about 14 s;
// the counters are the rates the test stores, the video index and the run's length.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/video/gdi_operations.h"
#include "bench/video/gdi_scores.h"
#include "bench/video/rand15.h"
#include "bench/video/video_operations.h"
#include "platform/display/headless.h"
#include "platform/framework/framework.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_layer.h"
#include "platform/kernel/private_session.h"
#include "platform/kernel/session.h"
#include "platform/kernel/tick_count.h"
#include "platform/pixels/surface.h"
#include "platform/user/user_layer.h"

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
  state.counters["calls/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kCallsPerIteration, benchmark::Counter::kIsRate);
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

// The whole detailed test on this machine, as the window's first paint runs it: its eighteen
// loops on the real tick count into a client-sized surface, InvalidateRect on a window of a
// private session. The counters are the stored rates, the five GDI indices and the run's
// length.
void BM_DetailedGdiTest(benchmark::State& state) {
  kernel::SessionOptions options;
  options.name = "gdi-test-bench-" + std::to_string(getpid());
  options.arenaBytes = 2u * 1024 * 1024;
  std::string error;
  std::unique_ptr<kernel::Session> session = kernel::Session::Open(options, &error);
  if (!session) {
    state.SkipWithError(error.c_str());
    return;
  }
  kernel::Session::MakeCurrent(session.get());
  user::InstallDisplayForTesting(std::make_unique<display::HeadlessDisplay>(640, 480));
  {
    TWindow main(nullptr, "Kestrune");
    main.Attr.Style = WS_OVERLAPPED | WS_CAPTION;
    main.Attr.W = 306;
    main.Attr.H = 269;
    main.Create();
    VideoScene scene;
    GdiTools tools;
    tools.video = scene.tools;
    tools.darkGreyPen = CreatePen(PS_SOLID, 1, kVideoDarkGrey);
    tools.mainWindow = main.HWindow;
    tools.hintRect = {9, 225, 295, 241};
    StatRecord block{};
    double seconds = 0;
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      RunGdiOperations(scene.dc, tools, GetTickCount, block);
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    StoreGdiIndices(block);
    // clang-format off
    static const char* const kNames[kGdiOperations] = {
        "BitBlt", "SelectObject", "MoveTo", "LineTo", "InvalidateRect", "ExtTextOut", "SetPixel", "Ellipse", "Rectangle",
        "Polygon", "SetTextJustification", "SetBkMode", "SetTextColor", "TextOut", "Arc", "Chord", "Pie", "GetCharWidth"};
    // clang-format on
    for (int16_t slot = 0; slot < kGdiOperations; ++slot) state.counters[kNames[slot]] = block.gdiRates[slot];
    state.counters["WordProcessing"] = block.gdiWordProcessingIndex;
    state.counters["CAD"] = block.gdiCadIndex;
    state.counters["Spreadsheet"] = block.gdiSpreadsheetIndex;
    state.counters["PaintDraw"] = block.gdiPaintDrawIndex;
    state.counters["Overall"] = block.gdiOverallIndex;
    state.counters["seconds"] = seconds;
    DeleteObject(tools.darkGreyPen);
  }
  user::ResetForTesting();
  kernel::Session::MakeCurrent(nullptr);
}
BENCHMARK(BM_DetailedGdiTest)->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond)->UseRealTime();

// The detailed test's eighteen bodies, each one iteration of its loop, as the test draws them:
// the same routines on a client-sized surface, the generator started afresh, so the figures
// are those tools/gdi_timing draws with the host's GDI (compare.sh runs both side by side).
// "calls/s" is the call rate the loop would store without its cap.
template <void (*Body)(HDC, const GdiTools&), int kCalls>
void BM_GdiBody(benchmark::State& state) {
  VideoScene scene;
  GdiTools tools;
  tools.video = scene.tools;
  tools.darkGreyPen = CreatePen(PS_SOLID, 1, kVideoDarkGrey);
  rand15State = 1;
  Body(scene.dc, tools);  // warm up, as the other side does
  rand15State = 1;
  for (auto _ : state) Body(scene.dc, tools);
  state.counters["calls/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kCalls, benchmark::Counter::kIsRate);
  DeleteObject(tools.darkGreyPen);
}

uint16_t TitleWidth(HDC dc) { return LOWORD(GetTextExtent(dc, kVideoTestText, kVideoTestTextLength)); }

void BitBltBody(HDC dc, const GdiTools& t) { DrawBitmapIteration(dc, t.video); }
void MoveToBody(HDC dc, const GdiTools&) { MoveToIteration(dc); }
void LineToBody(HDC dc, const GdiTools& t) { DrawLineIteration(dc, t.video); }
void SelectObjectBody(HDC dc, const GdiTools& t) { SelectObjectIteration(dc, t.video); }
void PieBody(HDC dc, const GdiTools& t) { DrawPieIteration(dc, t.video); }
void ExtTextOutBody(HDC dc, const GdiTools&) {
  static const uint16_t w = TitleWidth(dc);
  DrawTextIteration(dc, w);
}
void SetPixelBody(HDC dc, const GdiTools&) { SetPixelIteration(dc); }
void EllipseBody(HDC dc, const GdiTools& t) { DrawGdiEllipseIteration(dc, t.video); }
void RectangleBody(HDC dc, const GdiTools& t) { DrawGdiRectangleIteration(dc, t.video); }
void PolygonBody(HDC dc, const GdiTools& t) { DrawPolygonIteration(dc, t.video); }
void SetTextJustificationBody(HDC dc, const GdiTools&) { SetTextJustificationIteration(dc); }
void TextOutBody(HDC dc, const GdiTools&) {
  static const uint16_t w = TitleWidth(dc);
  TextOutIteration(dc, w);
}
void SetBkModeBody(HDC dc, const GdiTools&) { SetBkModeIteration(dc); }
void ArcBody(HDC dc, const GdiTools& t) { DrawArcIteration(dc, t.video); }
void SetTextColorBody(HDC dc, const GdiTools&) { SetTextColorIteration(dc); }
void ChordBody(HDC dc, const GdiTools& t) { DrawChordIteration(dc, t.video); }
void GetCharWidthBody(HDC dc, const GdiTools&) { GetCharWidthIteration(dc); }

BENCHMARK(BM_GdiBody<BitBltBody, 4>)->Name("BM_GdiBody/BitBlt");
BENCHMARK(BM_GdiBody<MoveToBody, 1000>)->Name("BM_GdiBody/MoveTo");
BENCHMARK(BM_GdiBody<LineToBody, 60>)->Name("BM_GdiBody/LineTo");
BENCHMARK(BM_GdiBody<SelectObjectBody, 1000>)->Name("BM_GdiBody/SelectObject");
BENCHMARK(BM_GdiBody<PieBody, 4>)->Name("BM_GdiBody/Pie");
BENCHMARK(BM_GdiBody<ExtTextOutBody, 15>)->Name("BM_GdiBody/ExtTextOut");
BENCHMARK(BM_GdiBody<SetPixelBody, 130>)->Name("BM_GdiBody/SetPixel");
BENCHMARK(BM_GdiBody<EllipseBody, 4>)->Name("BM_GdiBody/Ellipse");
BENCHMARK(BM_GdiBody<RectangleBody, 30>)->Name("BM_GdiBody/Rectangle");
BENCHMARK(BM_GdiBody<PolygonBody, 4>)->Name("BM_GdiBody/Polygon");
BENCHMARK(BM_GdiBody<SetTextJustificationBody, 1000>)->Name("BM_GdiBody/SetTextJustification");
BENCHMARK(BM_GdiBody<TextOutBody, 15>)->Name("BM_GdiBody/TextOut");
BENCHMARK(BM_GdiBody<SetBkModeBody, 1000>)->Name("BM_GdiBody/SetBkMode");
BENCHMARK(BM_GdiBody<ArcBody, 8>)->Name("BM_GdiBody/Arc");
BENCHMARK(BM_GdiBody<SetTextColorBody, 400>)->Name("BM_GdiBody/SetTextColor");
BENCHMARK(BM_GdiBody<ChordBody, 4>)->Name("BM_GdiBody/Chord");
BENCHMARK(BM_GdiBody<GetCharWidthBody, 400>)->Name("BM_GdiBody/GetCharWidth");

// InvalidateRect is USER's: ten invalidations of a hint line in a window of a private session
// on the headless screen, never painted, as the test's loop leaves the main window.
void BM_GdiBodyInvalidateRect(benchmark::State& state) {
  kernel::SessionOptions options;
  options.arenaBytes = 2u * 1024 * 1024;
  kernel::testing::PrivateSession session(options);
  if (!session) {
    state.SkipWithError(session.error().c_str());
    return;
  }
  user::InstallDisplayForTesting(std::make_unique<display::HeadlessDisplay>(640, 480));
  {
    TWindow main(nullptr, "Kestrune");
    main.Attr.Style = WS_OVERLAPPED | WS_CAPTION;
    main.Attr.W = 306;
    main.Attr.H = 269;
    main.Create();
    const RECT hintLine = {9, 225, 295, 241};
    for (auto _ : state) InvalidateRectIteration(main.HWindow, hintLine);
    state.counters["calls/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 10, benchmark::Counter::kIsRate);
  }
  user::ResetForTesting();
}
BENCHMARK(BM_GdiBodyInvalidateRect)->Name("BM_GdiBody/InvalidateRect");

}  // namespace
