// The CPU test: four timed loops turned into the native CPU index and the iCOMP index with
// its three components, written into the measurement set.
#pragma once

#include <cstdint>

#include "platform/kernel/win16.h"

// What the test reads of the benchmark's settings; the shell fills it from BenchSettings.
struct CpuTestSettings {
  int16_t krsLoops;
  int16_t i2ILoops;
  int16_t i2LLoops;
  int16_t i2FLoops;
  int16_t i2NFLoops;
  int16_t i3ILoops;
  int16_t i3SXLLoops;
  int16_t i3LLoops;
  int16_t i3FLoops;
  int16_t i3NFLoops;
  int16_t i4ILoops;
  int16_t i4LLoops;
  int16_t i4FLoops;
  int16_t i4NFLoops;
  int16_t cpuTestLengthMs;
  int16_t icompCpuIndex;
};

// The loops of one pass (timer variant) or the phases (clock variant), in their order.
enum class CpuLoop : int16_t { Integer, Floating, Long, Native };

struct CpuTestHooks {
  // USER's SetCursor and the wait cursor loaded at start-up: the clock variant shows the
  // hourglass for its five seconds.
  HCURSOR (*setCursor)(HCURSOR cursor) = nullptr;
  HCURSOR waitCursor = 0;
  // Called after each timed loop, inside its timed section; tests move their clock here.
  void (*loopRan)(CpuLoop loop, int32_t count) = nullptr;
};

extern CpuTestHooks cpuTestHooks;

// The timer variant: each loop timed by the PIT stopwatch, up to 100 passes within the test
// length. Does nothing while a review is active.
void RunCpuTestTimer(const CpuTestSettings& settings);

// The clock variant: how many passes of each loop fit into a window of the tick count.
// Does nothing while a review is active.
void RunCpuTestClock(const CpuTestSettings& settings);

// The combination step shared by both variants: the iCOMP index from its components, both
// indices onto their display scales, `cpuIndex` by the setting, and small drops ignored.
// `nativeValue` is the native index before its scaling by 250 / 350.
void CombineCpuIndices(int32_t nativeValue, BOOL icompCpuIndex);
