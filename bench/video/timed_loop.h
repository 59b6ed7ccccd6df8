// The timing rule both video tests share: iterations are counted until the tick count passes
// the end of the operation's window, at most 10000 of them, and the count becomes a rate.
#pragma once

#include <cstdint>

#include "bench/measure/raw_figures.h"
#include "platform/kernel/win16.h"

inline constexpr int32_t kMaxTimedIterations = 10000;

// A loop stopped by its cap in fewer milliseconds than this is too short to rate: one tick
// either way would move its rate by more than 1 %, and a moment's disturbance by far more.
inline constexpr DWORD kResolvableMs = 100;

// The cap is doubled at most this far (1024 times 10000), so a tick count that stands still
// cannot keep a loop running for ever.
inline constexpr int32_t kLargestTimedCap = kMaxTimedIterations << 10;

// Milliseconds, as GetTickCount counts them.
using TickSource = DWORD (*)();

// What one timed loop counted, and over how many milliseconds it is to be rated.
struct TimedLoop {
  int32_t count = 0;
  DWORD ms = 1;
  int32_t cap = kMaxTimedIterations;  // the cap of the run that was rated
};

// One run: iterations until the tick count passes start + window or the count reaches `cap`;
// one that ends exactly at the end still counts. A run stopped by the cap is rated over the
// time that really passed (the last reading minus the first, at least 1 ms), not over the
// whole window. Elapsed time is compared rather than start + window, so a tick count wrapping
// past 2^32 inside the window does not end it at once.
template <class Iteration>
TimedLoop CountTimedIterations(TickSource tickCount, DWORD windowMs, int32_t cap, Iteration& iteration) {
  const DWORD start = tickCount();
  TimedLoop loop;
  loop.ms = windowMs;
  loop.cap = cap;
  while (loop.count < cap) {
    iteration();
    const DWORD elapsed = tickCount() - start;
    if (elapsed > windowMs) return loop;
    ++loop.count;
    if (loop.count == cap) loop.ms = elapsed > 0 ? elapsed : 1;
  }
  return loop;
}

// The loop as the period ran it, with 10000 iterations at most. Where the window runs out
// first, that run is the result. A run stopped by the cap in less than kResolvableMs is run
// again with the cap doubled until it lasts long enough, as the CPU test repeats a section its
// clock cannot resolve, and the last run is rated; the shorter ones before it were the warm-up
// (fonts met, brushes realised). So a fast machine gets the rate it earns rather than the
// cap's, measured over enough ticks to mean something.
template <class Iteration>
TimedLoop RunTimedLoop(TickSource tickCount, DWORD windowMs, Iteration&& iteration) {
  for (int32_t cap = kMaxTimedIterations;; cap *= 2) {
    const TimedLoop loop = CountTimedIterations(tickCount, windowMs, cap, iteration);
    if (loop.count < cap || loop.ms >= kResolvableMs || cap >= kLargestTimedCap) return loop;
  }
}

// Calls per second: count x calls per iteration x 1000 / milliseconds, truncated. Over a whole
// window of s seconds this is the period's count x calls / s exactly; the product is formed in
// 64 bits because a capped loop of fast calls exceeds 32.
inline double TimedRate(const TimedLoop& loop, int32_t callsPerIteration) {
  return static_cast<double>(static_cast<int64_t>(loop.count) * callsPerIteration * 1000 /
                             static_cast<int64_t>(loop.ms));
}

// The rate, with the count and milliseconds it came from kept in `raw` for the raw figures.
inline double RecordedRate(const TimedLoop& loop, int32_t callsPerIteration, VideoLoopFigures& raw) {
  raw = {loop.count, loop.ms, loop.cap};
  return TimedRate(loop, callsPerIteration);
}
