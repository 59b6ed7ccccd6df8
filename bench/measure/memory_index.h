// The memory test: 32 KB copies between fixed blocks of the global heap, turned into
// `memoryIndex` and `memoryTransferRate` (tenths of a megabyte per second).
#pragma once

#include <cstdint>

#include "platform/kernel/win16.h"

inline constexpr DWORD kMemoryBlockBytes = 32768;
inline constexpr int16_t kMemorySourceBlocks = 32;

// Each copy timed by the PIT stopwatch, up to 100 passes within about a second. Checks the
// free global memory first and reports through the hint line. Does nothing while a review
// is active.
void RunMemoryTestTimer(HWND mainWindow);

// Copies counted over three seconds of the tick count (or 1000 passes). Same checks.
void RunMemoryTestClock(HWND mainWindow);
