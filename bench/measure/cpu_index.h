// The CPU test: four timed loops turned into the native CPU index and the iCOMP index with
// its three components, written into the measurement set.
#pragma once

#include <cstdint>

#include "platform/kernel/win16.h"

// The timer variant: each loop timed by the PIT stopwatch, up to 100 passes within the test
// length. Does nothing while a review is active.
void RunCpuTestTimer();

// The clock variant: how many passes of each loop fit into a window of the tick count, with
// the hourglass shown. Does nothing while a review is active.
void RunCpuTestClock();

// The combination step shared by both variants: the iCOMP index from its components, both
// indices onto their display scales, `cpuIndex` by the setting, and small drops ignored.
// `nativeValue` is the native index before its scaling by 250 / 350.
void CombineCpuIndices(int32_t nativeValue, BOOL icompCpuIndex);
