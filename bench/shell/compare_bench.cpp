// The compare window on a stat file of 999 records, names in reverse order so that the name
// sort has the most to do: from the Compare command to its first complete paint (file list,
// loading, the three orders, the chart), the loading alone, and a repaint of a scrolled chart.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/shell/bench_app.h"
#include "bench/shell/compare_test_files.h"
#include "bench/shell/compare_window.h"
#include "bench/shell/main_window.h"
#include "bench/shell/scheduler.h"
#include "platform/display/headless.h"
#include "platform/kernel/private_session.h"
#include "platform/kernel/test_home.h"
#include "platform/user/test_screen.h"
#include "platform/user/user_layer.h"

namespace {

using namespace compare_testing;

void Pump() { user::testing::Pump(); }

struct BenchProgram {
  BenchProgram() {
    std::vector<std::string> names;
    for (int i = 0; i < 999; ++i) {
      char name[40];
      std::snprintf(name, sizeof name, "System %04d of the office", 9999 - i);
      names.emplace_back(name);
    }
    std::vector<Machine> machines;
    for (int i = 0; i < 999; ++i) {
      const auto v = static_cast<int16_t>(1 + (i * 7919) % 900);
      machines.push_back({names[static_cast<size_t>(i)].c_str(), v, v, static_cast<int16_t>(v * 166 / 250),
                          static_cast<int16_t>(1 + (i * 104729) % 900), static_cast<int16_t>(1 + (i * 31) % 900),
                          static_cast<int16_t>(1 + (i * 57) % 900), 178, (i * 3571) % 99999});
    }
    WriteFile("kestrune.krs", FileOf(machines));
    Restart();
  }
  ~BenchProgram() {
    app.reset();
    user::ResetForTesting();
  }
  // The program started afresh. Outside its message loop the framework never frees the objects
  // of closed windows, so a long run of openings would fill the GDI heap with their bitmaps.
  void Restart() {
    app.reset();
    user::ResetForTesting();
    user::InstallDisplayForTesting(std::make_unique<display::HeadlessDisplay>(640, 480));
    scheduler = {};
    mainState = {};
    app = std::make_unique<TBenchApp>("Kestrune", 0, 0, nullptr, SW_SHOWNORMAL);
    app->InitInstance();
    Pump();
    main = static_cast<TMainWindow*>(app->MainWindow.get());
  }
  TCompareWindow* Compare() const { return static_cast<TCompareWindow*>(mainState.windows[kCompareWindow].window); }

  // The data directory first, so that the session's drives are laid out in it.
  kernel::TestHome home;
  kernel::testing::PrivateSession session;
  std::unique_ptr<TBenchApp> app;
  TMainWindow* main = nullptr;
};

void BM_OpenCompareWindowOn999Records(benchmark::State& state) {
  BenchProgram p;
  for (auto _ : state) {
    p.main->Command(CM_COMPARE, FALSE);
    Pump();
    benchmark::DoNotOptimize(user::Screen().Screen().At(300, 300));
    state.PauseTiming();
    if (!p.Compare() || compareState.entryCount != 999) {
      state.SkipWithError("the window did not load 999 rows");
      break;
    }
    SendMessage(p.Compare()->HWindow, WM_COMMAND, kCompareCloseId, 0);
    Pump();
    p.Restart();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenCompareWindowOn999Records)->Unit(benchmark::kMillisecond);

void BM_LoadCompareFileOf999Records(benchmark::State& state) {
  kernel::TestHome home;
  kernel::testing::PrivateSession session;
  std::vector<Machine> machines;
  const std::vector<std::string> names = CountdownNames("System ", 9999, 999);
  for (int i = 0; i < 999; ++i)
    machines.push_back(
        {names[static_cast<size_t>(i)].c_str(), 100, 100, 66, static_cast<int16_t>(i % 700), 100, 100, 178, i});
  WriteFile("kestrune.krs", FileOf(machines));
  std::strcpy(compareState.compareFile, "kestrune.krs");
  for (auto _ : state) {
    LoadCompareFile();
    benchmark::DoNotOptimize(compareState.byName[0]);
  }
  FreeCompareEntries();
}
BENCHMARK(BM_LoadCompareFileOf999Records)->Unit(benchmark::kMicrosecond);

void BM_RepaintScrolledChartOf999Rows(benchmark::State& state) {
  BenchProgram p;
  p.main->Command(CM_COMPARE, FALSE);
  Pump();
  TCompareChart* chart = p.Compare()->chart;
  chart->Scroller->ScrollTo(0, 500);
  Pump();
  for (auto _ : state) {
    InvalidateRect(chart->HWindow, nullptr, TRUE);
    Pump();
    benchmark::DoNotOptimize(user::Screen().Screen().At(300, 200));
  }
}
BENCHMARK(BM_RepaintScrolledChartOf999Rows)->Unit(benchmark::kMicrosecond);

}  // namespace
