// The whole standard video test on this machine: its seven timed loops on the real tick count,
// drawing into a client-sized surface as the window's paint does. A period machine's run takes
// about 14 s; where the loops reach their cap, as here, about 1.5 s. The counters are the
// rates the test stores, the video index and the run's length.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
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

// A client-sized surface with the tests' pens, brushes and fixture pictures.
struct VideoScene {
  VideoScene() : surface(358, 258, 0x00C0C0C0), dc(gdi::CreateDCForSurface(surface, {0, 0}, {0, 0, 358, 258})) {
    gdiTools.darkGreyPen = CreatePen(PS_SOLID, 1, kVideoDarkGrey);
    tools.memoryDC = CreateCompatibleDC(dc);
    tools.largeBitmap = StripedBitmap(350, 250, 0x000080, 0x808080);
    tools.ballBitmap = StripedBitmap(64, 64, 0x000000, 0xFF0000);
    tools.cubeBitmap = StripedBitmap(64, 64, 0x000000, 0x00FF00);
    tools.pyramidBitmap = StripedBitmap(64, 64, 0x000000, 0x0000FF);
    CreateColouredBrushes(tools);
    CreateColouredPens(tools);
    formerPen = SelectObject(dc, tools.greenPen);
    formerBrush = SelectObject(dc, tools.redBrush);
    SetBkColor(dc, 0x00C0C0C0);
  }
  ~VideoScene() {
    SelectObject(dc, formerPen);
    SelectObject(dc, formerBrush);
    DeleteDC(tools.memoryDC);
    for (HGDIOBJ o : {tools.largeBitmap, tools.ballBitmap, tools.cubeBitmap, tools.pyramidBitmap}) DeleteObject(o);
    DeleteColouredPensAndBrushes(tools);
    DeleteObject(gdiTools.darkGreyPen);
    DeleteDC(dc);
  }
  // The detailed test's tools on this scene; InvalidateRect marks `mainWindow`'s hint line.
  GdiTools Gdi(HWND mainWindow = 0, RECT hintRect = {}) {
    gdiTools.video = tools;
    gdiTools.mainWindow = mainWindow;
    gdiTools.hintRect = hintRect;
    return gdiTools;
  }
  VideoScene(const VideoScene&) = delete;
  VideoScene& operator=(const VideoScene&) = delete;

  pixels::Surface surface;
  HDC dc;
  VideoTools tools;
  GdiTools gdiTools;
  HGDIOBJ formerPen = 0;
  HGDIOBJ formerBrush = 0;
};

// A private session on the headless screen with a main window the size of the program's,
// whose hint line the InvalidateRect loop marks. `main` is null when the session failed.
struct MainWindowScene {
  MainWindowScene() : session(Options()) {
    if (!session) return;
    user::InstallDisplayForTesting(std::make_unique<display::HeadlessDisplay>(640, 480));
    main = std::make_unique<TWindow>(nullptr, "Kestrune");
    main->Attr.Style = WS_OVERLAPPED | WS_CAPTION;
    main->Attr.W = 306;
    main->Attr.H = 269;
    main->Create();
  }
  ~MainWindowScene() {
    if (!session) return;
    main.reset();
    user::ResetForTesting();
  }
  MainWindowScene(const MainWindowScene&) = delete;
  MainWindowScene& operator=(const MainWindowScene&) = delete;
  static kernel::SessionOptions Options() {
    kernel::SessionOptions options;
    options.arenaBytes = 2u * 1024 * 1024;
    return options;
  }

  static constexpr RECT kHintLine = {9, 225, 295, 241};
  kernel::testing::PrivateSession session;
  std::unique_ptr<TWindow> main;
};

// Runs `test` at every benchmark iteration; the last run's length in seconds.
template <class Test>
double RunsOf(benchmark::State& state, Test&& test) {
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    test();
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  return seconds;
}

void BM_StandardVideoTest(benchmark::State& state) {
  VideoScene scene;
  StatRecord block{};
  const double seconds = RunsOf(state, [&] { RunVideoOperations(scene.dc, scene.tools, GetTickCount, block); });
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

// The whole detailed test on this machine, as the window's first paint runs it: its eighteen
// loops on the real tick count into a client-sized surface, InvalidateRect on a window of a
// private session. The counters are the stored rates, the five GDI indices and the run's
// length.
void BM_DetailedGdiTest(benchmark::State& state) {
  MainWindowScene windows;
  if (!windows.main) {
    state.SkipWithError(windows.session.error().c_str());
    return;
  }
  VideoScene scene;
  const GdiTools tools = scene.Gdi(windows.main->HWindow, MainWindowScene::kHintLine);
  StatRecord block{};
  const double seconds = RunsOf(state, [&] { RunGdiOperations(scene.dc, tools, GetTickCount, block); });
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
}
BENCHMARK(BM_DetailedGdiTest)->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond)->UseRealTime();

// Each test's bodies, each one iteration of its loop, as the test draws them:
// the same routines on a client-sized surface, the generator started afresh, so the figures
// are those tools/gdi_timing draws with the host's GDI (compare.sh runs both side by side).
// "calls/s" is the call rate the loop would store without its cap.
template <void (*Body)(HDC, const GdiTools&), int kCalls>
void BM_GdiBody(benchmark::State& state) {
  VideoScene scene;
  const GdiTools tools = scene.Gdi();
  rand15State = 1;
  Body(scene.dc, tools);  // warm up, as the other side does
  rand15State = 1;
  for (auto _ : state) Body(scene.dc, tools);
  state.counters["calls/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kCalls, benchmark::Counter::kIsRate);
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

// The standard test's seven bodies: five are the detailed test's, two differ in colour or
// passes.
void StandardEllipsesBody(HDC dc, const GdiTools& t) { DrawEllipseIteration(dc, t.video); }
void StandardRectanglesBody(HDC dc, const GdiTools& t) { DrawRectangleIteration(dc, t.video); }
BENCHMARK(BM_GdiBody<BitBltBody, 4>)->Name("BM_VideoBitmaps");
BENCHMARK(BM_GdiBody<StandardEllipsesBody, 4>)->Name("BM_VideoEllipses");
BENCHMARK(BM_GdiBody<PolygonBody, 4>)->Name("BM_VideoPolygons");
BENCHMARK(BM_GdiBody<StandardRectanglesBody, 10>)->Name("BM_VideoRectangles");
BENCHMARK(BM_GdiBody<ExtTextOutBody, 15>)->Name("BM_VideoText");
BENCHMARK(BM_GdiBody<MoveToBody, 1000>)->Name("BM_VideoMoveTo");
BENCHMARK(BM_GdiBody<LineToBody, 60>)->Name("BM_VideoLines");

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
  MainWindowScene windows;
  if (!windows.main) {
    state.SkipWithError(windows.session.error().c_str());
    return;
  }
  for (auto _ : state) InvalidateRectIteration(windows.main->HWindow, MainWindowScene::kHintLine);
  state.counters["calls/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 10, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GdiBodyInvalidateRect)->Name("BM_GdiBody/InvalidateRect");

}  // namespace
