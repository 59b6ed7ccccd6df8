/*
 * Times reading the tick count, reading one integer setting and writing one string setting. The
 * two profile benchmarks make their own TestHome, and fill it where needed, before the timed loop
 * starts, so the set-up does not count.
 */
#include <benchmark/benchmark.h>

#include <fstream>

#include "platform/kernel/profile.h"
#include "platform/kernel/test_home.h"
#include "platform/kernel/tick_count.h"

namespace {

void GetTickCountRead(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(GetTickCount());
}
BENCHMARK(GetTickCountRead);

// A settings read as the programs make them at start-up: a 45-key KESTRUNE.INI.
void ProfileIntegerRead(benchmark::State& state) {
  kernel::TestHome home;
  for (int i = 0; i < 30; ++i)
    WritePrivateProfileString("Kestrune", ("Key " + std::to_string(i)).c_str(), "1", "KESTRUNE.INI");
  for (int i = 0; i < 13; ++i)
    WritePrivateProfileString("KstrSRM", ("Key " + std::to_string(i)).c_str(), "2", "KESTRUNE.INI");
  WritePrivateProfileString("Kestrune", "CPU Test Length (MS)", "200", "KESTRUNE.INI");
  for (auto _ : state)
    benchmark::DoNotOptimize(GetPrivateProfileInt("Kestrune", "CPU Test Length (MS)", 0, "KESTRUNE.INI"));
}
BENCHMARK(ProfileIntegerRead);

void ProfileStringWrite(benchmark::State& state) {
  kernel::TestHome home;
  int i = 0;
  // The counter changes the value on every pass, so no write repeats the one before; the mask
  // keeps it within 0..255, at most three digits.
  for (auto _ : state)
    WritePrivateProfileString("Kestrune", "X Loc", std::to_string(i++ & 255).c_str(), "KESTRUNE.INI");
}
BENCHMARK(ProfileStringWrite)->Unit(benchmark::kMicrosecond);

}  // namespace
