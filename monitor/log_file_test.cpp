// The sample log: its header, the entry line's fixed and shifting columns, the task lines, and
// the file written through the DOS text streams (CR LF line ends), closed between samples.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "monitor/accounting.h"
#include "monitor/log_file.h"
#include "monitor/monitor_test_support.h"
#include "platform/kernel/full_disk.h"
#include "platform/machine/clock.h"

namespace {

struct LineCase {
  const char* name;
  int16_t percent[5];
  int32_t used[5];
  bool accounting;
  int16_t gdiItems;
  const char* line;
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class EntryLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(EntryLine, PadsEachFieldToItsWidth) {
  const LineCase& c = GetParam();
  monitor_testing::ResetMonitorRecords();
  for (int16_t k = 0; k < kResourceKinds; ++k) resourceSample.kind[k].percentUsed = c.percent[k];
  monitorSettings.resourceAccounting = c.accounting ? 1 : 0;
  gdiHeapCounts = GdiHeapCounts{};
  gdiHeapCounts.count[0] = c.gdiItems;
  EXPECT_EQ(FormatLogEntry("14:03:22", c.used), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EntryLine,
    // clang-format off
    ::testing::Values(
        LineCase{"Typical", {67, 45, 38, 12, 9}, {2345, 29490, 24903, 7864, 5898}, true, 412,
                 "14:03:22  67% 2345    45% 29490   38% 24903   12% 7864    9%  5898      412"},
        // 100% leaves no room before the used amount.
        LineCase{"HundredPercent", {100, 100, 5, 0, 0}, {65536, 65536, 300, 0, 0}, true, 7,
                 "14:03:22  100%65536   100%65536   5%  300     0%  0     0%  0       7"},
        // Fewer than three digits: five spaces (seven for String), so the columns shift left.
        LineCase{"ShortNumbers", {0, 1, 2, 0, 0}, {0, 12, 99, 0, 1}, false, 0,
                 "14:03:22  0%  0     1%  12     2%  99     0%  0     0%  1       Off"},
        LineCase{"LongNumbers", {-97, 50, 50, 50, 50}, {-123456, 12345678, 1234567, 123, 1234567890}, true, 1000,
                 "14:03:22  -97%-123456 50% 1234567850% 1234567 50% 123     50% 12345678901000"}),
    // clang-format on
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

class LogFile : public monitor_testing::MonitorTest {
 protected:
  void SetUp() override {
    MonitorTest::SetUp();
    setenv("TZ", "UTC", 1);
    tzset();
    taskChanges = TaskChanges{};
    gdiHeapCounts = GdiHeapCounts{};
    monitorSettings.resourceAccounting = 1;
  }
  std::filesystem::path Path() const { return std::filesystem::path(home_.cwd()) / "KSTRSRM.LOG"; }
  std::string Content() const {
    std::ifstream in(Path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static void Started(int i, const char* name) { std::strcpy(taskChanges.started[i], name); }
  static void Ended(int i, const char* name) { std::strcpy(taskChanges.ended[i], name); }
  const int32_t used_[5] = {2345, 29490, 24903, 7864, 5898};
  const time_t at_ = 14 * 3600 + 3 * 60 + 22;
};

constexpr const char* kHeader =
    "Kestrune SRM 3.10 Log File\r\n\r\n"
    "Time      Memory      GDI Heap    User Heap   Menu Heap   String Heap   GDI Acct\r\n\r\n";

TEST_F(LogFile, ANewFileStartsWithTheHeaderAndEachEntryIsOnDiskWhenTheCallReturns) {
  AppendLogEntry(at_, used_);
  std::string first = Content();
  ASSERT_EQ(first.rfind(kHeader, 0), 0u) << first;
  std::string columns = "Time      Memory      GDI Heap    User Heap   Menu Heap   String Heap   GDI Acct";
  // clang-format off
  for (auto [title, at] : {std::pair{"Memory", 10}, {"GDI Heap", 22}, {"User Heap", 34}, {"Menu Heap", 46},
                           {"String Heap", 58}, {"GDI Acct", 72}}) {
    // clang-format on
    EXPECT_EQ(columns.find(title), static_cast<size_t>(at)) << title;
  }
  EXPECT_EQ(first.substr(std::strlen(kHeader)),
            "14:03:22  0%  2345    0%  29490   0%  24903   0%  7864    0%  5898      0\r\n");

  // The next entry is appended to the same file, header once.
  AppendLogEntry(at_ + 2, used_);
  std::string second = Content();
  EXPECT_EQ(second.rfind(first, 0), 0u);
  EXPECT_EQ(second.substr(first.size()).rfind("14:03:24  ", 0), 0u);
}

TEST_F(LogFile, TaskLinesListEveryNameUpToTheFirstEmptyEntry) {
  Started(0, "MYAPP");
  Started(1, "MYAPP");
  Started(2, "CLOCK");
  Ended(0, "NOTEPAD");
  AppendLogEntry(at_, used_);
  std::string text = Content().substr(std::strlen(kHeader));
  EXPECT_NE(text.find("0\r\nNew Tasks: MYAPP MYAPP CLOCK\r\nEnd Tasks: NOTEPAD\r\n"), std::string::npos) << text;

  // With accounting off: "Off" and no task lines, whatever the lists hold.
  monitorSettings.resourceAccounting = 0;
  std::string before = Content();
  AppendLogEntry(at_, used_);
  EXPECT_EQ(Content().substr(before.size()),
            "14:03:22  0%  2345    0%  29490   0%  24903   0%  7864    0%  5898      Off\r\n");
}

TEST_F(LogFile, AFileThatCannotBeOpenedSkipsTheEntryQuietly) {
  // A folder in the log's place can be neither read, created nor appended to.
  std::filesystem::create_directory(Path());
  std::vector<std::string> boxes = ErrorBoxesOf([&] { AppendLogEntry(at_, used_); });
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(std::filesystem::is_directory(Path()));
}

// A full disk (here a file-size limit) leaves no part of an entry or of the header behind, so
// that the entries logged once there is room again start on lines of their own.
TEST_F(LogFile, AFullDiskLeavesNoPartOfAnEntryAndTheLogGoesOnWhenThereIsRoomAgain) {
  auto withRoomFor = [](rlim_t bytes, auto&& body) {
    kernel::testing::FullDisk full(bytes);
    body();
  };
  // The disk fills during the header: no log yet, and the next sample writes it whole.
  withRoomFor(20, [&] { AppendLogEntry(at_, used_); });
  EXPECT_FALSE(std::filesystem::exists(Path()) && !Content().empty()) << Content();
  AppendLogEntry(at_, used_);
  const std::string one = Content();
  ASSERT_EQ(one.rfind(kHeader, 0), 0u) << one;

  // The disk fills in the middle of an entry and of its task lines.
  Started(0, "MYAPP");
  for (rlim_t room : {rlim_t{10}, rlim_t{80}}) {
    withRoomFor(one.size() + room, [&] { AppendLogEntry(at_ + 2, used_); });
    EXPECT_EQ(Content(), one) << room;
  }
  AppendLogEntry(at_ + 4, used_);
  EXPECT_EQ(Content().substr(one.size()),
            "14:03:26  0%  2345    0%  29490   0%  24903   0%  7864    0%  5898      0\r\nNew Tasks: MYAPP\r\n");
}

TEST_F(LogFile, ASampleLogsOnlyWhileLoggingIsOnAndTurningItOnAgainContinuesTheFile) {
  machine::TestClock clock;
  clock.Set(1000ull * 1000000u);
  clock.SetCalendar(at_);
  machine::SetClockForTesting(&clock);
  ASSERT_TRUE(AllocateHistory());
  PrepareFirstIdle();
  monitorSettings.logfileActive = 0;
  MonitorIdleAction();
  EXPECT_FALSE(std::filesystem::exists(Path()));

  monitorSettings.logfileActive = 1;
  sampling.forceSample = true;
  MonitorIdleAction();
  std::string one = Content();
  ASSERT_EQ(one.rfind(kHeader, 0), 0u);
  // The sample's figures: its used amounts as the history stored them.
  char expected[64];
  std::snprintf(expected, sizeof expected, "14:03:22  %d%%", resourceSample[ResourceKind::System].percentUsed);
  EXPECT_EQ(one.substr(std::strlen(kHeader)).rfind(expected, 0), 0u) << one;

  monitorSettings.logfileActive = 0;
  sampling.forceSample = true;
  MonitorIdleAction();
  EXPECT_EQ(Content(), one);
  monitorSettings.logfileActive = 1;
  sampling.forceSample = true;
  MonitorIdleAction();
  std::string two = Content();
  EXPECT_EQ(two.rfind(one, 0), 0u);
  EXPECT_GT(two.size(), one.size());
  machine::SetClockForTesting(nullptr);
}

}  // namespace
