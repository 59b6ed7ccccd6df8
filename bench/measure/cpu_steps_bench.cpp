// The CPU test's loops at growing counts: the time per loop must grow with the count, which
// shows that the steps really run and are not folded away.
#include <benchmark/benchmark.h>

#include "bench/measure/cpu_steps.h"

namespace {

void IntegerLoop(benchmark::State& state) {
  CpuWork w;
  const int32_t n = static_cast<int32_t>(state.range(0));
  for (auto _ : state) RunStepLoop(n, [&] { IntegerStep(w); });
  state.SetItemsProcessed(state.iterations() * (n - 1));
}
BENCHMARK(IntegerLoop)->RangeMultiplier(4)->Range(1024, 131072);

void FloatLoopCoprocessor(benchmark::State& state) {
  CpuWork w;
  const int32_t n = static_cast<int32_t>(state.range(0));
  for (auto _ : state) RunStepLoop(n, [&] { FloatStep(w, FloatForm::Coprocessor); });
  state.SetItemsProcessed(state.iterations() * (n - 1));
}
BENCHMARK(FloatLoopCoprocessor)->RangeMultiplier(4)->Range(128, 32768);

void FloatLoopEmulator(benchmark::State& state) {
  CpuWork w;
  const int32_t n = static_cast<int32_t>(state.range(0));
  for (auto _ : state) RunStepLoop(n, [&] { FloatStep(w, FloatForm::Emulator); });
  state.SetItemsProcessed(state.iterations() * (n - 1));
}
BENCHMARK(FloatLoopEmulator)->RangeMultiplier(4)->Range(128, 32768);

void LongLoop(benchmark::State& state) {
  CpuWork w;
  const int32_t n = static_cast<int32_t>(state.range(0));
  for (auto _ : state) RunStepLoop(n, [&] { LongStep(w); });
  state.SetItemsProcessed(state.iterations() * (n - 1));
}
BENCHMARK(LongLoop)->RangeMultiplier(4)->Range(256, 65536);

}  // namespace
