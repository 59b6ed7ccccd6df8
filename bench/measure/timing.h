// The benchmark's clocks: PIT channel 0 as a stopwatch in units of 256 timer counts, PIT
// channel 2 for timing a burst of twenty instructions, and the clock-rate estimate built on it.
#pragma once

#include <cstdint>

#include "bench/measure/raw_figures.h"
#include "platform/kernel/tick_count.h"
#include "platform/kernel/win16.h"

inline constexpr uint32_t kPitInputHz = 1193180;

// The channel 0 stopwatch: 0 before the first reading of a timed section.
extern int16_t pitStarted;
extern int16_t pitBase;

// Channel 0 into rate-generator mode with the full count, so its high byte steps once per
// 256 counts through all 256 values.
void ProgramSystemTimer();

// Stopwatch reading in units of 256 counts: the first reading of a section returns 0 and
// records the base; later ones return the units since then (valid below 255 units).
int16_t ReadPitElapsed();

// PIT counts taken by twenty IDIV (16-bit) or BSF (32-bit) instructions on channel 2.
uint16_t TimeInstructionBurst(BOOL use32BitInstruction);

// The processor clock in whole MHz, from one burst timed for the processor class.
uint32_t MeasureCpuMhz(int16_t cpuClass);

// The arithmetic of MeasureCpuMhz after the burst: the class's cycles over the counts taken.
uint32_t ClockRateFromBurst(int16_t cpuClass, uint16_t counts);

struct NominalClock {
  int16_t mhz;
  int16_t clockMultiplied;
};

// A measured rate moved to the nominal speed it lies near, with the clock-multiplied flag.
NominalClock SnapCpuMhz(uint32_t measuredMhz);

// The shortest stopwatch reading taken as a measurement: one unit either way is then under
// 2 %. A section that reads less is timed again with its count doubled until it reads this
// much, and its reading scaled back (well under the 254 units a reading can hold).
inline constexpr int16_t kResolvedPitUnits = 64;
// From a reading of this many units on, the doublings still needed are foreseen from it (to
// within one unit in 16) and made at once, instead of timing each doubled count in turn.
inline constexpr int16_t kForeseeingPitUnits = 16;
// The shortest stretch of the tick count taken as a measurement, in milliseconds.
inline constexpr DWORD kResolvedTickMs = 250;
// Doublings stop at 65536 times the configured count, whatever the clock reads: a hundred
// times more than a machine of today needs, and a bound on the time a stopped clock can cost.
inline constexpr int32_t kMaxRepeatFactor = 1 << 16;
// A repeated section is timed this many times and its fastest reading kept: on a machine
// shared with other work, the least disturbed timing is the one that measures the machine.
inline constexpr int16_t kSectionTimings = 3;
// A timing that lasts this long on the tick count may have passed the 54.7 ms the stopwatch
// holds, and its reading wrapped to a small value: it is long enough, and never the fastest.
inline constexpr DWORD kPitRangeTickMs = 53;

// The repeat factor after a reading of `units` that did not resolve: doubled, and once the
// reading foretells them, doubled as many more times as the resolvable length needs.
int32_t NextRepeatFactor(int32_t factor, int16_t units);

// One timing of a section on the stopwatch, with its length on the host's clock (for the raw
// figures) and on the tick count (to tell a reading that may have wrapped).
struct SectionTiming {
  int16_t units;
  uint64_t hostNs;
  DWORD tickMs;
};

template <class Work>
SectionTiming TimeOnStopwatch(Work&& work) {
  const DWORD ticks = GetTickCount();
  pitStarted = 0;
  ReadPitElapsed();
  const uint64_t start = HostNanoseconds();
  work();
  const uint64_t end = HostNanoseconds();
  const int16_t units = ReadPitElapsed();
  return {units, end - start, GetTickCount() - ticks};
}

// A timed section of the CPU and memory tests. `work(factor)` runs the section `factor` times
// over. While `calibrating`, a reading under the resolvable length raises the factor (up to
// `maxFactor`) and times the section again; the caller keeps the factor for later sections.
// A section that runs as configured (factor 1) is timed once and its reading returned, as the
// period test did. A repeated one is timed kSectionTimings times, the resolving trial being
// the first, and the fastest reading is returned, in units of the repeated section.
// `counted(factor, hostNs)` hears of every timing that counts (not of the trials before).
template <class Work, class Counted>
int16_t TimeResolvedSection(int32_t& factor, bool calibrating, int32_t maxFactor, Work&& work, Counted&& counted) {
  int16_t fastest = -1;
  for (int16_t timings = 0;;) {
    const SectionTiming t = TimeOnStopwatch([&] { work(factor); });
    const bool wrapped = t.tickMs >= kPitRangeTickMs;
    const bool unresolved = t.units < kResolvedPitUnits && !wrapped;
    if (calibrating && unresolved && factor < maxFactor) {
      factor = NextRepeatFactor(factor, t.units);
      if (factor > maxFactor) factor = maxFactor;
      continue;
    }
    counted(factor, t.hostNs);
    // At the factor's limit and still unresolved, as under a stopped clock, more timings
    // would tell nothing.
    if (factor == 1 || (calibrating && unresolved)) return t.units;
    calibrating = false;
    if (!wrapped && (fastest < 0 || t.units < fastest)) fastest = t.units;
    if (++timings == kSectionTimings) return fastest >= 0 ? fastest : t.units;
  }
}
