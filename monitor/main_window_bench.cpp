// A sample with the repaint it asks for: the gauge rows of the small window, the newest graph
// columns of the large one, on the headless screen.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "monitor/main_window.h"
#include "monitor/monitor_app.h"
#include "monitor/sampling.h"
#include "monitor/window_state.h"
#include "platform/display/headless.h"
#include "platform/kernel/local_heap.h"
#include "platform/kernel/private_session.h"
#include "platform/kernel/session.h"
#include "platform/kernel/system_heaps.h"
#include "platform/user/test_screen.h"
#include "platform/user/user_layer.h"

namespace {

struct WindowBench {
  kernel::testing::PrivateSession session;
  std::unique_ptr<TMonitorApp> app;
  WindowBench() {
    user::InstallDisplayForTesting(std::make_unique<display::HeadlessDisplay>(640, 480));
    app = std::make_unique<TMonitorApp>("SRM", NULL_HANDLE, NULL_HANDLE, nullptr, SW_SHOWNORMAL);
    app->InitInstance();
    Pump();
    app->IdleAction();
    Pump();
  }
  ~WindowBench() {
    app.reset();
    user::ResetForTesting();
    session.reset();
  }
  void Pump() { user::testing::Pump(); }
  HWND Window() { return app->MainWindow->HWindow; }
};

WindowBench& Bench() {
  static WindowBench b;
  return b;
}

// Every iteration moves the GDI heap's free amount, so that its row (or graph) is repainted.
void SampleWithRepaint(benchmark::State& state) {
  WindowBench& b = Bench();
  WORD gdi = kernel::SystemHeaps().gdi;
  HLOCAL held = 0;
  for (auto _ : state) {
    if (held) {
      kernel::LocalFreeOn(gdi, held);
      held = 0;
    } else {
      held = kernel::LocalAllocOn(gdi, 0, 400, 1);
    }
    TakeSample();
    b.Pump();
  }
  if (held) kernel::LocalFreeOn(gdi, held);
}

void BM_SampleSmallCurrentView(benchmark::State& state) {
  Bench();
  SampleWithRepaint(state);
}
BENCHMARK(BM_SampleSmallCurrentView);

void BM_SampleLargeHistoryView(benchmark::State& state) {
  WindowBench& b = Bench();
  SendMessage(b.Window(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  if (!monitorDisplay.historyView) SendMessage(b.Window(), WM_SYSCOMMAND, kCmdHistory, 0);
  b.Pump();
  SampleWithRepaint(state);
  SendMessage(b.Window(), WM_SYSCOMMAND, kCmdHistory, 0);
  SendMessage(b.Window(), WM_SYSCOMMAND, SC_RESTORE, 0);
  b.Pump();
}
BENCHMARK(BM_SampleLargeHistoryView);

}  // namespace
