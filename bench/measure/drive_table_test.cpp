/*
 * Runs the drive classification and the table refresh inside a test home and checks what they
 * leave in the global observation block. Every test starts from a zeroed block with no review
 * active. The refresh tests first plant recognisable values, so that a missing clear or a
 * forbidden write shows afterwards.
 */
#include "bench/measure/drive_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "bench/results/observation_block.h"
#include "bench/results/review_state.h"
#include "platform/kernel/drive_type.h"
#include "platform/kernel/test_home.h"

namespace {

class DriveTable : public ::testing::Test {
 protected:
  void SetUp() override {
    // The block and the review flag are globals that outlive a fixture, so an earlier test's
    // values would otherwise leak in.
    std::memset(&currentObservation, 0, sizeof currentObservation);
    reviewActive = 0;
  }
  kernel::TestHome home_;
};

TEST_F(DriveTable, ListsTheFixedDriveCWithItsSizesAndTheTemporaryDrive) {
  // Stale entries from an earlier refresh must not survive.
  for (int i = 0; i < kDriveSlots; ++i) {
    // Planted in all six slots, because the slots beyond the last drive found are changed only by
    // the clearing step.
    std::strcpy(currentObservation.driveNames[i], "Q:");
    currentObservation.driveTypes[i] = 7;
    currentObservation.driveSizeKb[i] = -1;
  }
  RefreshDriveTable();
  const StatRecord& f = currentObservation;
  EXPECT_STREQ(f.driveNames[0], "C:");
  EXPECT_EQ(f.driveNumbers[0], 2);
  EXPECT_EQ(f.driveTypes[0], kDriveLocal);
  // Zero is what stays when the free-space call fails, so a positive size also shows that the call
  // succeeded.
  EXPECT_GT(f.driveSizeKb[0], 0);
  EXPECT_GE(f.driveFreeKb[0], 0);
  EXPECT_LE(f.driveFreeKb[0], f.driveSizeKb[0]);
  EXPECT_STREQ(f.tempDrive, "C:");

  // Starts below 0, the number of A:, so that the first entry passes the strict comparison
  // whatever its letter.
  int16_t previous = -1;
  for (int i = 0; i < kDriveSlots; ++i) {
    // The name marks an unused slot; the number cannot, since 0 also stands for A:.
    if (f.driveNames[i][0] == '\0') {
      EXPECT_EQ(f.driveTypes[i], kDriveNone);
      EXPECT_EQ(f.driveSizeKb[i], 0);
      EXPECT_EQ(f.driveNumbers[i], 0);
      continue;
    }
    // In letter order, only fixed, network and CD-ROM drives, a CD-ROM without sizes.
    EXPECT_GT(f.driveNumbers[i], previous);
    previous = f.driveNumbers[i];
    EXPECT_EQ(f.driveNames[i][0], 'A' + f.driveNumbers[i]);
    EXPECT_TRUE(f.driveTypes[i] == kDriveLocal || f.driveTypes[i] == kDriveRemote || f.driveTypes[i] == kDriveCdRom);
    EXPECT_EQ(f.driveTypes[i], ClassifyDrive(f.driveNumbers[i]));
    if (f.driveTypes[i] == kDriveCdRom) {
      EXPECT_EQ(f.driveSizeKb[i], 0);
      EXPECT_EQ(f.driveFreeKb[i], 0);
    }
  }

  // The probe file is gone again.
  for (const auto& e : std::filesystem::directory_iterator(home_.windows() + "/TEMP"))
    EXPECT_EQ(e.path().filename().string().rfind("~KRS", 0), std::string::npos) << e.path();
}

TEST_F(DriveTable, ClassifiesDrivesThatDoNotExistAsNone) {
  // A: and B: (floppies) are not drives of this PC; nor is a number past Z:.
  for (int16_t d : {0, 1, 26}) {
    EXPECT_EQ(IsCdRomDrive(d), 0) << d;  // the extension answers, and says no
    EXPECT_EQ(ClassifyDrive(d), 0) << d;
  }
  EXPECT_EQ(ClassifyDrive(2), static_cast<int16_t>(DRIVE_FIXED));
}

TEST_F(DriveTable, LeavesTheBlockAloneWhileAReviewIsActive) {
  std::strcpy(currentObservation.driveNames[0], "Q:");
  currentObservation.driveSizeKb[0] = 1234;
  std::strcpy(currentObservation.tempDrive, "Q:");
  reviewActive = 1;
  // The image of the whole record is compared, so a write to a field not planted here would show
  // too.
  const StatRecordImage before = StatRecordToImage(currentObservation);
  RefreshDriveTable();
  EXPECT_EQ(StatRecordToImage(currentObservation), before);
}

}  // namespace
