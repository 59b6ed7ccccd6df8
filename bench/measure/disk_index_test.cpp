#include "bench/measure/disk_index.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/measure/clock_seams.h"
#include "bench/measure/hint_message_probe.h"
#include "bench/measure/hint_messages.h"
#include "bench/measure/measurement_set.h"
#include "bench/results/observation_block.h"
#include "bench/results/review_state.h"
#include "bench/settings/settings.h"
#include "platform/kernel/full_disk.h"
#include "platform/kernel/test_home.h"
#include "platform/kernel/tick_count.h"
#include "platform/machine/clock.h"
#include "platform/machine/dos.h"
#include "platform/machine/dos_services.h"

namespace {

using hint_probe::Restarted;
using hint_probe::Shown;

constexpr HINSTANCE kInstance = 0x0101;
constexpr HWND kMainWindow = 0x1234;

// A fresh Windows directory and a test clock that moves only where a case says: after
// iteration `at[phase]` of a phase the clock moves on by `ms[phase]`.
class DiskTest : public ::testing::Test {
 public:
  void SetUp() override {
    std::memset(&currentObservation, 0, sizeof currentObservation);
    ClearMeasurementSet();
    reviewActive = 0;
    restoreCursorRequested = 0;
    machine::SetClockForTesting(&clock_);
    machine::ResetMachineForTesting();
    fixture_ = this;
    hintMessage = HintMessageState{};
    benchSettings = BenchSettings{};  // no disk reset, no commit
    measureClockSeams.diskStepped = [](DiskPhase phase, int32_t i) { fixture_->Stepped(phase, i); };
  }
  void TearDown() override {
    measureClockSeams = MeasureClockSeams{};
    machine::SetClockForTesting(nullptr);
    machine::ResetMachineForTesting();
    fixture_ = nullptr;
  }

  void Stepped(DiskPhase phase, int32_t i) {
    const int p = static_cast<int>(phase);
    ++steps_[p];
    if (i == at_[p]) clock_.Advance(ms_[p] * 1000000ull);
    if (phase == DiskPhase::Read && i == 0) {
      readBufferAtFirstRead_.assign(diskTestData.readBuffer, diskTestData.readBuffer + 32);
      tempFiles_ = TempFiles();
    }
  }

  std::vector<std::filesystem::path> TempFiles() const {
    std::vector<std::filesystem::path> found;
    for (const auto& e : std::filesystem::directory_iterator(home_.windows() + "/TEMP"))
      if (e.path().filename().string().rfind("~KRS", 0) == 0) found.push_back(e.path());
    return found;
  }

  // Iterations the system-files phase needs to read all six files through, 8 KB at a time:
  // each file takes its whole kilobytes / 8 + 1 passes (the last one finds its end).
  int32_t SystemFilePasses() const {
    int32_t passes = 0;
    for (const char* name :
         {"SETUP.EXE", "WINHELP.EXE", "WINFILE.EXE", "SYSTEM/WIN386.EXE", "SYSTEM/USER.EXE", "SYSTEM/GDI.EXE"}) {
      auto size = std::filesystem::file_size(home_.windows() + "/" + name);
      passes += static_cast<int32_t>(size / 1024 / 8 + 1);
    }
    return passes;
  }

  kernel::TestHome home_;
  machine::TestClock clock_;
  int32_t at_[3] = {-1, -1, -1};
  uint64_t ms_[3] = {0, 0, 0};
  int32_t steps_[3] = {0, 0, 0};
  std::vector<char> readBufferAtFirstRead_;
  std::vector<std::filesystem::path> tempFiles_;
  static inline DiskTest* fixture_ = nullptr;
};

TEST_F(DiskTest, CountsEachPhaseAndScalesThoseThatFinishEarly) {
  const int32_t filePasses = SystemFilePasses();
  struct Case {
    int32_t at[3];
    uint64_t ms[3];
    int32_t w, r, f;
  } cases[] = {
      // Each phase's time runs out at a given iteration: no scaling.
      {{99, 219, 159}, {1001, 1001, 2001}, 100, 220, 160},
      {{90, 0, 0}, {1001, 1001, 2001}, 91, 1, 1},
      // All 333 writes in 600 ms: (1000 / 600) x 333 = 333. Reading never scales.
      {{332, 9999, 0}, {600, 600, 500}, 334, 10001, 4 * filePasses + 1},
      // Within a millisecond: rated as one.
      {{-1, -1, -1}, {0, 0, 0}, 1000 * 333 + 1, 10001, 2000 * filePasses + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    for (int p = 0; p < 3; ++p) {
      at_[p] = c.at[p];
      ms_[p] = c.ms[p];
    }
    RunDiskTest(kInstance, kMainWindow);
    EXPECT_EQ(diskTestCounts.write, c.w);
    EXPECT_EQ(diskTestCounts.read, c.r);
    EXPECT_EQ(diskTestCounts.systemFiles, c.f);
  }
}

TEST_F(DiskTest, DiskIndexWeighsTheThreeCountsAndIsHeldAtTheLimit) {
  at_[0] = 99, at_[1] = 219, at_[2] = 159;
  ms_[0] = 1001, ms_[1] = 1001, ms_[2] = 2001;
  RunDiskTest(kInstance, kMainWindow);
  EXPECT_EQ(measurementSet.diskIndex, 62 + 100 + 100);

  // A machine faster than the tick count: the sum would wrap negative in 16 bits.
  at_[0] = at_[1] = at_[2] = -1;
  RunDiskTest(kInstance, kMainWindow);
  EXPECT_EQ(measurementSet.diskIndex, 32767);
}

TEST_F(DiskTest, TextModeWritesTwoHundredFiftySevenBytesAndReadsTwentySixAtATime) {
  at_[0] = 90, at_[1] = 0, at_[2] = 0;
  ms_[0] = 1001, ms_[1] = 1001, ms_[2] = 2001;
  std::memset(diskTestData.readBuffer, 0x5A, sizeof diskTestData.readBuffer);
  RunDiskTest(kInstance, kMainWindow);

  // 91 iterations of four strings, each of 256 pattern bytes with its 0Ah written as two.
  ASSERT_EQ(tempFiles_.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(tempFiles_[0]));  // deleted after the read phase
  EXPECT_TRUE(TempFiles().empty());
  // The read saw 1, 1, 2, ..., 25 and then the 1Ah that ends a text file.
  ASSERT_EQ(readBufferAtFirstRead_.size(), 32u);
  EXPECT_EQ(readBufferAtFirstRead_[0], 1);
  for (int b = 1; b < 26; ++b) EXPECT_EQ(readBufferAtFirstRead_[b], b) << b;
  for (int b = 26; b < 32; ++b) EXPECT_EQ(readBufferAtFirstRead_[b], 0x5A) << b;
  EXPECT_EQ(diskTestData.pattern[26], 0x1A);
  EXPECT_EQ(diskTestData.pattern[1024], 0);
}

TEST_F(DiskTest, WrittenFileHoldsFourStringsAnIteration) {
  at_[0] = 90, at_[1] = 0, at_[2] = 0;
  ms_[0] = 1001, ms_[1] = 1001, ms_[2] = 2001;
  static uintmax_t size;
  size = 0;
  measureClockSeams.diskStepped = [](DiskPhase phase, int32_t i) {
    if (phase == DiskPhase::Read && i == 0) size = std::filesystem::file_size(fixture_->TempFiles().at(0));
    fixture_->Stepped(phase, i);
  };
  RunDiskTest(kInstance, kMainWindow);
  EXPECT_EQ(size, 91u * 4 * 257);
}

TEST_F(DiskTest, WarnsWhenTheTemporaryDriveIsNearlyFull) {
  struct Case {
    int32_t freeKb;
    const char* name;
    std::vector<UINT> messages;
  } cases[] = {
      {1299, "C:", {IDS_W001_LOW_DISK_SPACE}},
      {1300, "C:", {}},
      {0, "c:", {IDS_W001_LOW_DISK_SPACE}},
      {0, "D:", {}},  // the temporary drive is not in the table
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.freeKb);
    std::memset(&currentObservation.driveNames, 0, sizeof currentObservation.driveNames);
    std::strcpy(currentObservation.driveNames[0], c.name);
    currentObservation.driveTypes[0] = kDriveLocal;
    currentObservation.driveFreeKb[0] = c.freeKb;
    hintMessage = HintMessageState{};
    WarnOfLowTempSpace(kMainWindow, "C:\\WINDOWS\\TEMP\\~KRS0001.TMP");
    EXPECT_EQ(Shown(), c.messages);
  }
}

TEST_F(DiskTest, AShowingMessageIsStartedAgainWhenTheTestEnds) {
  ShowHintMessage(kMainWindow, IDS_W002_LOW_MEMORY);
  const DWORD shownAt = hintMessage.messageShownAt;
  at_[0] = at_[1] = at_[2] = 0;
  ms_[0] = ms_[1] = 1001, ms_[2] = 2001;
  RunDiskTest(kInstance, kMainWindow);
  EXPECT_EQ(Shown(), std::vector<UINT>{IDS_W002_LOW_MEMORY});
  EXPECT_GT(hintMessage.messageShownAt, shownAt + 4000);
  EXPECT_TRUE(Restarted());
}

TEST_F(DiskTest, WithoutATemporaryFileTheTestFailsAndTouchesNoFile) {
  // No time passes: the system files alone would rate the disk at the top.
  const std::string temp = home_.windows() + "/TEMP";
  enum class Temp { PlainFile, Missing };
  for (Temp kind : {Temp::PlainFile, Temp::Missing}) {
    SCOPED_TRACE(static_cast<int>(kind));
    std::filesystem::remove_all(temp);
    if (kind == Temp::PlainFile) {
      std::FILE* f = std::fopen(temp.c_str(), "w");
      ASSERT_NE(f, nullptr);
      std::fclose(f);
    }
    hintMessage = HintMessageState{};
    restoreCursorRequested = 0;
    measurementSet.diskIndex = 77;  // an earlier run's
    diskTestCounts = DiskTestCounts{5, 5, 5};
    steps_[0] = steps_[1] = steps_[2] = 0;
    RunDiskTest(kInstance, kMainWindow);
    EXPECT_EQ(steps_[0] + steps_[1] + steps_[2], 0);
    EXPECT_EQ(measurementSet.diskIndex, 0);  // not tested
    EXPECT_EQ(diskTestCounts.write + diskTestCounts.read + diskTestCounts.systemFiles, 0);
    EXPECT_EQ(diskTestFailure, IDS_W001_LOW_DISK_SPACE);
    EXPECT_EQ(Shown(), std::vector<UINT>{IDS_W001_LOW_DISK_SPACE});
    EXPECT_TRUE(Restarted());
    EXPECT_TRUE(restoreCursorRequested);
    if (kind == Temp::PlainFile) {
      EXPECT_TRUE(std::filesystem::is_regular_file(temp));
      EXPECT_EQ(std::filesystem::file_size(temp), 0u);
    } else {
      EXPECT_FALSE(std::filesystem::exists(temp));
    }
  }
  // A run that goes through clears the failure.
  std::filesystem::remove_all(temp);
  std::filesystem::create_directory(temp);
  RunDiskTest(kInstance, kMainWindow);
  EXPECT_EQ(diskTestFailure, 0u);
  EXPECT_GT(measurementSet.diskIndex, 0);
}

TEST_F(DiskTest, AWriteThatFailsOrComesUpShortEndsTheTestWithNoIndexAndTellsTheUser) {
  // No time passes: writes wrongly taken as done would scale to the top of the index.
  at_[2] = 159;
  ms_[2] = 2001;
  constexpr rlim_t kWhole = 333u * 4 * 257;
  struct Case {
    rlim_t room;
    bool fails;
  } cases[] = {
      {0, true},           // nothing fits
      {5000, true},        // a buffer written short
      {kWhole - 1, true},  // the last byte does not fit
      {kWhole, false},     // just enough
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room);
    hintMessage = HintMessageState{};
    restoreCursorRequested = 0;
    measurementSet.diskIndex = 77;  // an earlier run's
    steps_[0] = steps_[1] = steps_[2] = 0;
    {
      kernel::testing::FullDisk full(c.room);
      RunDiskTest(kInstance, kMainWindow);
    }
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_TRUE(restoreCursorRequested);
    if (c.fails) {
      EXPECT_EQ(steps_[1] + steps_[2], 0);     // neither the short file nor the system files read
      EXPECT_EQ(measurementSet.diskIndex, 0);  // not tested
      EXPECT_EQ(diskTestCounts.write + diskTestCounts.read + diskTestCounts.systemFiles, 0);
      EXPECT_EQ(diskTestFailure, IDS_W001_LOW_DISK_SPACE);
      EXPECT_EQ(Shown(), std::vector<UINT>{IDS_W001_LOW_DISK_SPACE});
    } else {
      EXPECT_EQ(diskTestFailure, 0u);
      EXPECT_EQ(diskTestCounts.write, 1000 * 333 + 1);
      EXPECT_EQ(diskTestCounts.read, 10001);
      EXPECT_EQ(diskTestCounts.systemFiles, 160);
      EXPECT_EQ(measurementSet.diskIndex, 32767);
      EXPECT_TRUE(Shown().empty());
    }
  }
}

TEST_F(DiskTest, TheSpaceLookedAtIsThatOfTheDriveTheTemporaryFileIsReallyOn) {
  std::memset(&currentObservation.driveNames, 0, sizeof currentObservation.driveNames);
  std::strcpy(currentObservation.driveNames[0], "C:");
  currentObservation.driveTypes[0] = kDriveLocal;
  currentObservation.driveFreeKb[0] = 0;
  const std::string temp = home_.windows() + "/TEMP";
  const char* name = "C:\\WINDOWS\\TEMP\\~KRS0001.TMP";
  struct Case {
    std::string linkedTo;  // where TEMP really is ("" as laid out)
    std::vector<UINT> messages;
  } cases[] = {
      {"", {IDS_W001_LOW_DISK_SPACE}},
      {home_.dir() + "/kestrune/drive_c/ELSEWHR", {IDS_W001_LOW_DISK_SPACE}},  // still on C:
      {home_.dir() + "/other", {}},  // on no drive of the table: C:'s space says nothing of it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.linkedTo);
    std::filesystem::remove_all(temp);
    if (c.linkedTo.empty()) {
      std::filesystem::create_directory(temp);
    } else {
      std::filesystem::create_directories(c.linkedTo);
      std::filesystem::create_directory_symlink(c.linkedTo, temp);
    }
    hintMessage = HintMessageState{};
    WarnOfLowTempSpace(kMainWindow, name);
    EXPECT_EQ(Shown(), c.messages);
  }
}

TEST_F(DiskTest, SkipsSystemFilesThatCannotBeOpened) {
  // Only GDI.EXE is left: its passes are all the phase has.
  for (const char* name : {"SETUP.EXE", "WINHELP.EXE", "WINFILE.EXE", "SYSTEM/WIN386.EXE", "SYSTEM/USER.EXE"})
    std::filesystem::remove(home_.windows() + "/" + name);
  const int32_t passes =
      static_cast<int32_t>(std::filesystem::file_size(home_.windows() + "/SYSTEM/GDI.EXE") / 1024 / 8 + 1);
  at_[0] = at_[1] = 0;
  ms_[0] = ms_[1] = 1001;
  at_[2] = 0;
  ms_[2] = 1000;
  RunDiskTest(kInstance, kMainWindow);
  EXPECT_EQ(steps_[2], passes);
  EXPECT_EQ(diskTestCounts.systemFiles, 2 * passes + 1);
}

TEST_F(DiskTest, SmartDriveCommitVisitsEachFixedDriveAndLeavesTheLastCurrent) {
  benchSettings.diskReset = benchSettings.smartDriveCommit = 1;
  at_[0] = at_[1] = at_[2] = 0;
  ms_[0] = ms_[1] = 1001, ms_[2] = 2001;
  RunDiskTest(kInstance, kMainWindow);
  int16_t lastFixed = -1;
  for (int k = 0; k < kDriveSlots; ++k)
    if (currentObservation.driveTypes[k] == kDriveLocal) lastFixed = currentObservation.driveNumbers[k];
  ASSERT_GE(lastFixed, 2);
  EXPECT_EQ(machine::CurrentDosDrive(), lastFixed);
  // The transfer area DOS keeps is the test's own program-wide buffer.
  REGS regs{};
  regs.h.ah = 0x2F;
  DOSBUFFERS buffers{};
  intdosx(&regs, &regs, &buffers);
  EXPECT_EQ(buffers.esbx, diskTestData.transferArea);
  EXPECT_TRUE(restoreCursorRequested);
}

// Pages of `path` in the host's page cache.
size_t ResidentPages(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return SIZE_MAX;
  struct stat st {};
  fstat(fd, &st);
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t pages = (static_cast<size_t>(st.st_size) + page - 1) / page;
  void* map = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
  close(fd);
  if (map == MAP_FAILED) return SIZE_MAX;
  std::vector<unsigned char> in(pages);
  mincore(map, static_cast<size_t>(st.st_size), in.data());
  munmap(map, static_cast<size_t>(st.st_size));
  size_t resident = 0;
  for (unsigned char b : in) resident += b & 1;
  return resident;
}

TEST_F(DiskTest, TheDiskResetWritesAndForgetsTheCachedPagesOfDriveC) {
  // A file just written is all in the page cache, dirty; after the reset none of it is, so the
  // next read comes from the device, as after a period buffer flush.
  const std::string path = home_.windows() + "/SYSTEM/RESET.BIN";
  {
    std::ofstream out(path, std::ios::binary);
    const std::string block(1 << 20, 'k');
    out << block;
  }
  ASSERT_GT(ResidentPages(path), 0u);
  REGS regs{};
  regs.h.ah = 0x0D;
  intdos(&regs, &regs);
  EXPECT_EQ(regs.x.cflag, 0);
  EXPECT_EQ(ResidentPages(path), 0u);
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}).size(), 1u << 20);  // written out whole
}

TEST_F(DiskTest, DoesNothingWhileAReviewIsActive) {
  benchSettings.diskReset = benchSettings.smartDriveCommit = 1;
  reviewActive = 1;
  std::strcpy(currentObservation.driveNames[0], "Q:");
  measurementSet.diskIndex = 77;
  const StatRecordImage before = StatRecordToImage(currentObservation);
  RunDiskTest(kInstance, kMainWindow);
  EXPECT_EQ(StatRecordToImage(currentObservation), before);
  EXPECT_EQ(steps_[0] + steps_[1] + steps_[2], 0);
  EXPECT_FALSE(restoreCursorRequested);
  EXPECT_FALSE(hintMessage.messageShowing);
}

}  // namespace
