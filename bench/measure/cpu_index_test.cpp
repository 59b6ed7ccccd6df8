#include "bench/measure/cpu_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/measure/clock_seams.h"
#include "bench/measure/cpu_steps.h"
#include "bench/measure/measurement_set.h"
#include "bench/measure/raw_figures.h"
#include "bench/measure/timing.h"
#include "bench/results/observation_block.h"
#include "bench/results/review_state.h"
#include "bench/settings/settings.h"
#include "platform/display/headless.h"
#include "platform/kernel/test_session.h"
#include "platform/machine/clock.h"
#include "platform/machine/dos_services.h"
#include "platform/user/user.h"
#include "platform/user/user_layer.h"

namespace {

// The settings' defaults for what the test reads.
void DefaultCpuSettings() {
  BenchSettings& s = benchSettings;
  s = BenchSettings{};
  s.krsLoops = 1070;
  s.i2ILoops = 1530, s.i2LLoops = 420, s.i2FLoops = 130, s.i2NFLoops = 40;
  s.i3ILoops = 1530, s.i3SXLLoops = 420, s.i3LLoops = 365, s.i3FLoops = 130, s.i3NFLoops = 40;
  s.i4ILoops = 1315, s.i4LLoops = 360, s.i4FLoops = 130, s.i4NFLoops = 32;
  s.cpuTestLengthMs = 200;
  s.icompCpuIndex = 0;
}

TEST(CpuSteps, LoopOfCountNRunsItsStepNMinusOneTimes) {
  struct Case {
    int32_t count, steps;
  } cases[] = {{-5, 0}, {0, 0}, {1, 0}, {2, 1}, {1000, 999}, {131068, 131067}};
  for (const Case& c : cases) {
    int32_t steps = 0;
    RunStepLoop(c.count, [&] { ++steps; });
    EXPECT_EQ(steps, c.steps) << c.count;
  }
}

TEST(CpuSteps, StepsStoreTheirResultsAndLeaveTheOperandsAsTheyWere) {
  CpuWork w;
  IntegerStep(w);
  EXPECT_EQ(w.integerVariable, 1);
  const uint8_t abcde[5] = {'A', 'B', 'C', 'D', 'E'};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(w.fiveBytes[i], abcde[i]);
  EXPECT_EQ(w.scratch, 0);

  FloatStep(w, FloatForm::Coprocessor);
  EXPECT_NEAR(w.floatResult, 3.3333f, 1e-4f);
  w.floatResult = 0.0f;
  FloatStep(w, FloatForm::Emulator);
  EXPECT_NEAR(w.floatResult, 3.3333f, 1e-4f);
  EXPECT_EQ(w.floatOperand, 3.3333f);

  LongStep(w);
  EXPECT_EQ(w.longResult, 1);
  EXPECT_EQ(w.longOperand, 1);
}

// The measurement set and the facts the test reads, fresh for each test.
class CpuTestFixture : public kernel::testing::SessionTest {
 public:
  void SetUp() override {
    SessionTest::SetUp();
    auto d = std::make_unique<display::HeadlessDisplay>(640, 480);
    screen_ = d.get();
    user::InstallDisplayForTesting(std::move(d));
    DefaultCpuSettings();
    std::memset(&currentObservation, 0, sizeof currentObservation);
    ClearMeasurementSet();
    reviewActive = 0;
    measureClockSeams = MeasureClockSeams{};
    machine::SetClockForTesting(&clock_);
    machine::ResetMachineForTesting();
    clock_.AdvancePitTicks(128);  // half a stopwatch unit in, so whole units read exactly
    ProgramSystemTimer();
    fixture_ = this;
  }
  void TearDown() override {
    measureClockSeams = MeasureClockSeams{};
    machine::SetClockForTesting(nullptr);
    machine::ResetMachineForTesting();
    fixture_ = nullptr;
    user::ResetForTesting();
    SessionTest::TearDown();
  }

  void Facts(int16_t cpuClass, int16_t mhz, int16_t fpu) {
    currentObservation.cpuClass = cpuClass;
    currentObservation.cpuMhz = mhz;
    currentObservation.hasFpu = fpu;
  }

  // Moves the clock so that the running section reads `units` on the stopwatch: a section
  // that passes the counter's wrap reads one unit short, so it is given one more.
  void RunForUnits(int16_t units) {
    uint64_t ticks = 0;
    uint64_t now = clock_.Nanoseconds() * machine::kPitHz / 1000000000u;
    int v = static_cast<int>((now - 128) % 65536 / 256);
    int16_t given = v + units > 255 ? units + 1 : units;
    ticks = static_cast<uint64_t>(given) * 256;
    clock_.AdvancePitTicks(ticks);
  }

  // How many times a section of `count` repeats the steps of its loop's configured count:
  // the first section of each loop runs the configured count.
  int32_t FactorOf(CpuLoop loop, int32_t count) {
    int32_t& configured = configured_[static_cast<int>(loop)];
    if (configured == 0) configured = count;
    return configured > 1 ? (count - 1) / (configured - 1) : 1;
  }

  struct Ran {
    CpuLoop loop;
    int32_t count;
  };
  int32_t configured_[4] = {};
  std::vector<Ran> ran_;
  machine::TestClock clock_;
  display::HeadlessDisplay* screen_ = nullptr;
  static inline CpuTestFixture* fixture_ = nullptr;
};

using CpuTestTimer = CpuTestFixture;

TEST_F(CpuTestTimer, ChoosesLoopCountsByClassAndClock) {
  struct Case {
    int16_t cpuClass, mhz, fpu;
    int32_t integer, floating, longLoop, native;
  } cases[] = {
      {4, 66, 1, 1315 * 4, 130 * 4, 360 * 4, 1070 * 4},
      {4, 33, 1, 1315 * 2, 130 * 2, 360 * 2, 1070 * 2},
      {4, 33, 0, 1315 * 2, 32 * 2, 360 * 2, 1070 * 2},
      {5, 66, 1, 1315 * 4, 130 * 4, 360 * 4, 1070 * 4},
      {3, 33, 1, 1530, 130, 365, 1070},
      {3, 20, 0, 1530, 26, 420, 1070},
      {2, 12, 0, 1530, 26, 420, 1070},
  };
  for (const Case& c : cases) {
    Facts(c.cpuClass, c.mhz, c.fpu);
    ran_.clear();
    measureClockSeams.cpuLoopRan = [](CpuLoop loop, int32_t count) {
      fixture_->ran_.push_back({loop, count});
      fixture_->RunForUnits(250);  // the first pass ends the 200 ms test
    };
    RunCpuTestTimer();
    ASSERT_EQ(ran_.size(), 4u);
    EXPECT_EQ(ran_[0].loop, CpuLoop::Integer);
    EXPECT_EQ(ran_[0].count, c.integer) << c.cpuClass << " " << c.mhz;
    EXPECT_EQ(ran_[1].count, c.floating) << c.cpuClass << " " << c.mhz;
    EXPECT_EQ(ran_[2].count, c.longLoop) << c.cpuClass << " " << c.mhz;
    EXPECT_EQ(ran_[3].loop, CpuLoop::Native);
    EXPECT_EQ(ran_[3].count, c.native) << c.cpuClass << " " << c.mhz;
  }
}

TEST_F(CpuTestTimer, ReplacesOutliersByTheAverageOverThePassesUsed) {
  // Integer sections of 100, 100, 100 and 150 units; the fourth pass ends the 100 ms test.
  Facts(4, 33, 1);
  static int pass;
  pass = 0;
  measureClockSeams.cpuLoopRan = [](CpuLoop loop, int32_t count) {
    if (loop == CpuLoop::Integer) {
      fixture_->RunForUnits(pass == 3 ? 150 : 100);
      ++pass;
    } else {
      // 10 units are timed as 80, eight sections at once, three times, and scaled back.
      fixture_->RunForUnits(static_cast<int16_t>(10 * fixture_->FactorOf(loop, count)));
    }
  };
  // The first pass, with the other loops' trials, takes 195 ms, the later ones 176 ms.
  benchSettings.cpuTestLengthMs = 600;
  RunCpuTestTimer();
  EXPECT_EQ(pass, 4);
  MeasurementSet& m = measurementSet;
  // avg 112, limits 101 and 123: all four become 112.
  EXPECT_EQ(m.int16Ticks, 112);
  EXPECT_EQ(m.int16Index, 45600 / (1120 / 2));
  EXPECT_EQ(m.nativeTicks, 10);
  EXPECT_EQ(m.floatTicks, 10);
  EXPECT_EQ(m.int32Ticks, 10);
  EXPECT_EQ(m.floatIndex, 45600 / 50 * 3);
  EXPECT_EQ(m.int32Index, 45600 / 50);
  EXPECT_EQ(m.nativeCpuIndex, 45600 / 50 * 250 / 350);
  EXPECT_EQ(rawFigures.cpu[static_cast<int>(CpuLoop::Integer)].countUsed, 1315 * 2);
  EXPECT_EQ(rawFigures.cpu[static_cast<int>(CpuLoop::Native)].countUsed, (1070 * 2 - 1) * 8 + 1);
}

TEST_F(CpuTestTimer, NormalisesForTheLoopCounts) {
  struct Case {
    int16_t cpuClass, mhz, fpu;
    int32_t nativeIndex, floatIndex;
  } cases[] = {
      // 50 units: t10 500.
      {4, 66, 1, 45600 / 125 * 250 / 350, 45600 / 125 * 3},
      {4, 33, 1, 45600 / 250 * 250 / 350, 45600 / 250 * 3},
      {3, 33, 1, 45600 / 500 * 250 / 350, 45600 / 500 * 3},
      {3, 33, 0, 45600 / 500 * 250 / 350, 45600 / 750 * 3},  // emulated float: t10 * 3 / 2
  };
  for (const Case& c : cases) {
    ClearMeasurementSet();
    Facts(c.cpuClass, c.mhz, c.fpu);
    std::fill(std::begin(configured_), std::end(configured_), 0);
    // 50 units are timed as 100, two sections at once: the indices are the period ones.
    measureClockSeams.cpuLoopRan = [](CpuLoop loop, int32_t count) {
      fixture_->RunForUnits(static_cast<int16_t>(50 * fixture_->FactorOf(loop, count)));
    };
    RunCpuTestTimer();
    EXPECT_EQ(measurementSet.nativeTicks, 50);
    EXPECT_EQ(measurementSet.nativeCpuIndex, c.nativeIndex) << c.cpuClass << " " << c.mhz << " " << c.fpu;
    EXPECT_EQ(measurementSet.floatIndex, c.floatIndex) << c.cpuClass << " " << c.mhz << " " << c.fpu;
  }
}

TEST_F(CpuTestTimer, ASectionTheStopwatchCannotResolveIsRepeatedAndScaledBack) {
  // Two machines with the same work: one whose sections read 128 units, and one 256 times
  // faster, whose sections take half a unit. The fast one times each loop at doubled counts
  // until it reads 64 units (128 times the steps; from 16 units on, the doublings still
  // needed are made at once) and rates it as a stopwatch that resolved half units would:
  // exactly 256 times the slow machine's unrounded figure.
  Facts(4, 33, 1);
  struct Machine {
    int32_t halfUnitsPerConfiguredSection;
    int32_t factor;
    int32_t expectedRaw;
  } machines[] = {
      {256, 1, 45600 / 640},              // t10 1280, d 640
      {1, 128, 45600 * 128 / (640 / 2)},  // 64 units at 128 times: t10 640, d 320
  };
  static int32_t halfUnits;
  static std::vector<int32_t>* counts;
  for (const Machine& m : machines) {
    SCOPED_TRACE(m.factor);
    ClearMeasurementSet();
    std::fill(std::begin(configured_), std::end(configured_), 0);
    std::vector<int32_t> nativeCounts;
    counts = &nativeCounts;
    halfUnits = m.halfUnitsPerConfiguredSection;
    measureClockSeams.cpuLoopRan = [](CpuLoop loop, int32_t count) {
      if (loop == CpuLoop::Native) counts->push_back(count);
      fixture_->RunForUnits(static_cast<int16_t>(halfUnits * fixture_->FactorOf(loop, count) / 2));
    };
    RunCpuTestTimer();
    const CpuLoopFigures& native = rawFigures.cpu[static_cast<int>(CpuLoop::Native)];
    EXPECT_EQ(native.configuredCount, 1070 * 2);
    EXPECT_EQ(native.countUsed, (1070 * 2 - 1) * m.factor + 1);
    // The first pass doubles the count until the section resolves; the later ones keep it.
    ASSERT_GE(nativeCounts.size(), 2u);
    for (size_t k = 0; k + 1 < nativeCounts.size() && nativeCounts[k] != native.countUsed; ++k) {
      const int32_t ratio = (nativeCounts[k + 1] - 1) / (nativeCounts[k] - 1);
      EXPECT_EQ(nativeCounts[k + 1] - 1, (nativeCounts[k] - 1) * ratio);
      EXPECT_TRUE(ratio >= 2 && (ratio & (ratio - 1)) == 0) << ratio;
    }
    EXPECT_EQ(nativeCounts.back(), native.countUsed);
    EXPECT_EQ(native.timingsPerSection, m.factor == 1 ? 1 : kSectionTimings);
    EXPECT_EQ(measurementSet.int16Index, m.expectedRaw);
    EXPECT_EQ(measurementSet.int32Index, m.expectedRaw);
    EXPECT_EQ(measurementSet.floatIndex, m.expectedRaw * 3);
    EXPECT_EQ(measurementSet.nativeTicks, m.factor == 1 ? 128 : 0);  // in whole units of a configured section
  }
}

TEST_F(CpuTestTimer, ARepeatedSectionIsRatedByItsFastestTiming) {
  // A unit a configured section: doubled to 16 units, then 64 at once. The three timings at
  // 64 times the steps read 80, 64 and 72; the 64 rates the machine, not their mean.
  Facts(4, 33, 1);
  static int timing[4];
  std::fill(std::begin(timing), std::end(timing), 0);
  measureClockSeams.cpuLoopRan = [](CpuLoop loop, int32_t count) {
    const int32_t factor = fixture_->FactorOf(loop, count);
    static constexpr int16_t kResolved[3] = {80, 64, 72};
    int& t = timing[static_cast<int>(loop)];
    fixture_->RunForUnits(factor < 64 ? static_cast<int16_t>(factor) : kResolved[t++ % 3]);
  };
  RunCpuTestTimer();
  const int32_t raw = 45600 * 64 / (640 / 2);  // t10 640 at 64 times, d 320
  MeasurementSet& m = measurementSet;
  EXPECT_EQ(m.int16Index, raw);
  EXPECT_EQ(m.int32Index, raw);
  EXPECT_EQ(m.floatIndex, raw * 3);
  EXPECT_EQ(m.nativeCpuIndex, raw * 250 / 350);
  for (const CpuLoopFigures& f : rawFigures.cpu) {
    EXPECT_EQ(f.countUsed, (f.configuredCount - 1) * 64 + 1);
    EXPECT_EQ(f.timingsPerSection, kSectionTimings);
    EXPECT_EQ(f.sections, kSectionTimings);  // one pass: it ends the 200 ms test
    EXPECT_EQ(f.steps, static_cast<int64_t>(kSectionTimings) * (f.countUsed - 1));
  }
}

TEST_F(CpuTestTimer, DoesNothingWhileAReviewIsActive) {
  Facts(4, 66, 1);
  currentObservation.cpuIndex = 123;
  currentObservation.icompIndex = 45;
  currentObservation.nativeCpuIndex = 67;
  reviewActive = 1;
  static int sections;
  sections = 0;
  measureClockSeams.cpuLoopRan = [](CpuLoop, int32_t) { ++sections; };
  const StatRecordImage before = StatRecordToImage(currentObservation);
  RunCpuTestTimer();
  RunCpuTestClock();
  EXPECT_EQ(sections, 0);
  EXPECT_EQ(StatRecordToImage(currentObservation), before);
  EXPECT_EQ(measurementSet.previousCpuIndex, 0);
  EXPECT_EQ(measurementSet.int16Index, 0);
}

using CpuTestClock = CpuTestFixture;

TEST_F(CpuTestClock, ScalesLoopCountsAndCountsPassesPerWindow) {
  Facts(4, 66, 1);
  static int passes;
  passes = 0;
  measureClockSeams.cpuLoopRan = [](CpuLoop loop, int32_t count) {
    if (passes++ == 0 || fixture_->ran_.back().loop != loop) fixture_->ran_.push_back({loop, count});
    // Integer 2 ms a pass (500 fit), floating 4 ms (250), long 0.5 ms (1000 in 500 ms),
    // native 1 ms (1000 in 1000 ms of the 2000 ms window).
    uint64_t us = loop == CpuLoop::Integer    ? 2000
                  : loop == CpuLoop::Floating ? 4000
                  : loop == CpuLoop::Long     ? 500
                                              : 1000;
    fixture_->clock_.Advance(us * 1000);
  };
  static display::PointerShape during;
  during = display::PointerShape::Arrow;
  SetCursor(LoadCursor(0, IDC_ARROW));
  static void (*const stepped)(CpuLoop, int32_t) = measureClockSeams.cpuLoopRan;
  measureClockSeams.cpuLoopRan = [](CpuLoop loop, int32_t count) {
    during = fixture_->screen_->GetPointerShape();
    stepped(loop, count);
  };
  RunCpuTestClock();

  ASSERT_EQ(ran_.size(), 4u);
  EXPECT_EQ(ran_[0].count, 1315 * 106 / 100 / 2);        // 696
  EXPECT_EQ(ran_[1].count, 130 * 130 / 100 * 70 / 100);  // 118
  EXPECT_EQ(ran_[2].count, 360 * 106 / 100);             // 381
  EXPECT_EQ(ran_[3].count, 1070 * 240 / 246 / 2);        // 521
  MeasurementSet& m = measurementSet;
  EXPECT_EQ(m.int16Index, 500 / 2);
  EXPECT_EQ(m.floatIndex, 250 * 3);
  EXPECT_EQ(m.int32Index, 2000);                      // 1000 * 1000 / 500
  EXPECT_EQ(m.nativeCpuIndex, 1000 / 2 * 250 / 350);  // 2000 * 1000 / 1000 passes, per 2 s
  EXPECT_EQ(during, display::PointerShape::Wait);     // the hourglass while it runs
  EXPECT_EQ(screen_->GetPointerShape(), display::PointerShape::Arrow);
}

TEST_F(CpuTestClock, EmulatedFloatCountsForLaterProcessors) {
  Facts(4, 33, 0);
  measureClockSeams.cpuLoopRan = [](CpuLoop loop, int32_t count) {
    if (loop == CpuLoop::Floating && fixture_->ran_.empty()) fixture_->ran_.push_back({loop, count});
    fixture_->clock_.Advance(5000000);
  };
  RunCpuTestClock();
  ASSERT_EQ(ran_.size(), 1u);
  EXPECT_EQ(ran_[0].count, 32 * 110 / 100);
}

TEST_F(CpuTestClock, APassLimitReachedBeforeTheTickCountResolvesIsDoubled) {
  // 0.1 ms a pass: 1000 passes take 100 ms, 2000 take 200, and 4000 take 400 ms, which the
  // tick count resolves; from there the period scaling to the window.
  Facts(4, 66, 1);
  measureClockSeams.cpuLoopRan = [](CpuLoop, int32_t) { fixture_->clock_.Advance(100'000); };
  RunCpuTestClock();
  MeasurementSet& m = measurementSet;
  EXPECT_EQ(m.int16Index, 1000 * 4000 / 400 / 2);
  EXPECT_EQ(m.int32Index, 1000 * 4000 / 400);
  EXPECT_EQ(m.nativeCpuIndex, 2000 * 4000 / 400 * 1000 / 2000 / 2 * 250 / 350);
  EXPECT_EQ(rawFigures.cpuVariant, 2);
  EXPECT_EQ(rawFigures.cpu[static_cast<int>(CpuLoop::Native)].sections, 4000);
}

using CpuIndexCombination = CpuTestFixture;

// The iCOMP components as a test run would leave them.
void SetComponents(int32_t int16Index, int32_t floatIndex, int32_t int32Index) {
  measurementSet.int16Index = int16Index;
  measurementSet.floatIndex = floatIndex;
  measurementSet.int32Index = int32Index;
}

TEST_F(CpuIndexCombination, WeighsTheComponentsOntoTheIcompScale) {
  MeasurementSet& m = measurementSet;
  SetComponents(400, 300, 500);
  CombineCpuIndices(350, FALSE);
  EXPECT_EQ(m.icompIndex, 197);  // 417 * 166 / 350
  EXPECT_EQ(m.nativeCpuIndex, 250);
  EXPECT_EQ(m.cpuIndex, 250);
  ClearMeasurementSet();
  SetComponents(400, 300, 500);
  CombineCpuIndices(350, TRUE);
  EXPECT_EQ(m.cpuIndex, 296);  // 197 * 250 / 166
}

TEST_F(CpuIndexCombination, IgnoresDropsOfLessThanTwenty) {
  struct Case {
    int32_t nativeValue;
    int16_t cpu, icomp, native;
  } cases[] = {
      {399, 300, 197, 300},  // new 285: each value keeps the larger of new and previous
      {392, 280, 197, 280},  // new 280: a drop of 20, all three new values stand
  };
  for (const Case& c : cases) {
    MeasurementSet& m = measurementSet;
    m.previousCpuIndex = 300;
    m.previousIcompIndex = 150;
    m.previousNativeCpuIndex = 300;
    SetComponents(400, 300, 500);
    CombineCpuIndices(c.nativeValue, FALSE);
    EXPECT_EQ(m.cpuIndex, c.cpu) << c.nativeValue;
    EXPECT_EQ(m.icompIndex, c.icomp) << c.nativeValue;
    EXPECT_EQ(m.nativeCpuIndex, c.native) << c.nativeValue;
  }
}

TEST_F(CpuIndexCombination, LargeComponentsSaturateTheStoredIndices) {
  MeasurementSet& m = measurementSet;
  SetComponents(1000000, 3000000, 1000000);
  CombineCpuIndices(45600, TRUE);
  EXPECT_EQ(m.icompIndex, 32767);
  EXPECT_EQ(m.cpuIndex, 32767);
  EXPECT_EQ(m.nativeCpuIndex, 32571);
  // Just below the 16-bit limit the weighted sum is what the 16-bit program kept.
  ClearMeasurementSet();
  SetComponents(30000, 30000, 30000);
  CombineCpuIndices(0, FALSE);
  EXPECT_EQ(m.icompIndex, 30000 * 166 / 350);
}

}  // namespace
