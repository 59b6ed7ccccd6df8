// The disk test: a temporary file written and read back through DOS text streams, and
// Windows' own program files read as raw bytes, reduced to `diskIndex`.
#pragma once

#include <cstdint>

#include "platform/kernel/win16.h"

// What the test reads of the benchmark's settings; the shell fills it from BenchSettings.
struct DiskTestSettings {
  int16_t diskReset;         // "Disk Reset"
  int16_t smartDriveCommit;  // "SmartDrive Commit"
};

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

enum class DiskPhase : int16_t { Write, Read, SystemFiles };

struct DiskTestHooks {
  // Called after the file work of each iteration, before its tick-count check; tests move
  // their clock here.
  void (*stepped)(DiskPhase phase, int32_t i) = nullptr;
  // Called once the drive table is refreshed, before the test reads it.
  void (*driveTableRefreshed)() = nullptr;
};

extern DiskTestData diskTestData;
extern DiskTestCounts diskTestCounts;
extern DiskTestHooks diskTestHooks;

// Set when a disk test ends; the idle action clears it and restores the cursor.
extern int16_t restoreCursorRequested;

// The Windows program files the third phase reads, each after the Windows directory.
inline constexpr const char* kDiskTestSystemFiles[6] = {
    "\\SETUP.EXE", "\\WINHELP.EXE", "\\WINFILE.EXE", "\\SYSTEM\\WIN386.EXE", "\\SYSTEM\\USER.EXE", "\\SYSTEM\\GDI.EXE",
};

// Refreshes the drive table, optionally flushes the disk caches, times the three phases and
// writes `diskIndex`. Does nothing while a review is active.
void RunDiskTest(HINSTANCE instance, HWND mainWindow, const DiskTestSettings& settings);
