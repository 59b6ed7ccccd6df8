/*
 * Checks the tick count's origin, which clocks a wait may move, and the timer's rounding. Clock
 * and origin are shared by the whole process, so tests that change them put them back before they
 * end.
 */
#include "platform/machine/clock.h"

#include <gtest/gtest.h>

namespace machine {
namespace {

TEST(Clock, TickCountCountsFromTheSessionsStart) {
  uint64_t now = HostClock().Nanoseconds();
  SetTickOrigin(now - 5'000'000'000ull);  // Windows started five seconds ago
  uint32_t t = TickCountMs();
  EXPECT_GE(t, 5000u);
  // The wide upper bound allows for a slow test run.
  EXPECT_LT(t, 65000u);
  TestClock clock(42'000'000);
  SetClockForTesting(&clock);
  EXPECT_EQ(TickCountMs(), 42u);  // a test clock is not shifted
  SetClockForTesting(nullptr);
  SetTickOrigin(0);
}

TEST(Clock, OnlyATestClockInPlaceIsMovedByAWait) {
  EXPECT_FALSE(AdvanceTestClock(1'000'000));  // the host clock
  TestClock clock(5'000'000);
  SetClockForTesting(&clock);
  EXPECT_TRUE(AdvanceTestClock(2'000'000));
  EXPECT_EQ(TickCountMs(), 7u);
  // The const reference selects the const Clock* overload, which leaves the clock in place but not
  // movable by a wait.
  const TestClock& readOnly = clock;
  SetClockForTesting(&readOnly);  // put in place by a test that moves it itself
  EXPECT_FALSE(AdvanceTestClock(1'000'000));
  EXPECT_EQ(TickCountMs(), 7u);
  SetClockForTesting(nullptr);
  EXPECT_FALSE(AdvanceTestClock(1'000'000));
  // 5 ms plus the one successful move of 2 ms; the refused ones added nothing.
  EXPECT_EQ(clock.Nanoseconds(), 7'000'000u);
}

TEST(Clock, PitTicksAdvanceExactly) {
  // An uneven start, so ticks begin in the middle of a period.
  TestClock clock(987654321);
  auto ticks = [&] {
    return static_cast<uint64_t>((static_cast<unsigned __int128>(clock.Nanoseconds()) * kPitHz) / 1000000000u);
  };
  uint64_t start = ticks();
  for (uint64_t step : {1ull, 7ull, 65536ull, 1193180ull}) {
    uint64_t before = ticks();
    clock.AdvancePitTicks(step);
    EXPECT_EQ(ticks() - before, step);
  }
  // The total shows that rounding does not build up over successive steps.
  EXPECT_EQ(ticks() - start, 1ull + 7 + 65536 + 1193180);
}

}  // namespace
}  // namespace machine
