// The benchmark's clocks: PIT channel 0 as a stopwatch in units of 256 timer counts, PIT
// channel 2 for timing a burst of twenty instructions, and the clock-rate estimate built on it.
#pragma once

#include <cstdint>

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
// The shortest stretch of the tick count taken as a measurement, in milliseconds.
inline constexpr DWORD kResolvedTickMs = 250;
// Doublings stop at 65536 times the configured count, whatever the clock reads: a hundred
// times more than a machine of today needs, and a bound on the time a stopped clock can cost.
inline constexpr int32_t kMaxRepeatFactor = 1 << 16;
