// The CPU, memory and disk tests as they run on this machine, on the host clock: each
// repetition is one whole test, and its counters are the indices it produced.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/measure/cpu_index.h"
#include "bench/measure/disk_index.h"
#include "bench/measure/measurement_set.h"
#include "bench/measure/memory_index.h"
#include "bench/measure/timing.h"
#include "bench/results/observation_block.h"
#include "bench/settings/settings.h"
#include "platform/kernel/layer_config.h"
#include "platform/kernel/private_session.h"
#include "platform/kernel/session.h"
#include "platform/machine/dos_services.h"
#include "platform/machine/machine_config.h"

namespace {

// A private session and a private data directory for the whole run.
struct BenchHome {
  kernel::testing::PrivateSession session;
  BenchHome() {
    kernel::ReloadLayerConfig();  // the data home is the private one from here on
    machine::ReloadConfig();
    machine::ResetMachineForTesting();
    ProgramSystemTimer();
    LoadBenchSettings();
    // The processor as the start-up facts describe it: a later processor is timed as a 486.
    currentObservation.cpuClass = 4;
    currentObservation.hasFpu = 1;
    currentObservation.cpuMhz = SnapCpuMhz(MeasureCpuMhz(4)).mhz;
  }
};

BenchHome& Home() {
  static BenchHome h;
  return h;
}

// One CPU test from a cleared set, so the rule that ignores small drops keeps no earlier value.
template <void (*Run)()>
void BM_RunCpuTest(benchmark::State& state) {
  Home();
  for (auto _ : state) {
    ClearMeasurementSet();
    Run();
  }
  const MeasurementSet& m = measurementSet;
  state.counters["nativeCpuIndex"] = m.nativeCpuIndex;
  state.counters["icompIndex"] = m.icompIndex;
  state.counters["int16Index"] = static_cast<double>(m.int16Index);
  state.counters["floatIndex"] = static_cast<double>(m.floatIndex);
  state.counters["int32Index"] = static_cast<double>(m.int32Index);
  state.counters["cpuMhz"] = currentObservation.cpuMhz;
}
// clang-format off
BENCHMARK(BM_RunCpuTest<RunCpuTestTimer>)->Name("BM_RunCpuTestTimer")->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RunCpuTest<RunCpuTestClock>)->Name("BM_RunCpuTestClock")->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();
// clang-format on

template <void (*Run)(HWND)>
void BM_RunMemoryTest(benchmark::State& state) {
  Home();
  for (auto _ : state) Run(0);
  state.counters["memoryIndex"] = measurementSet.memoryIndex;
  state.counters["memoryTransferRate"] = measurementSet.memoryTransferRate;
}
// clang-format off
BENCHMARK(BM_RunMemoryTest<RunMemoryTestTimer>)->Name("BM_RunMemoryTestTimer")->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RunMemoryTest<RunMemoryTestClock>)->Name("BM_RunMemoryTestClock")->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();
// clang-format on

// With the default settings: "Disk Reset" on, "SmartDrive Commit" off.
void BM_RunDiskTest(benchmark::State& state) {
  Home();
  benchSettings.diskReset = 1;
  benchSettings.smartDriveCommit = 0;
  for (auto _ : state) RunDiskTest(0, 0);
  state.counters["diskIndex"] = measurementSet.diskIndex;
  state.counters["write"] = diskTestCounts.write;
  state.counters["read"] = diskTestCounts.read;
  state.counters["systemFiles"] = diskTestCounts.systemFiles;
}
BENCHMARK(BM_RunDiskTest)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
