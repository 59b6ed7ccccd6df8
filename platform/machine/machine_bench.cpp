/*
 * Times three reads a program makes of the virtual PC: the millisecond tick, a latched timer count
 * and a 64-byte CMOS sweep.
 */
#include <benchmark/benchmark.h>

#include "platform/machine/clock.h"
#include "platform/machine/dos.h"

namespace {

void TickCountRead(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(machine::TickCountMs());
}
BENCHMARK(TickCountRead);

// The benchmark's stopwatch reading: with interrupts disabled, latch channel 0 and read the
// low and high bytes.
void PitStopwatchReading(benchmark::State& state) {
  // Control word 0x34 selects low byte then high byte for channel 0, so both zero writes are
  // needed to load its count.
  outp(0x43, 0x34);
  outp(0x40, 0);
  outp(0x40, 0);
  for (auto _ : state) {
    _disable();
    outp(0x43, 0x00);
    int lo = inp(0x40);
    int hi = inp(0x40);
    _enable();
    benchmark::DoNotOptimize(lo);
    benchmark::DoNotOptimize(hi);
  }
}
BENCHMARK(PitStopwatchReading);

void CmosTableRead(benchmark::State& state) {
  for (auto _ : state) {
    uint8_t table[64];
    for (int i = 0; i < 64; ++i) {
      outp(0x70, i);
      table[i] = static_cast<uint8_t>(inp(0x71));
    }
    benchmark::DoNotOptimize(table);
  }
}
BENCHMARK(CmosTableRead);

}  // namespace
