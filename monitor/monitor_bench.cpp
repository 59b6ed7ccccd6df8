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
#include "platform/kernel/session.h"
#include "platform/kernel/system_heaps.h"

namespace {

struct BenchSession {
  std::string dir;
  std::unique_ptr<kernel::Session> session;
  BenchSession() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kestrune-bench-XXXXXX").string();
    dir = mkdtemp(tmpl.data()) ? tmpl : "/tmp";
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    kernel::SessionOptions o;
    o.name = "bench-mon-" + std::to_string(getpid());
    session = kernel::Session::Open(o, nullptr);
    kernel::Session::MakeCurrent(session.get());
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
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

BenchSession& Bench() {
  static BenchSession b;
  return b;
}

void BM_TakeSample(benchmark::State& state) {
  Bench();
  for (auto _ : state) {
    TakeSample();
    benchmark::DoNotOptimize(resourceSample);
  }
}
BENCHMARK(BM_TakeSample);

void BM_MeasureResources(benchmark::State& state) {
  Bench();
  for (auto _ : state) {
    MeasureResources();
    benchmark::DoNotOptimize(resourceSample);
  }
}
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
