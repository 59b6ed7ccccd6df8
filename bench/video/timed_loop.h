// The timing rule both video tests share: iterations are counted until the tick count passes
// the end of the operation's window, at most 10000 of them, and the count becomes a rate.
#pragma once

#include <cstdint>

#include "platform/kernel/win16.h"

inline constexpr int32_t kMaxTimedIterations = 10000;

// Milliseconds, as GetTickCount counts them.
using TickSource = DWORD (*)();

// What one timed loop counted, and over how many milliseconds it is to be rated.
struct TimedLoop {
  int32_t count = 0;
  DWORD ms = 1;
};

// Iterations until the tick count passes start + window; one that ends exactly at the end
// still counts. A loop stopped by the cap is rated over the time that really passed (the last
// reading minus the first, at least 1 ms), not over the whole window, so a fast machine gets
// the rate it earns rather than the cap's. Elapsed time is compared rather than start +
// window, so a tick count wrapping past 2^32 inside the window does not end it at once.
template <class Iteration>
TimedLoop RunTimedLoop(TickSource tickCount, DWORD windowMs, Iteration&& iteration) {
  const DWORD start = tickCount();
  TimedLoop loop;
  loop.ms = windowMs;
  while (loop.count < kMaxTimedIterations) {
    iteration();
    const DWORD elapsed = tickCount() - start;
    if (elapsed > windowMs) return loop;
    ++loop.count;
    if (loop.count == kMaxTimedIterations) loop.ms = elapsed > 0 ? elapsed : 1;
  }
  return loop;
}

// Calls per second: count x calls per iteration x 1000 / milliseconds, truncated. Over a whole
// window of s seconds this is the period's count x calls / s exactly; the product is formed in
// 64 bits because a capped loop of fast calls exceeds 32.
inline double TimedRate(const TimedLoop& loop, int32_t callsPerIteration) {
  return static_cast<double>(static_cast<int64_t>(loop.count) * callsPerIteration * 1000 /
                             static_cast<int64_t>(loop.ms));
}
