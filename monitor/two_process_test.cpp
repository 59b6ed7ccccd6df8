// The monitor's figures move when another real process of the session makes objects.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "monitor/accounting.h"
#include "monitor/monitor_test_support.h"
#include "platform/kernel/system_heaps.h"

#ifdef HEAPDEMO_PATH

namespace {

using BesideAnotherProgram = monitor_testing::MonitorTest;

// Starts heapdemo in the test's session; returns once it holds its objects.
pid_t StartHeapDemo(const std::string& session, int pens) {
  std::string sessionOption = "--session=" + session;
  std::string pensText = std::to_string(pens);
  int out[2];
  // The pipe carries the child's standard output back, so the parent can wait for its ready line
  // instead of guessing a delay.
  if (pipe(out) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    execl(HEAPDEMO_PATH, "heapdemo", sessionOption.c_str(), "120", pensText.c_str(), static_cast<char*>(nullptr));
    // Reached only if execl fails. _exit skips the exit handlers and buffered output copied from
    // the test process; the closed pipe then gives the parent an empty line.
    _exit(127);
  }
  // The parent's copy of the write end must go, or read would never see end of file when the child
  // dies before printing.
  close(out[1]);
  // Its one line says that everything is made.
  std::string line;
  char c;
  while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
  close(out[0]);
  // An early end of file also lands here, since an empty line lacks the prefix. The child is
  // killed and reaped before failure is reported.
  if (line.rfind("heapdemo:", 0) != 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
  }
  return pid;
}

// Ends the program however the test leaves.
struct Ended {
  pid_t pid;
  ~Ended() { End(); }
  void End() {
    // A failed start leaves -1, and kill(-1) would signal every process it may reach. The zero set
    // below makes the destructor harmless after an explicit End.
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    // Waiting here means that the next measurement comes after the process has really gone.
    waitpid(pid, nullptr, 0);
    pid = 0;
  }
};

TEST_F(BesideAnotherProgram, FiguresMoveWhileItHoldsObjectsAndComeBackWhenItEnds) {
  // These two objects exist before the first sample, so they weigh equally on all three samples
  // and drop out of the comparison.
  ASSERT_NE(kernel::NewMenuRecord(32), 0);
  ASSERT_NE(kernel::NewMenuText(kAboutItemText), 0);
  ReadMemoryTotals();
  LocateHeaps();
  ASSERT_TRUE(heapLocation.heapsAvailable);
  MeasureResources();
  ResourceSample before = resourceSample;

  Ended demo{StartHeapDemo(options_.name, 200)};
  ASSERT_GT(demo.pid, 0);
  MeasureResources();
  // MeasureResources overwrites the global sample, so each stage keeps a copy.
  ResourceSample during = resourceSample;

  demo.End();
  MeasureResources();
  ResourceSample after = resourceSample;

  // 200 pens of 40 bytes, a window record, a menu record, a menu text and 130 K of blocks.
  EXPECT_LE(during[ResourceKind::Gdi].freeAmount, before[ResourceKind::Gdi].freeAmount - 200 * 40);
  EXPECT_GT(during[ResourceKind::Gdi].percentUsed, before[ResourceKind::Gdi].percentUsed);
  EXPECT_LE(during[ResourceKind::User].freeAmount, before[ResourceKind::User].freeAmount - 120);
  EXPECT_LE(during[ResourceKind::Menu].freeAmount, before[ResourceKind::Menu].freeAmount - 32);
  EXPECT_LE(during[ResourceKind::String].freeAmount, before[ResourceKind::String].freeAmount - 16);
  EXPECT_LE(during[ResourceKind::System].freeAmount, before[ResourceKind::System].freeAmount - 129);

  // Equality is exact: anything the ended program left allocated would show in its kind.
  for (int16_t k = 0; k < kResourceKinds; ++k) {
    EXPECT_EQ(after.kind[k].freeAmount, before.kind[k].freeAmount) << "kind " << k;
  }
}

TEST_F(BesideAnotherProgram, AccountingReportsItsInstancesStartedAndEndedAndItsGdiItems) {
  // Accounting starts before either program, so both count as new in the first step. The second
  // step compares with the first, which is why the started names are gone by then.
  StartAccounting();
  const int16_t itemsBefore = GdiItemCount();
  Ended first{StartHeapDemo(options_.name, 50)};
  Ended second{StartHeapDemo(options_.name, 50)};
  ASSERT_GT(first.pid, 0);
  ASSERT_GT(second.pid, 0);
  AccountingFigures figures{};
  AccountingStep(&figures);
  EXPECT_STREQ(taskChanges.started[0], "HEAPDEMO");
  EXPECT_STREQ(taskChanges.started[1], "HEAPDEMO");
  EXPECT_STREQ(taskChanges.started[2], "");
  EXPECT_STREQ(figures.firstStarted, "HEAPDEMO");
  EXPECT_GE(figures.gdiItemCount, itemsBefore + 100);  // their pens

  first.End();
  second.End();
  AccountingStep(&figures);
  EXPECT_STREQ(taskChanges.started[0], "");
  EXPECT_STREQ(taskChanges.ended[0], "HEAPDEMO");
  EXPECT_STREQ(taskChanges.ended[1], "HEAPDEMO");
  EXPECT_STREQ(taskChanges.ended[2], "");
  EXPECT_EQ(figures.gdiItemCount, itemsBefore);  // their items' room joined again
}

}  // namespace

#endif
