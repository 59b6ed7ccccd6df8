#include "bench/measure/timing.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/machine/clock.h"
#include "platform/machine/dos.h"
#include "platform/machine/dos_services.h"

namespace {

// Every read of the time moves it on by a whole number of timer periods, so the burst (one
// read when counting starts, one when the count is read) takes exactly `step` counts.
class SteppingClock final : public machine::Clock {
 public:
  explicit SteppingClock(uint64_t step) : step_(step) {}
  uint64_t Nanoseconds() const override {
    inner_.AdvancePitTicks(step_);
    return inner_.Nanoseconds();
  }
  time_t CalendarSeconds() const override { return 0; }

 private:
  uint64_t step_;
  mutable machine::TestClock inner_;
};

class TimerFixture : public ::testing::Test {
 protected:
  void Use(const machine::Clock& clock) {
    machine::SetClockForTesting(&clock);
    machine::ResetMachineForTesting();
  }
  void TearDown() override {
    machine::SetClockForTesting(nullptr);
    machine::ResetMachineForTesting();
  }
};

// Channel 0 counts down from 65536; half a unit past the start of unit j its high byte is
// 255 - j, which the stopwatch reads as v = j.
uint64_t TicksAtV(int v, int periods = 0) { return static_cast<uint64_t>(periods) * 65536 + v * 256 + 128; }

using StopwatchReadings = TimerFixture;

TEST_F(StopwatchReadings, ReadHighByteAgainstTheBase) {
  struct Case {
    int baseV, laterV, laterPeriods, expected;
  } cases[] = {
      {10, 50, 0, 40},
      {200, 20, 1, 75},  // the counter wrapped: one unit short, as the stopwatch always read it
      {0, 254, 0, 254},
      {30, 30, 0, 0},  // an unchanged high byte: under one unit
  };
  for (const Case& c : cases) {
    machine::TestClock clock;
    Use(clock);
    ProgramSystemTimer();
    clock.AdvancePitTicks(TicksAtV(c.baseV));
    pitStarted = 0;
    EXPECT_EQ(ReadPitElapsed(), 0);
    EXPECT_EQ(pitStarted, 1);
    EXPECT_EQ(pitBase, c.baseV);
    clock.AdvancePitTicks(TicksAtV(c.laterV, c.laterPeriods) - TicksAtV(c.baseV));
    EXPECT_EQ(ReadPitElapsed(), c.expected) << "base " << c.baseV << " later " << c.laterV;
    EXPECT_TRUE(machine::InterruptsEnabled());
  }
}

TEST(RepeatFactor, DoublesAndMakesTheDoublingsAReadingForetellsAtOnce) {
  struct Case {
    int32_t factor;
    int16_t units;
    int32_t next;
  } cases[] = {
      // clang-format off
      {1, 0, 2},  {1, 15, 2},  // too few units to foretell from: one doubling
      {1, 16, 4},              // 16 foretells 64 at four times the count
      {2, 16, 8}, {1, 31, 4}, {1, 32, 2}, {4, 63, 8},
      {1 << 15, 1, 1 << 16}, {1 << 15, 20, 1 << 16},  // never past the limit
      // clang-format on
  };
  for (const Case& c : cases) EXPECT_EQ(NextRepeatFactor(c.factor, c.units), c.next) << c.factor << " " << c.units;
}

// A section whose successive timings read the units a case gives, on a test clock.
class ResolvedSection : public TimerFixture {
 protected:
  void SetUp() override {
    Use(clock_);
    clock_.AdvancePitTicks(128);
    ProgramSystemTimer();
    clock_.AdvancePitTicks(128);  // half a unit in, so whole units read exactly
  }
  // Moves the clock so that the running section reads `units`, one unit more across the
  // counter's wrap, which reads one short; past the stopwatch's range it reads what it reads.
  void RunForUnits(int16_t units) {
    const uint64_t now = clock_.Nanoseconds() * machine::kPitHz / 1000000000u;
    const int v = static_cast<int>((now - 128) % 65536 / 256);
    const int16_t given = v + units > 255 && units < 255 ? units + 1 : units;
    clock_.AdvancePitTicks(static_cast<uint64_t>(given) * 256);
  }
  machine::TestClock clock_;
};

TEST_F(ResolvedSection, ARepeatedSectionKeepsItsFastestTimingAndAPeriodOneIsTimedOnce) {
  struct Case {
    const char* what;
    bool calibrating;
    int32_t maxFactor;
    std::vector<int16_t> units;  // what each run of the work reads, in order
    int32_t factor;
    int16_t reading;
    int32_t counted;  // timings that count
  } cases[] = {
      {"resolves as configured: once, as the period test", true, kMaxRepeatFactor, {100}, 1, 100, 1},
      {"a later section at the configured count: once", false, kMaxRepeatFactor, {30}, 1, 30, 1},
      {"doubled, then foretold; the fastest of three", true, kMaxRepeatFactor, {8, 16, 80, 70, 90}, 8, 70, 3},
      {"a later repeated section: three timings", false, kMaxRepeatFactor, {95, 99, 91}, 4, 91, 3},
      // 300 units pass the stopwatch's range and read 45: a long section, never the fastest.
      {"a wrapped timing is not taken", true, kMaxRepeatFactor, {40, 300, 90, 95}, 2, 90, 3},
      {"a section that cannot repeat", true, 1, {3}, 1, 3, 1},
      {"a stopped clock: up to the limit, then once", true, kMaxRepeatFactor, std::vector<int16_t>(17, 0),
       kMaxRepeatFactor, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    size_t run = 0;
    int32_t counted = 0;
    int32_t factor = c.calibrating ? 1 : c.factor;
    const int16_t reading = TimeResolvedSection(
        factor, c.calibrating, c.maxFactor,
        [&](int32_t) {
          ASSERT_LT(run, c.units.size());
          RunForUnits(c.units[run++]);
        },
        [&](int32_t k, uint64_t) {
          EXPECT_EQ(k, c.factor);
          ++counted;
        });
    EXPECT_EQ(run, c.units.size());
    EXPECT_EQ(factor, c.factor);
    EXPECT_EQ(reading, c.reading);
    EXPECT_EQ(counted, c.counted);
  }
}

using InstructionBurst = TimerFixture;

TEST_F(InstructionBurst, ReturnsChannelTwoCountsAndLeavesTheSpeakerAlone) {
  for (BOOL wide : {FALSE, TRUE}) {
    SteppingClock clock(140);
    Use(clock);
    outp(0x61, 0x02);  // speaker data bit on, gate off
    EXPECT_EQ(TimeInstructionBurst(wide), 140);
    EXPECT_EQ(inp(0x61) & 0x03, 0x03);  // gate left set, speaker bit untouched
    EXPECT_TRUE(machine::InterruptsEnabled());
  }
}

TEST_F(InstructionBurst, ClassTwoBurstOf140CountsIsFourMhz) {
  SteppingClock clock(140);
  Use(clock);
  EXPECT_EQ(MeasureCpuMhz(2), 4u);  // 1193180 * 500 / 140 = 4261357 Hz
  EXPECT_TRUE(machine::InterruptsEnabled());
}

TEST(ClockRate, CyclesOfTheClassOverTheCounts) {
  struct Case {
    int16_t cpuClass;
    uint16_t counts;
    uint32_t mhz;
  } cases[] = {
      {2, 140, 4},  {0, 1, 3937},  // 1193180 * 3300 still fits in 32 bits unsigned
      {3, 100, 24},                // 1193180 * 2060 / 100
      {4, 20, 50},                 // 1193180 * 840 / 20
      {4, 0, 1002},                // under one count: timed as one, the fastest rate the timer tells
      {5, 20, 50},                 // an unclassified processor is timed as a 486
      {9, 20, 50},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClockRateFromBurst(c.cpuClass, c.counts), c.mhz) << "class " << c.cpuClass << " counts " << c.counts;
  }
}

TEST(ClockRate, SnapsToNominalSpeeds) {
  struct Case {
    uint32_t measured;
    int16_t mhz, multiplied;
  } cases[] = {
      {64, 66, 1},   {45, 50, 1}, {52, 50, 0}, {80, 80, 0}, {91, 100, 1},    {109, 100, 1},     {90, 90, 0},
      {110, 110, 0}, {59, 66, 1}, {70, 66, 1}, {71, 71, 0}, {47, 50, 0},     {58, 50, 0},       {42, 50, 1},
      {46, 50, 1},   {37, 40, 1}, {41, 40, 1}, {36, 36, 0}, {29, 33, 0},     {35, 33, 0},       {23, 25, 0},
      {28, 25, 0},   {22, 22, 0}, {19, 20, 0}, {21, 20, 0}, {15, 16, 0},     {18, 16, 0},       {14, 14, 0},
      {10, 12, 0},   {13, 12, 0}, {9, 9, 0},   {4, 4, 0},   {1002, 1002, 0}, {70000, 32767, 0},
  };
  for (const Case& c : cases) {
    NominalClock n = SnapCpuMhz(c.measured);
    EXPECT_EQ(n.mhz, c.mhz) << c.measured;
    EXPECT_EQ(n.clockMultiplied, c.multiplied) << c.measured;
  }
}

}  // namespace
