// The cost of the monitor's work: one sample (measure five resources, store the rings, decide
// the alarm), the idle call between samples, and the one-time heap search.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "monitor/history.h"
#include "monitor/monitor_settings.h"
#include "monitor/resources.h"
#include "monitor/sampling.h"
#include "monitor/startup_facts.h"
#include "platform/kernel/global_heap.h"
#include "platform/kernel/local_heap.h"
#include "platform/kernel/private_session.h"
#include "platform/kernel/session.h"
#include "platform/kernel/system_heaps.h"

namespace {

struct BenchSession {
  kernel::testing::PrivateSession session;
  BenchSession() {
    // A session with some programs' blocks, GDI objects, windows and a system menu.
    for (int i = 0; i < 200; ++i) GlobalAlloc(GMEM_MOVEABLE, 2048);
    for (int i = 0; i < 500; ++i) kernel::LocalAllocOn(kernel::SystemHeaps().gdi, 0, 40, 1);
    for (int i = 0; i < 50; ++i) kernel::LocalAllocOn(kernel::SystemHeaps().user, 0, 120);
    for (int i = 0; i < 20; ++i) kernel::NewMenuRecord(32);
    for (int i = 0; i < 100; ++i) kernel::NewMenuText("&Some Item");
    kernel::NewMenuText(kAboutItemText);

    DecideStartupFacts();
    monitorSettings = MonitorSettings{1, 0, 1, 0, 0, 2, 300, 80, 80, 80, 80, 50, 50};
    AllocateHistory();
    PrepareFirstIdle();
    monitorDisplay.displayState = 1;
    MonitorIdleAction();
  }
  ~BenchSession() {
    FreeHistory();
    session.reset();
  }
};

BenchSession& Bench() {
  static BenchSession b;
  return b;
}

// One step of the sampling an iteration, on the shared session.
void RunSampleStep(benchmark::State& state, void (*step)()) {
  Bench();
  for (auto _ : state) {
    step();
    benchmark::DoNotOptimize(resourceSample);
  }
}

void BM_TakeSample(benchmark::State& state) { RunSampleStep(state, TakeSample); }
BENCHMARK(BM_TakeSample);

void BM_MeasureResources(benchmark::State& state) { RunSampleStep(state, MeasureResources); }
BENCHMARK(BM_MeasureResources);

// An idle call that finds the interval not yet passed: what the monitor costs between samples.
void BM_IdleCallBetweenSamples(benchmark::State& state) {
  Bench();
  monitorSettings.testSeconds = 30000;
  for (auto _ : state) MonitorIdleAction();
  monitorSettings.testSeconds = 2;
}
BENCHMARK(BM_IdleCallBetweenSamples);

void BM_LocateHeaps(benchmark::State& state) {
  Bench();
  for (auto _ : state) {
    LocateHeaps();
    benchmark::DoNotOptimize(heapLocation);
  }
}
BENCHMARK(BM_LocateHeaps);

}  // namespace
