/*
 * Checks the start-up decisions and first allocations inside the fixture's private session.
 * Version, debug flag and previous instance are each set up there, then the real start-up
 * functions run and their globals or error boxes are compared. The history tests watch the global
 * heap's free space around allocation and release.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "monitor/monitor_test_support.h"
#include "platform/kernel/global_heap.h"

namespace {

using StartupFacts = monitor_testing::MonitorTest;

TEST_F(StartupFacts, Windows310IsWindows31AndTheDebugFlagIsTheLayers) {
  DecideStartupFacts();
  EXPECT_TRUE(windows31);
  EXPECT_EQ(debugWindows, 0);

  WritePrivateProfileString("Layer", "Debug", "1", "SYSTEM.INI");
  home_.Reload();
  // The metric is read afresh on each call, so deciding again picks up the changed setting.
  DecideStartupFacts();
  EXPECT_EQ(debugWindows, 1);
}

TEST_F(StartupFacts, Windows300IsNotWindows31) {
  UseWindows30();
  EXPECT_FALSE(windows31);
}

TEST_F(StartupFacts, ASecondCopyIsRefusedWithItsMessage) {
  kernel::Session::TaskStart first, second;
  ASSERT_TRUE(session_->StartTask("KSTRSRM", "C:\\KSTRSRM.EXE", &first));
  std::string error;
  auto other = kernel::Session::Open(options_, &error);
  ASSERT_TRUE(other) << error;
  // Both sessions are opened with the same options, so this start finds the first copy as its
  // previous instance.
  ASSERT_TRUE(other->StartTask("KSTRSRM", "C:\\KSTRSRM.EXE", &second));
  kernel::Session::MakeCurrent(session_.get());

  bool refused = true;
  EXPECT_TRUE(ErrorBoxesOf([&] { refused = RefuseSecondInstance(first.hPrevInstance); }).empty());
  EXPECT_FALSE(refused);
  EXPECT_EQ(ErrorBoxesOf([&] { refused = RefuseSecondInstance(second.hPrevInstance); }),
            std::vector<std::string>{"Kestrune SRM Already Active"});
  EXPECT_TRUE(refused);
  other->EndTask();
  session_->EndTask();
}

TEST_F(StartupFacts, SystemGaugeStartsFromTheFreeSpace) {
  SetInitialSystemFree();
  // GetFreeSpace counts bytes and the sample kilobytes: 2097152 bytes would give 2048.
  EXPECT_EQ(resourceSample[ResourceKind::System].freeAmount, static_cast<int32_t>(GetFreeSpace(0) >> 10));
  EXPECT_EQ(resourceSample[ResourceKind::Gdi].freeAmount, 0);
}

TEST_F(StartupFacts, EachRunStartsANewLog) {
  std::filesystem::path log = std::filesystem::path(home_.cwd()) / "KSTRSRM.LOG";
  std::ofstream(log) << "old run\n";
  DeleteOldLog();
  EXPECT_FALSE(std::filesystem::exists(log));
  DeleteOldLog();  // nothing there: no harm
}

TEST_F(StartupFacts, HistoryBlockIsTakenFromTheGlobalHeapAndGivenBack) {
  DWORD before = GetFreeSpace(0);
  ASSERT_TRUE(AllocateHistory());
  EXPECT_EQ(GlobalSize(historyStore.detailBlock), kHistoryDetailBytes + 16);  // rounded up to 32
  EXPECT_LT(GetFreeSpace(0), before);
  FreeHistory();
  EXPECT_EQ(GetFreeSpace(0), before);
  EXPECT_EQ(historyStore.detail, nullptr);
}

TEST_F(StartupFacts, HistoryBlockFailsCleanlyOnAFullHeap) {
  while (GlobalAlloc(GMEM_FIXED, 65536) != 0) {
  }
  // Once no 64 K block fits, a smaller gap may remain, so 1 K blocks use that up before the
  // history asks.
  while (GlobalAlloc(GMEM_FIXED, 1024) != 0) {
  }
  EXPECT_FALSE(AllocateHistory());
  EXPECT_EQ(historyStore.detailBlock, 0);
}

}  // namespace
