// The idle action's sleep: the loop waits exactly until the next timed duty falls due.
#include <gtest/gtest.h>

#include "bench/results/review_state.h"
#include "bench/shell/scheduler.h"
#include "bench/shell/shell_test_fixture.h"

namespace {

using IdleWait = shell_testing::ShellWindowTest;

struct Duties {
  DWORD twoSecond, cpuTest, raise;
  bool operator==(const Duties&) const = default;
};
Duties Now() { return {scheduler.lastTwoSecondTick, scheduler.lastCpuTestTime, scheduler.lastRaiseTime}; }

TEST_F(IdleWait, NothingRunsBeforeTheWaitEndsAndADutyRunsWhenItDoes) {
  Start();
  EXPECT_EQ(MsUntilNextIdleDuty(), 0);  // the first CPU test is requested
  Idle();
  for (int round = 0; round < 6; ++round) {
    const int32_t wait = MsUntilNextIdleDuty();
    ASSERT_GT(wait, 0) << round;
    ASSERT_LE(wait, 2001) << round;  // the two-second duties bound every wait
    const Duties before = Now();
    Advance(static_cast<uint64_t>(wait - 1));
    Idle();
    EXPECT_EQ(Now(), before) << round;
    Advance(1);
    Idle();
    EXPECT_NE(Now(), before) << round;
  }
}

TEST_F(IdleWait, ATestDueDuringAReviewWaitsForInputNotForTheClock) {
  Setting("Test Seconds", "2");
  Start();
  Idle();
  reviewActive = 1;
  scheduler.cpuTestRequested = TRUE;
  Advance(5000);
  EXPECT_GT(MsUntilNextIdleDuty(), 0);
  reviewActive = 0;
  EXPECT_EQ(MsUntilNextIdleDuty(), 0);
  scheduler.cpuTestRequested = FALSE;
}

}  // namespace
