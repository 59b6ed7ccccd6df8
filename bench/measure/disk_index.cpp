#include "bench/measure/disk_index.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "bench/measure/clock_seams.h"
#include "bench/measure/drive_table.h"
#include "bench/measure/hint_messages.h"
#include "bench/measure/measurement_set.h"
#include "bench/measure/raw_figures.h"
#include "bench/results/observation_block.h"
#include "bench/results/review_state.h"
#include "bench/settings/settings.h"
#include "platform/kernel/arith16.h"
#include "platform/kernel/dos_path.h"
#include "platform/kernel/dos_stdio.h"
#include "platform/kernel/temp_file.h"
#include "platform/kernel/tick_count.h"
#include "platform/kernel/windows_dir.h"
#include "platform/machine/dos.h"

using arith16::Div32;
using arith16::Saturate16;

DiskTestData diskTestData;
DiskTestCounts diskTestCounts;
UINT diskTestFailure = 0;
int16_t restoreCursorRequested = 0;

namespace {

void Stepped(DiskPhase phase, int32_t i) {
  if (measureClockSeams.diskStepped) measureClockSeams.diskStepped(phase, i);
}

// How a phase of the test ended: the iterations counted, and whether the window was still
// open (every iteration ran, or the phase ran out of work, within it).
struct PhaseCount {
  int32_t iterations;
  bool inTime;
  DWORD t0;
};

// One phase: `step()` once an iteration, until `limit` iterations, until the tick count passes
// `windowMs` after the start (that iteration not counted), or until `step` has nothing left
// to do (false).
template <class Step>
PhaseCount RunDiskPhase(DiskPhase phase, int32_t limit, DWORD windowMs, Step&& step) {
  const DWORD t0 = GetTickCount();
  int32_t i = 0;
  while (i < limit) {
    if (!step()) break;
    Stepped(phase, i);
    if (GetTickCount() > t0 + windowMs) return {i, false, t0};
    ++i;
  }
  return {i, true, t0};
}

// The iterations of a phase that ended within its window, scaled to the whole window; all of
// them inside one tick are rated as taking one millisecond.
int32_t ScaledToWindow(const PhaseCount& c, DWORD windowMs) {
  if (!c.inTime) return c.iterations;
  const int32_t elapsed = static_cast<int32_t>(GetTickCount() - c.t0);
  const int32_t window = static_cast<int32_t>(windowMs);
  return Div32(window, elapsed, window) * c.iterations;
}

}  // namespace

namespace {

// The drive letter of the drive holding the file `dosName` once its folders are followed to
// where they really are: the TEMP folder may be a link to another file system, whose space is
// what the test uses up. The name's own letter when the file cannot be placed on a host path;
// 0 when it lies on none of the table's drives.
char DriveHoldingFile(const char* dosName) {
  const std::optional<std::string> host = kernel::DosPathToHost(dosName);
  if (!host) return dosName[0];
  std::error_code ec;
  const std::string real = std::filesystem::weakly_canonical(*host, ec).string();
  if (ec) return dosName[0];
  const StatRecord& facts = currentObservation;
  char best = 0;
  size_t bestLength = 0;
  for (int16_t k = 0; k < kDriveSlots; ++k) {
    if (facts.driveNames[k][0] == '\0') continue;
    const char root[4] = {facts.driveNames[k][0], ':', '\\', '\0'};
    const std::optional<std::string> rootHost = kernel::DosPathToHost(root);
    if (!rootHost) continue;
    std::string rootReal = std::filesystem::weakly_canonical(*rootHost, ec).string();
    if (ec) continue;
    while (rootReal.size() > 1 && rootReal.back() == '/') rootReal.pop_back();
    const bool holds = real.compare(0, rootReal.size(), rootReal) == 0 &&
                       (rootReal == "/" || real.size() == rootReal.size() || real[rootReal.size()] == '/');
    if (holds && rootReal.size() >= bestLength) {
      best = facts.driveNames[k][0];
      bestLength = rootReal.size();
    }
  }
  return best;
}

}  // namespace

void WarnOfLowTempSpace(HWND mainWindow, const char* tempName) {
  const StatRecord& facts = currentObservation;
  const char drive = DriveHoldingFile(tempName);
  if (drive == 0) return;
  for (int16_t k = 0; k < kDriveSlots; ++k) {
    if (facts.driveNames[k][0] == '\0' || (facts.driveNames[k][0] | 0x20) != (drive | 0x20)) continue;
    if (facts.driveFreeKb[k] < 1300) ShowHintMessage(mainWindow, IDS_W001_LOW_DISK_SPACE);
    break;
  }
}

void RunDiskTest(HINSTANCE /*instance*/, HWND mainWindow) {
  if (reviewActive) return;
  const BenchSettings& settings = benchSettings;
  DiskTestData& d = diskTestData;
  StatRecord& facts = currentObservation;

  // 1.
  RefreshDriveTable();

  // 2. Asking DOS for a fixed drive's parameter block makes a disk cache commit its writes.
  if (settings.smartDriveCommit) {
    for (int16_t k = 0; k < kDriveSlots; ++k) {
      if (facts.driveTypes[k] != kDriveLocal) continue;
      REGS regs{};
      regs.h.ah = 0x0E;
      regs.h.dl = static_cast<uint8_t>(facts.driveNumbers[k]);
      intdos(&regs, &regs);
      // The transfer area is program-wide storage, so DOS may keep using it after the test.
      DOSBUFFERS buffers{};
      buffers.dsdx = d.transferArea;
      buffers.dsdxSize = sizeof d.transferArea;
      regs = REGS{};
      regs.h.ah = 0x1A;
      intdosx(&regs, &regs, &buffers);
      regs = REGS{};
      regs.h.ah = 0x32;
      regs.h.dl = static_cast<uint8_t>(facts.driveNumbers[k] + 1);
      intdosx(&regs, &regs, &buffers);
    }
  }

  // 3.
  if (settings.diskReset) {
    REGS regs{};
    regs.h.ah = 0x0D;
    intdos(&regs, &regs);
  }

  // 4.
  for (int16_t i = 0; i < 1024; ++i) d.pattern[i] = static_cast<char>(i % 256);
  d.pattern[0] = 1;
  d.pattern[1024] = 0;

  // 5.
  char tempName[144] = {};
  const bool haveTempName = GetTempFileName(0, "KRS", 0, tempName) != 0;
  if (haveTempName) WarnOfLowTempSpace(mainWindow, tempName);

  RawFigures& raw = rawFigures;
  raw.diskWriteBytes = raw.diskReadBytes = raw.systemFileBytes = 0;
  raw.diskWriteHostNs = raw.diskReadHostNs = raw.systemFileHostNs = 0;
  diskTestFailure = 0;

  // A temporary file that cannot be made, opened or written in full (most often a full disk)
  // ends the test as failed: writes or reads that did not happen must not be timed as done, and
  // the system files alone say nothing of the disk the test could not use. The user is told as
  // for low space, and no index is stored (0: not tested).
  auto fail = [&] {
    if (haveTempName) dos_remove(tempName);
    ShowHintMessage(mainWindow, IDS_W001_LOW_DISK_SPACE);
    diskTestFailure = IDS_W001_LOW_DISK_SPACE;
    diskTestCounts = DiskTestCounts{0, 0, 0};
    measurementSet.diskIndex = 0;
    restoreCursorRequested = 1;
    RestartHintMessageTime();
  };

  // 6. Write phase.
  DosFile* file = haveTempName ? dos_fopen(tempName, "w+") : nullptr;
  if (!file) return fail();
  int32_t w = 1;
  {
    const uint64_t start = HostNanoseconds();
    bool failed = false;
    const PhaseCount c = RunDiskPhase(DiskPhase::Write, 333, 1000, [&] {
      for (int16_t k = 0; k < 4; ++k) {
        if (dos_fputs(d.pattern, file) != 0) {
          failed = true;
          return false;
        }
      }
      return true;
    });
    const long bytes = dos_ftell(file);
    failed = dos_ferror(file) != 0 || failed;
    failed = dos_fclose(file) != 0 || failed;
    if (failed) return fail();
    w = ScaledToWindow(c, 1000) + 1;
    raw.diskWriteBytes = bytes;
    raw.diskWriteHostNs = HostNanoseconds() - start;
  }

  // 7. Read phase.
  int32_t r = 1;
  file = dos_fopen(tempName, "r");
  if (!file) return fail();
  {
    // The bytes a read got before the end of the file are where it left the stream.
    auto readOrRewind = [&] {
      if (dos_fread(d.readBuffer, 1024, 1, file) != 0) {
        raw.diskReadBytes += 1024;
        return;
      }
      raw.diskReadBytes += dos_ftell(file) % 1024;
      dos_fseek(file, 0, SEEK_SET);
    };
    const uint64_t start = HostNanoseconds();
    const PhaseCount c = RunDiskPhase(DiskPhase::Read, 10000, 1000, [&] {
      for (int16_t k = 0; k < 4; ++k) {
        readOrRewind();
        readOrRewind();
      }
      return true;
    });
    r = c.iterations + 1;
    raw.diskReadHostNs = HostNanoseconds() - start;
    dos_fclose(file);
  }
  dos_remove(tempName);

  // 8. System-files phase.
  char windowsDir[257] = {};
  const UINT dirLength = GetWindowsDirectory(windowsDir, 256);
  if (dirLength == 0 || dirLength >= 256) windowsDir[0] = '\0';
  char path[sizeof windowsDir + 24];
  file = nullptr;
  int16_t next = 0;
  {
    const uint64_t start = HostNanoseconds();
    const PhaseCount c = RunDiskPhase(DiskPhase::SystemFiles, 10000, 2000, [&] {
      while (!file) {
        if (next >= 6) return false;
        std::snprintf(path, sizeof path, "%s%s", windowsDir, kDiskTestSystemFiles[next]);
        ++next;
        file = dos_fopen(path, "rb");
      }
      for (int16_t k = 0; k < 8; ++k) {
        if (dos_fread(d.fileBuffer, 1024, 1, file) != 0) {
          raw.systemFileBytes += 1024;
          continue;
        }
        raw.systemFileBytes += dos_ftell(file) % 1024;
        dos_fclose(file);
        file = nullptr;
        break;
      }
      return true;
    });
    diskTestCounts.systemFiles = ScaledToWindow(c, 2000) + 1;
    raw.systemFileHostNs = HostNanoseconds() - start;
    if (file) dos_fclose(file);
  }
  diskTestCounts.write = w;
  diskTestCounts.read = r;

  // 9. The sum is held at the 16-bit limit: on a fast machine it would wrap negative.
  const int32_t f = diskTestCounts.systemFiles;
  const int32_t sum = w * 10 / 16 + r * 10 / 22 + f * 10 / 16;
  measurementSet.diskIndex = Saturate16(sum);

  // 10.
  restoreCursorRequested = 1;
  RestartHintMessageTime();
}
