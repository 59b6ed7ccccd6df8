// The CPU test's loops at growing counts: the time per loop must grow with the count, which
// shows that the steps really run and are not folded away.
#include <benchmark/benchmark.h>

#include "bench/measure/cpu_steps.h"

namespace {

// A loop of the count the benchmark's range gives, over one step of the CPU test.
template <void (*Step)(CpuWork&)>
void StepLoop(benchmark::State& state) {
  CpuWork w;
  const int32_t n = static_cast<int32_t>(state.range(0));
  for (auto _ : state) RunStepLoop(n, [&] { Step(w); });
  state.SetItemsProcessed(state.iterations() * (n - 1));
}

void CoprocessorStep(CpuWork& w) { FloatStep(w, FloatForm::Coprocessor); }
void EmulatorStep(CpuWork& w) { FloatStep(w, FloatForm::Emulator); }

BENCHMARK(StepLoop<IntegerStep>)->Name("IntegerLoop")->RangeMultiplier(4)->Range(1024, 131072);
BENCHMARK(StepLoop<CoprocessorStep>)->Name("FloatLoopCoprocessor")->RangeMultiplier(4)->Range(128, 32768);
BENCHMARK(StepLoop<EmulatorStep>)->Name("FloatLoopEmulator")->RangeMultiplier(4)->Range(128, 32768);
BENCHMARK(StepLoop<LongStep>)->Name("LongLoop")->RangeMultiplier(4)->Range(256, 65536);

}  // namespace
