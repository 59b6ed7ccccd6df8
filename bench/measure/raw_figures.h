// What each test really ran and how long that took on the host's clock, beside the period
// indices: never capped or saturated, so that machines can be compared where the period
// scale ends. Filled by the CPU, memory and disk tests; read for the command line's JSON.
#pragma once

#include <cstdint>

// One of the CPU test's four loops, in the last CPU test.
struct CpuLoopFigures {
  int32_t configuredCount;    // the count the settings give the loop (its steps + 1)
  int32_t countUsed;          // the count each timed section really ran
  int16_t timingsPerSection;  // timings of which the fastest was kept (timer variant)
  int32_t sections;           // timings (timer variant) or passes (clock variant) run
  int64_t steps;              // loop steps run in them
  uint64_t hostNs;            // host time they took
};

// One timed loop of a video test as it was rated: `count` iterations over `ms` milliseconds,
// in the run whose iteration cap was `cap` (10000, doubled while a capped run was too short).
struct VideoLoopFigures {
  int32_t count;
  uint32_t ms;
  int32_t cap;
};

struct RawFigures {
  // 0 none yet, 1 the stopwatch variant, 2 the tick-count variant.
  int16_t cpuVariant;
  CpuLoopFigures cpu[4];  // integer, floating, long, native

  int16_t memoryVariant;
  int32_t memoryCopiesPerSection;   // 32 KB copies in each timed section (timer variant)
  int16_t memoryTimingsPerSection;  // timings of which the fastest was kept (timer variant)
  int64_t memoryBytes;              // bytes copied
  uint64_t memoryHostNs;

  int64_t diskWriteBytes;  // bytes written to the temporary file, as DOS streams count them
  uint64_t diskWriteHostNs;
  int64_t diskReadBytes;
  uint64_t diskReadHostNs;
  int64_t systemFileBytes;
  uint64_t systemFileHostNs;

  VideoLoopFigures video[7];  // the standard video test's loops, in their order
  VideoLoopFigures gdi[18];   // the detailed GDI test's, by their slot of `gdiRates`
};

extern RawFigures rawFigures;

// Host nanoseconds, on the clock the virtual PC's timer follows.
uint64_t HostNanoseconds();

// `count` per second of `ns`, 0 when no time passed.
double PerSecond(double count, uint64_t ns);
