#include "bench/measure/memory_index.h"

#include "bench/measure/clock_seams.h"
#include "bench/results/review_state.h"
#include "bench/measure/measurement_set.h"
#include "bench/measure/hint_messages.h"
#include "bench/measure/timing.h"
#include "platform/kernel/arith16.h"
#include "platform/kernel/global_heap.h"
#include "platform/kernel/tick_count.h"

using arith16::Div32;
using arith16::Low16;
using arith16::Saturate16;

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

}  // namespace

void RunMemoryTestTimer(HWND mainWindow) {
  if (reviewActive) return;
  MemoryBlocks m;
  if (!PrepareMemoryTest(mainWindow, m)) return;

  int32_t copyTime[kMemorySourceBlocks] = {};
  int32_t passValue[100] = {};
  int16_t last = 99;
  const DWORD t0 = GetTickCount();
  for (int16_t p = 0; p < 100; ++p) {
    for (int16_t i = 0; i < m.blocks; ++i) {
      const uint16_t* source = static_cast<const uint16_t*>(GlobalLock(m.source[i]));
      pitStarted = 0;
      ReadPitElapsed();
      if (source) CopyBlock(m.targetWords, source);
      if (measureClockSeams.memoryCopied) measureClockSeams.memoryCopied(i, m.targetWords, source);
      copyTime[i] = ReadPitElapsed();
      GlobalUnlock(m.source[i]);
    }
    int32_t t = 0;
    for (int16_t i = 0; i < m.blocks; ++i) t += copyTime[i];
    const int32_t a = t * 10 / (m.blocks + 1);
    // A pass faster than the stopwatch resolves reads 0: rated as one unit, not divided by.
    passValue[p] = Div32(45690, a, 45690);
    if (GetTickCount() > t0 + 1000) {
      last = p;
      break;
    }
  }
  const int32_t n = last + 1;

  ReleaseMemoryBlocks(m);

  int32_t sum = 0;
  for (int32_t p = 0; p < n; ++p) sum += passValue[p];
  int32_t mean = sum / n;
  mean = mean * 104 / 100;
  measurementSet.memoryIndex = Low16(mean * 32 / 50);
  measurementSet.memoryTransferRate = mean * 32 / 100;

  RestartHintMessageTime();
}

void RunMemoryTestClock(HWND mainWindow) {
  if (reviewActive) return;
  MemoryBlocks m;
  if (!PrepareMemoryTest(mainWindow, m)) return;

  const DWORD t0 = GetTickCount();
  int16_t count = 0;
  for (int16_t p = 0; p < 1000; ++p) {
    for (int16_t i = 0; i < m.blocks; ++i) {
      const uint16_t* source = static_cast<const uint16_t*>(GlobalLock(m.source[i]));
      if (source) CopyBlock(m.targetWords, source);
      if (measureClockSeams.memoryCopied) measureClockSeams.memoryCopied(i, m.targetWords, source);
      ++count;
    }
    if (GetTickCount() > t0 + 3000) break;
  }
  const int32_t elapsed = static_cast<int32_t>(GetTickCount() - t0);

  ReleaseMemoryBlocks(m);

  const int32_t seconds = elapsed / 1000;
  if (seconds > 0) {
    measurementSet.memoryIndex = Low16(static_cast<int32_t>(count) * 10 / (seconds * 15));
  } else {
    // All 1000 passes inside one second: rated by the milliseconds taken, since whole seconds
    // would divide by zero; a very fast run is held at the largest index, not wrapped.
    const int64_t perMs = static_cast<int64_t>(count) * 10 * 1000 / ((elapsed > 0 ? elapsed : 1) * 15);
    measurementSet.memoryIndex = Saturate16(perMs);
  }
  measurementSet.memoryTransferRate = measurementSet.memoryIndex / 2;

  RestartHintMessageTime();
}
