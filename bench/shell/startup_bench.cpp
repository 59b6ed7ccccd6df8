// From nothing to the benchmark's first complete paint: the main window's constructor (settings
// read and written back, bitmaps, configuration facts, drive table, timer), InitInstance with
// the clock-rate measurement, and the first WM_PAINT with its eighteen controls; then the first
// idle call, which runs the first CPU test.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "bench/shell/bench_app.h"
#include "bench/shell/main_window.h"
#include "bench/shell/scheduler.h"
#include "platform/display/headless.h"
#include "platform/kernel/private_session.h"
#include "platform/kernel/session.h"
#include "platform/kernel/test_home.h"
#include "platform/user/test_screen.h"
#include "platform/user/user_layer.h"

namespace {

// A private session, then a fresh data directory and current directory for the program.
struct BenchHome {
  kernel::testing::PrivateSession session;
  kernel::TestHome home;
};

void Pump() { user::testing::Pump(); }

void BM_StartToFirstCompletePaint(benchmark::State& state) {
  BenchHome s;
  for (auto _ : state) {
    user::InstallDisplayForTesting(std::make_unique<display::HeadlessDisplay>(640, 480));
    scheduler = {};
    mainState = {};
    TBenchApp app("Kestrune", 0, 0, nullptr, SW_SHOWNORMAL);
    app.InitInstance();
    Pump();
    benchmark::DoNotOptimize(user::Screen().Screen().At(100, 100));
    state.PauseTiming();
    app.MainWindow.reset();
    user::ResetForTesting();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartToFirstCompletePaint)->Unit(benchmark::kMillisecond);

void BM_FirstIdleCallWithTheCpuTest(benchmark::State& state) {
  BenchHome s;
  for (auto _ : state) {
    state.PauseTiming();
    user::InstallDisplayForTesting(std::make_unique<display::HeadlessDisplay>(640, 480));
    scheduler = {};
    mainState = {};
    auto app = std::make_unique<TBenchApp>("Kestrune", 0, 0, nullptr, SW_SHOWNORMAL);
    app->InitInstance();
    Pump();
    state.ResumeTiming();
    app->IdleAction();
    Pump();
    state.PauseTiming();
    app.reset();
    user::ResetForTesting();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstIdleCallWithTheCpuTest)->Unit(benchmark::kMillisecond);

}  // namespace
