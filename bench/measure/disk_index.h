// The disk test: a temporary file written and read back through DOS text streams, and
// Windows' own program files read as raw bytes, reduced to `diskIndex`.
#pragma once

#include <cstdint>

#include "platform/kernel/win16.h"

// The test's buffers. Program-wide, so that the transfer area handed to DOS stays valid after
// the test returns.
struct DiskTestData {
  char pattern[1025];
  char readBuffer[1024];
  char fileBuffer[1024];
  uint8_t transferArea[128];
};

// The three operation counts of the last run: write, read, system files.
struct DiskTestCounts {
  int32_t write;
  int32_t read;
  int32_t systemFiles;
};

extern DiskTestData diskTestData;
extern DiskTestCounts diskTestCounts;

// Why the last run ended without an index: the string id of the message it showed
// (IDS_W001_LOW_DISK_SPACE), 0 when it ran through.
extern UINT diskTestFailure;

// Set when a disk test ends; the idle action clears it and restores the cursor.
extern int16_t restoreCursorRequested;

// The Windows program files the third phase reads, each after the Windows directory.
inline constexpr const char* kDiskTestSystemFiles[6] = {
    "\\SETUP.EXE", "\\WINHELP.EXE", "\\WINFILE.EXE", "\\SYSTEM\\WIN386.EXE", "\\SYSTEM\\USER.EXE", "\\SYSTEM\\GDI.EXE",
};

// Refreshes the drive table, flushes the disk caches as the settings ask, times the three phases and
// writes `diskIndex`. Does nothing while a review is active.
void RunDiskTest(HINSTANCE instance, HWND mainWindow);

// "W001 - Low Disk Space" when the drive of `tempName` is in the drive table with less than
// 1300 KB free.
void WarnOfLowTempSpace(HWND mainWindow, const char* tempName);
