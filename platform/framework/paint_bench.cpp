// The cost of one WM_PAINT cycle of a 300 x 250 window: invalidate, paint a few shapes, compose
// onto the screen and show it; on the headless display and, when Xvfb is there, on x11.
#include <benchmark/benchmark.h>

#include "platform/display/headless.h"
#include "platform/display/x11_display.h"
#include "platform/display/xvfb_fixture.h"
#include "platform/framework/framework.h"
#include "platform/user/test_screen.h"
#include "platform/user/user_layer.h"

namespace {

class TBenchWindow : public TWindow {
 public:
  TBenchWindow() : TWindow(nullptr, "Paint") {
    Attr.Style = WS_OVERLAPPED | WS_BORDER | WS_SYSMENU;
    Attr.X = 20;
    Attr.Y = 20;
    Attr.W = 302;
    Attr.H = 271;
  }
  const char* GetClassName() override { return "BenchWindow"; }
  void Paint(HDC dc, PAINTSTRUCT&) override {
    Rectangle(dc, 10, 10, 290, 240);
    TextOut(dc, 20, 20, "Paint cycle", 11);
    MoveTo(dc, 10, 10);
    LineTo(dc, 290, 240);
  }
};

void Cycle(benchmark::State& state, std::unique_ptr<display::Display> d) {
  display::Display* screen = d.get();
  user::InstallDisplayForTesting(std::move(d));
  TApplication app("Bench", 0, 0, nullptr, SW_SHOWNORMAL);
  app.MainWindow = std::make_unique<TBenchWindow>();
  app.MakeWindow(app.MainWindow.get());
  app.MainWindow->Show(SW_SHOWNORMAL);
  HWND h = app.MainWindow->HWindow;
  for (auto _ : state) {
    InvalidateRect(h, nullptr, TRUE);
    UpdateWindow(h);
    user::FlushScreen();
    screen->Present();
    screen->Sync();
  }
  app.MainWindow.reset();
  // Off the x11 display before its server goes away at exit.
  user::InstallDisplayForTesting(std::make_unique<display::HeadlessDisplay>(640, 480));
}

void BM_PaintCycleHeadless(benchmark::State& state) {
  Cycle(state, std::make_unique<display::HeadlessDisplay>(640, 480));
}
BENCHMARK(BM_PaintCycleHeadless);

void BM_PaintCycleX11(benchmark::State& state) {
  static display::testing::XvfbServer x;
  if (x.Name().empty()) {
    state.SkipWithError("no Xvfb");
    return;
  }
  display::DisplayOptions o;
  o.backend = display::Backend::X11;
  o.xDisplayName = x.Name();
  o.scale = 1;
  std::string why;
  auto d = display::OpenX11(o, why);
  if (!d) {
    state.SkipWithError(why.c_str());
    return;
  }
  Cycle(state, std::move(d));
}
BENCHMARK(BM_PaintCycleX11);

// From an empty window system to the main window's first paint on the screen: the
// application object, its class and window with three controls, and the first WM_PAINT.
void BM_StartToFirstPaint(benchmark::State& state) {
  for (auto _ : state) {
    user::InstallDisplayForTesting(std::make_unique<display::HeadlessDisplay>(640, 480));
    TApplication app("Bench", 0, 0, nullptr, SW_SHOWNORMAL);
    app.MainWindow = std::make_unique<TBenchWindow>();
    app.MainWindow->NewChild<TButton>(int16_t{1}, "OK", int16_t{8}, int16_t{8}, int16_t{60}, int16_t{24}, false);
    app.MainWindow->NewChild<TEdit>(int16_t{2}, "text", int16_t{8}, int16_t{40}, int16_t{100}, int16_t{24}, UINT{10},
                                    false);
    app.MainWindow->NewChild<TComboBox>(int16_t{3}, int16_t{8}, int16_t{70}, int16_t{100}, int16_t{100},
                                        CBS_DROPDOWNLIST, UINT{0});
    app.MakeWindow(app.MainWindow.get());
    app.MainWindow->Show(SW_SHOWNORMAL);
    user::testing::Pump();
    benchmark::DoNotOptimize(user::Screen().Screen().At(100, 100));
    app.MainWindow.reset();
  }
  user::ResetForTesting();
}
BENCHMARK(BM_StartToFirstPaint);

}  // namespace

namespace {

// InvalidateRect as the detailed video test times it: a small rectangle of a visible window,
// with erase, no paint in between (the update region only grows).
void BM_InvalidateRect(benchmark::State& state) {
  user::InstallDisplayForTesting(std::make_unique<display::HeadlessDisplay>(640, 480));
  TApplication app("Bench", 0, 0, nullptr, SW_SHOWNORMAL);
  app.MainWindow = std::make_unique<TBenchWindow>();
  app.MakeWindow(app.MainWindow.get());
  app.MainWindow->Show(SW_SHOWNORMAL);
  HWND h = app.MainWindow->HWindow;
  int16_t x = 0;
  for (auto _ : state) {
    RECT r{x, 10, static_cast<int16_t>(x + 20), 30};
    InvalidateRect(h, &r, TRUE);
    x = static_cast<int16_t>((x + 7) % 260);
  }
  ValidateRect(h, nullptr);
  app.MainWindow.reset();
  user::ResetForTesting();
}
BENCHMARK(BM_InvalidateRect);

}  // namespace
