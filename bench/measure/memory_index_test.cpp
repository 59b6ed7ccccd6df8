#include "bench/measure/memory_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "bench/measure/clock_seams.h"
#include "bench/measure/hint_message_probe.h"
#include "bench/measure/hint_messages.h"
#include "bench/measure/measurement_set.h"
#include "bench/measure/raw_figures.h"
#include "bench/measure/timing.h"
#include "bench/results/observation_block.h"
#include "bench/results/review_state.h"
#include "platform/kernel/global_heap.h"
#include "platform/kernel/test_session.h"
#include "platform/kernel/tick_count.h"
#include "platform/machine/clock.h"
#include "platform/machine/dos_services.h"

namespace {

using hint_probe::Restarted;
using hint_probe::Shown;

constexpr HWND kMainWindow = 0x1234;

// A private session with a test clock. Each copy moves the clock as the test asks; the
// messages the test reports are recorded.
class MemoryTest : public kernel::testing::SessionTest {
 public:
  void SetUp() override {
    SessionTest::SetUp();
    std::memset(&currentObservation, 0, sizeof currentObservation);
    ClearMeasurementSet();
    reviewActive = 0;
    machine::SetClockForTesting(&clock_);
    machine::ResetMachineForTesting();
    clock_.AdvancePitTicks(128);  // half a stopwatch unit in, so whole units read exactly
    ProgramSystemTimer();
    fixture_ = this;
    hintMessage = HintMessageState{};
    measureClockSeams.memoryCopied = [](int16_t block, const uint16_t*, const uint16_t*) { fixture_->Copied(block); };
  }
  void TearDown() override {
    measureClockSeams = MeasureClockSeams{};
    for (HGLOBAL h : fillers_) GlobalFree(h);
    machine::SetClockForTesting(nullptr);
    machine::ResetMachineForTesting();
    fixture_ = nullptr;
    SessionTest::TearDown();
  }

  void Copied(int16_t block) {
    ++copies_;
    if (block + 1 > blocks_) blocks_ = block + 1;
    if (unitsPerCopy_ > 0) RunForUnits(unitsPerCopy_);
    if (copies_ == advanceAtCopy_) clock_.Advance(advanceMs_ * 1000000ull);
    if (copies_ == laterAdvanceAtCopy_) clock_.Advance(laterAdvanceMs_ * 1000000ull);
  }

  // Allocates a fixed block so that exactly `bytes` of the arena stay free.
  void LeaveFree(DWORD bytes) {
    DWORD free = GetFreeSpace(0);
    ASSERT_GE(free, bytes);
    if (free > bytes) {
      HGLOBAL h = GlobalAlloc(GMEM_FIXED, free - bytes);
      ASSERT_NE(h, 0);
      fillers_.push_back(h);
    }
    ASSERT_EQ(GetFreeSpace(0), bytes);
  }

  // Moves the clock so that the running copy reads `units` on the stopwatch: a section that
  // passes the counter's wrap reads one unit short, so it is given one more.
  void RunForUnits(int16_t units) {
    uint64_t now = clock_.Nanoseconds() * machine::kPitHz / 1000000000u;
    int v = static_cast<int>((now - 128) % 65536 / 256);
    int16_t given = v + units > 255 ? units + 1 : units;
    clock_.AdvancePitTicks(static_cast<uint64_t>(given) * 256);
  }

  machine::TestClock clock_;
  std::vector<HGLOBAL> fillers_;
  int16_t blocks_ = 0;
  int32_t copies_ = 0;
  int16_t unitsPerCopy_ = 0;
  int32_t advanceAtCopy_ = -1;
  uint64_t advanceMs_ = 0;
  int32_t laterAdvanceAtCopy_ = -1;
  uint64_t laterAdvanceMs_ = 0;
  static inline MemoryTest* fixture_ = nullptr;
};

using RunMemoryTest = void (*)(HWND);

TEST_F(MemoryTest, FreeMemoryDecidesTheMessageAndHowManyBlocksAreCopied) {
  struct Case {
    DWORD freeBytes;
    std::vector<UINT> messages;
    int16_t blocks;  // 0: the test is abandoned
  } cases[] = {
      {280 * 1024, {IDS_E002_INSUFFICIENT_MEMORY}, 0},
      {307200 - 32, {IDS_E002_INSUFFICIENT_MEMORY}, 0},
      {307200, {IDS_W002_LOW_MEMORY}, 3},  // 268 KB after the target: 236, 204, 172 left
      {600 * 1024, {IDS_W002_LOW_MEMORY}, 12},
      {729088 - 32, {IDS_W002_LOW_MEMORY}, 15},
      {729088, {}, 16},
      {0, {}, 32},  // as much as the session has
  };
  for (RunMemoryTest run : {RunMemoryTestTimer, RunMemoryTestClock}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.freeBytes);
      for (HGLOBAL h : fillers_) GlobalFree(h);
      fillers_.clear();
      if (c.freeBytes) LeaveFree(c.freeBytes);
      const DWORD before = GetFreeSpace(0);
      hintMessage = HintMessageState{};
      blocks_ = 0;
      copies_ = 0;
      unitsPerCopy_ = 10;
      advanceAtCopy_ = 1000;  // the clock variant's time is up after the 1000th copy
      advanceMs_ = 3001;
      measurementSet.memoryIndex = 77;
      measurementSet.memoryTransferRate = 55;

      run(kMainWindow);

      EXPECT_EQ(Shown(), c.messages);
      EXPECT_EQ(blocks_, c.blocks);
      EXPECT_EQ(GetFreeSpace(0), before);  // every block released
      if (c.blocks == 0) {
        EXPECT_EQ(measurementSet.memoryIndex, 77);
        EXPECT_EQ(measurementSet.memoryTransferRate, 55);
      } else {
        EXPECT_GT(measurementSet.memoryIndex, 0);
        EXPECT_NE(measurementSet.memoryIndex, 77);
        if (!c.messages.empty()) {
          EXPECT_TRUE(Restarted());  // a warning stays visible after the test
        }
      }
    }
  }
}

TEST_F(MemoryTest, TimerVariantRatesPassesByTheirCopyTimes) {
  // A copy under 64 units is timed as that many copies of its block in a row that read 64 or
  // more, found on the first copy; each block's copy is then timed three times and its
  // fastest reading kept. The pass value is 45690 x factor / a, a formed from the repeated
  // times. One pass of 32 x 3 timings of 80 units takes 1648 ms and ends the test.
  struct Case {
    int16_t unitsPerCopy;
    int32_t disturbedCopy;  // the copy whose timing takes 10 ms more (-1: none)
    int32_t factor;
    int32_t copies;  // seen by the clock, the first copy's trials included
    int16_t index;
    int32_t rate;
  } cases[] = {
      // Doubled to 20 units, then to 80 at once. T 2560, a 775, pass 45690 x 8 / 775 = 471,
      // mean 489 (the period arithmetic on whole units gives 494: its a of 96 drops 0.97 of
      // a unit).
      {10, -1, 8, (1 + 2) + 8 * 3 * 32, 312, 156},
      // Repeated 4 times: pass 235, mean 244, as the period arithmetic gives.
      {20, -1, 4, 1 + 4 * 3 * 32, 156, 78},
      // The same with the first timing of block 0 disturbed: its other two give the figures.
      {20, 3, 4, 1 + 4 * 3 * 32, 156, 78},
      // A unit a copy: 16, then 64 at once. T 2048, a 620, pass 4716, mean 4904.
      {1, -1, 64, (1 + 2 + 4 + 8 + 16) + 64 * 3 * 32, 3138, 1569},
      // Resolved at once: the period figures, each copy timed once. T 3200, a 969, pass 47,
      // mean 48. One pass takes 687 ms, the second ends the test.
      {100, -1, 1, 32 * 2, 30, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unitsPerCopy);
    copies_ = 0;
    unitsPerCopy_ = c.unitsPerCopy;
    advanceAtCopy_ = c.disturbedCopy;
    advanceMs_ = 10;
    RunMemoryTestTimer(kMainWindow);
    EXPECT_EQ(rawFigures.memoryCopiesPerSection, c.factor);
    EXPECT_EQ(rawFigures.memoryTimingsPerSection, c.factor > 1 ? kSectionTimings : 1);
    EXPECT_EQ(copies_, c.copies);
    EXPECT_EQ(measurementSet.memoryIndex, c.index);
    EXPECT_EQ(measurementSet.memoryTransferRate, c.rate);
  }
  EXPECT_TRUE(Shown().empty());
}

TEST_F(MemoryTest, ClockVariantCountsCopiesOverWholeSeconds) {
  // A pass limit reached before the three seconds are up is doubled, so the run ends by its
  // window and its seconds are whole.
  struct Case {
    DWORD freeBytes;  // 0: 32 blocks
    int32_t advanceAtCopy;
    uint64_t advanceMs;
    int32_t laterAdvanceAtCopy;
    uint64_t laterAdvanceMs;
    int32_t copies;
    int16_t index;
    int32_t rate;
  } cases[] = {
      {0, 4000, 3020, -1, 0, 4000, 888, 444},                    // 40000 / 45
      {0, 32000, 1500, 40000, 2000, 40000, 8888, 4444},          // 1000 passes in 1.5 s, then more
      {600 * 1024, 12000, 500, 24000, 2501, 24000, 5333, 2666},  // 12 blocks
      {0, 160000, 3001, -1, 0, 160000, 32767, 17777},            // the index held, not the rate
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.advanceAtCopy);
    for (HGLOBAL h : fillers_) GlobalFree(h);
    fillers_.clear();
    if (c.freeBytes) LeaveFree(c.freeBytes);
    copies_ = 0;
    advanceAtCopy_ = c.advanceAtCopy;
    advanceMs_ = c.advanceMs;
    laterAdvanceAtCopy_ = c.laterAdvanceAtCopy;
    laterAdvanceMs_ = c.laterAdvanceMs;
    RunMemoryTestClock(kMainWindow);
    EXPECT_EQ(copies_, c.copies);
    EXPECT_EQ(measurementSet.memoryIndex, c.index);
    EXPECT_EQ(measurementSet.memoryTransferRate, c.rate);
    EXPECT_EQ(rawFigures.memoryBytes, static_cast<int64_t>(c.copies) * 32768);
  }
}

TEST_F(MemoryTest, CopiesEachSourceBlockWholeIntoTheTarget) {
  // Each source block gets its own content first, so a copy that moved too little, or the
  // wrong block, leaves a difference.
  static int mismatches;
  mismatches = 0;
  measureClockSeams.memoryCopied = [](int16_t block, const uint16_t* target, const uint16_t* source) {
    fixture_->Copied(block);
    if (!target || !source || std::memcmp(target, source, kMemoryBlockBytes) != 0) ++mismatches;
  };
  std::vector<HGLOBAL> marked;
  for (int16_t n = 0; n < 40; ++n) {
    HGLOBAL h = GlobalAlloc(GMEM_FIXED, kMemoryBlockBytes);
    ASSERT_NE(h, 0);
    auto* words = static_cast<uint16_t*>(GlobalLock(h));
    for (uint32_t w = 0; w < kMemoryBlockBytes / 2; ++w) words[w] = static_cast<uint16_t>(n * 40503u + w * 7u);
    marked.push_back(h);
  }
  for (HGLOBAL h : marked) GlobalFree(h);  // the test's blocks reuse this marked memory
  unitsPerCopy_ = 250;                     // one pass ends the timer variant
  RunMemoryTestTimer(kMainWindow);
  EXPECT_EQ(copies_, 32);
  advanceAtCopy_ = 40;
  advanceMs_ = 3001;
  copies_ = 0;
  RunMemoryTestClock(kMainWindow);
  EXPECT_EQ(copies_, 64);
  EXPECT_EQ(mismatches, 0);
}

TEST_F(MemoryTest, NoFixedBlockOfThirtyTwoKilobytesIsInsufficientMemory) {
  // The arena in 16 KB pieces with every other one free: plenty free, nothing contiguous.
  std::vector<HGLOBAL> pieces;
  for (HGLOBAL h; (h = GlobalAlloc(GMEM_FIXED, 16384)) != 0;) pieces.push_back(h);
  for (DWORD size = 8192; size >= 32; size /= 2)
    for (HGLOBAL h; (h = GlobalAlloc(GMEM_FIXED, size)) != 0;) fillers_.push_back(h);
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i % 2 == 1) GlobalFree(pieces[i]);
    else fillers_.push_back(pieces[i]);
  }
  ASSERT_GE(GetFreeSpace(0), 729088u);
  HGLOBAL probe = GlobalAlloc(GMEM_FIXED, kMemoryBlockBytes);
  ASSERT_EQ(probe, 0);

  measurementSet.memoryIndex = 77;
  for (RunMemoryTest run : {RunMemoryTestTimer, RunMemoryTestClock}) {
    hintMessage = HintMessageState{};
    run(kMainWindow);
    EXPECT_EQ(Shown(), std::vector<UINT>{IDS_E001_INSUFFICIENT_MEMOY});
    EXPECT_EQ(measurementSet.memoryIndex, 77);
    EXPECT_EQ(copies_, 0);
  }

  // One 48 KB hole: the target fits, no source block does.
  ASSERT_GE(pieces.size(), 4u);
  GlobalFree(pieces[2]);
  fillers_.erase(std::find(fillers_.begin(), fillers_.end(), pieces[2]));
  const DWORD before = GetFreeSpace(0);
  hintMessage = HintMessageState{};
  RunMemoryTestTimer(kMainWindow);
  EXPECT_EQ(Shown(), std::vector<UINT>{IDS_E002_INSUFFICIENT_MEMORY});
  EXPECT_EQ(GetFreeSpace(0), before);  // the target released again
  EXPECT_EQ(measurementSet.memoryIndex, 77);
}

TEST_F(MemoryTest, DoesNothingWhileAReviewIsActive) {
  LeaveFree(280 * 1024);
  reviewActive = 1;
  measurementSet.memoryIndex = 77;
  RunMemoryTestTimer(kMainWindow);
  RunMemoryTestClock(kMainWindow);
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(measurementSet.memoryIndex, 77);
}

}  // namespace
