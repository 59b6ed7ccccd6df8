#include "bench/measure/memory_index.h"

#include "bench/measure/clock_seams.h"
#include "bench/measure/hint_messages.h"
#include "bench/measure/measurement_set.h"
#include "bench/measure/raw_figures.h"
#include "bench/measure/timing.h"
#include "bench/results/review_state.h"
#include "platform/kernel/arith16.h"
#include "platform/kernel/global_heap.h"
#include "platform/kernel/tick_count.h"

using arith16::Div32;
using arith16::Low16;
using arith16::Saturate16;
using arith16::Saturate32;

namespace {

struct MemoryBlocks {
  HGLOBAL target = 0;
  uint16_t* targetWords = nullptr;
  HGLOBAL source[kMemorySourceBlocks] = {};
  int16_t blocks = 0;
};

// Preparation shared by both variants. False when the test is abandoned (message shown,
// nothing left allocated).
bool PrepareMemoryTest(HWND mainWindow, MemoryBlocks& m) {
  GlobalCompact(0);
  // Compared unsigned: a heap of 2 GB or more must not read as negative and be refused.
  const DWORD freeBytes = GetFreeSpace(0);
  if (freeBytes < 307200) {
    ShowHintMessage(mainWindow, IDS_E002_INSUFFICIENT_MEMORY);
    return false;
  }
  if (freeBytes < 729088) ShowHintMessage(mainWindow, IDS_W002_LOW_MEMORY);

  m.target = GlobalAlloc(GMEM_FIXED, kMemoryBlockBytes);
  m.targetWords = m.target ? static_cast<uint16_t*>(GlobalLock(m.target)) : nullptr;
  if (!m.targetWords) {
    if (m.target) GlobalFree(m.target);
    ShowHintMessage(mainWindow, IDS_E001_INSUFFICIENT_MEMOY);
    return false;
  }

  for (int16_t i = 0; i < kMemorySourceBlocks; ++i) {
    if (GetFreeSpace(0) < 204800) break;
    m.source[i] = GlobalAlloc(GMEM_FIXED, kMemoryBlockBytes);
    if (!m.source[i]) break;
    ++m.blocks;
  }

  if (m.blocks == 0) {
    GlobalUnlock(m.target);
    GlobalFree(m.target);
    ShowHintMessage(mainWindow, IDS_E002_INSUFFICIENT_MEMORY);
    return false;
  }
  return true;
}

void ReleaseMemoryBlocks(MemoryBlocks& m) {
  for (int16_t i = 0; i < m.blocks; ++i) GlobalFree(m.source[i]);
  GlobalUnlock(m.target);
  GlobalFree(m.target);
}

// 16384 word moves, forward.
void CopyBlock(uint16_t* target, const uint16_t* source) {
  for (int32_t w = 0; w < static_cast<int32_t>(kMemoryBlockBytes / 2); ++w) target[w] = source[w];
}

// One copy of the test: source block i, as locked, into the target.
void CopySourceBlock(const MemoryBlocks& m, int16_t i, const uint16_t* source) {
  if (source) CopyBlock(m.targetWords, source);
  if (measureClockSeams.memoryCopied) measureClockSeams.memoryCopied(i, m.targetWords, source);
}

}  // namespace

void RunMemoryTestTimer(HWND mainWindow) {
  if (reviewActive) return;
  MemoryBlocks m;
  if (!PrepareMemoryTest(mainWindow, m)) return;
  RawFigures& raw = rawFigures;
  raw.memoryVariant = 1;
  raw.memoryBytes = 0;
  raw.memoryHostNs = 0;

  // A copy the stopwatch cannot resolve is timed as `factor` copies of its block in a row;
  // the first copy finds the factor, which then stays for the whole test. Copy times are then
  // in units of 1 / factor of a copy, and the factor comes back in with the pass value.
  int32_t factor = 1;
  int32_t copyTime[kMemorySourceBlocks] = {};
  int32_t passValue[100] = {};
  int16_t timings = 0;
  int16_t last = 99;
  const DWORD t0 = GetTickCount();
  for (int16_t p = 0; p < 100; ++p) {
    for (int16_t i = 0; i < m.blocks; ++i) {
      const uint16_t* source = static_cast<const uint16_t*>(GlobalLock(m.source[i]));
      timings = 0;
      copyTime[i] = TimeResolvedSection(
          factor, p == 0 && i == 0, kMaxRepeatFactor,
          [&](int32_t k) {
            for (int32_t c = 0; c < k; ++c) CopySourceBlock(m, i, source);
          },
          [&](int32_t k, uint64_t hostNs) {
            ++timings;
            raw.memoryBytes += static_cast<int64_t>(k) * kMemoryBlockBytes;
            raw.memoryHostNs += hostNs;
          });
      GlobalUnlock(m.source[i]);
    }
    int32_t t = 0;
    for (int16_t i = 0; i < m.blocks; ++i) t += copyTime[i];
    const int32_t a = t * 10 / (m.blocks + 1);
    // A pass faster than the stopwatch resolves reads 0: rated as one unit, not divided by.
    passValue[p] = Saturate32(static_cast<int64_t>(45690) * factor / (a > 0 ? a : 1));
    if (GetTickCount() > t0 + 1000) {
      last = p;
      break;
    }
  }
  const int32_t n = last + 1;
  raw.memoryCopiesPerSection = factor;
  raw.memoryTimingsPerSection = timings;

  ReleaseMemoryBlocks(m);

  // Summed in 64 bits: on a fast machine the pass values pass 2^31 / 100.
  int64_t sum = 0;
  for (int32_t p = 0; p < n; ++p) sum += passValue[p];
  int64_t mean = sum / n;
  mean = mean * 104 / 100;
  // The index is held at the 16-bit limit instead of wrapping; the rate has 32 bits.
  measurementSet.memoryIndex = Saturate16(mean * 32 / 50);
  measurementSet.memoryTransferRate = Saturate32(mean * 32 / 100);

  RestartHintMessageTime();
}

void RunMemoryTestClock(HWND mainWindow) {
  if (reviewActive) return;
  MemoryBlocks m;
  if (!PrepareMemoryTest(mainWindow, m)) return;
  RawFigures& raw = rawFigures;
  raw.memoryVariant = 2;
  raw.memoryCopiesPerSection = 1;
  raw.memoryTimingsPerSection = 1;

  // Copies counted in 32 bits: with the pass limit doubled, a fast machine passes 32767.
  // The limit doubles whenever it is reached before the three seconds are up, as if the test
  // had been run again with twice the passes, so the run always ends by its window.
  const uint64_t start = HostNanoseconds();
  const DWORD t0 = GetTickCount();
  int32_t count = 0;
  int32_t limit = 1000;
  for (int32_t p = 0; p < limit; ++p) {
    for (int16_t i = 0; i < m.blocks; ++i) {
      const uint16_t* source = static_cast<const uint16_t*>(GlobalLock(m.source[i]));
      CopySourceBlock(m, i, source);
      ++count;
    }
    if (GetTickCount() > t0 + 3000) break;
    if (p + 1 == limit && limit < 1000 * 1024) limit *= 2;
  }
  const int32_t elapsed = static_cast<int32_t>(GetTickCount() - t0);
  raw.memoryHostNs = HostNanoseconds() - start;
  raw.memoryBytes = static_cast<int64_t>(count) * kMemoryBlockBytes;

  ReleaseMemoryBlocks(m);

  const int32_t seconds = elapsed / 1000;
  int64_t index;
  if (seconds > 0) {
    index = static_cast<int64_t>(count) * 10 / (seconds * 15);
  } else {
    // All passes inside one second: rated by the milliseconds taken, since whole seconds
    // would divide by zero.
    index = static_cast<int64_t>(count) * 10 * 1000 / ((elapsed > 0 ? elapsed : 1) * 15);
  }
  // The index is held at the 16-bit limit; the rate comes from the whole figure, so it is not
  // held with it.
  measurementSet.memoryIndex = Saturate16(index);
  measurementSet.memoryTransferRate = Saturate32(index / 2);

  RestartHintMessageTime();
}
