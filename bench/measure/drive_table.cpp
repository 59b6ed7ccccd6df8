#include "bench/measure/drive_table.h"

#include <cstring>

#include "bench/results/observation_block.h"
#include "bench/results/review_state.h"
#include "platform/kernel/arith16.h"
#include "platform/kernel/dos_stdio.h"
#include "platform/kernel/drive_type.h"
#include "platform/kernel/temp_file.h"
#include "platform/machine/dos.h"

using arith16::Saturate32;

int16_t IsCdRomDrive(int16_t drive) {
  REGS regs{};
  regs.x.ax = 0x150B;
  regs.x.bx = 0;
  regs.x.cx = static_cast<uint16_t>(drive);
  int86(0x2F, &regs, &regs);
  if (regs.x.bx != 0xADAD) return -1;
  return regs.x.ax != 0 ? 1 : 0;
}

int16_t ClassifyDrive(int16_t drive) {
  if (IsCdRomDrive(drive) == 1) return kDriveCdRom;
  return static_cast<int16_t>(GetDriveType(drive));
}

void RefreshDriveTable() {
  if (reviewActive) return;
  StatRecord& f = currentObservation;

  // 1. Clear all six entries.
  std::memset(f.driveNames, 0, sizeof f.driveNames);
  std::memset(f.driveNumbers, 0, sizeof f.driveNumbers);
  std::memset(f.driveTypes, 0, sizeof f.driveTypes);
  std::memset(f.driveSizeKb, 0, sizeof f.driveSizeKb);
  std::memset(f.driveFreeKb, 0, sizeof f.driveFreeKb);

  // 2. Fixed, network and CD-ROM drives from A: to Z:, the first six.
  int16_t slot = 0;
  for (int16_t d = 0; d <= 25 && slot < kDriveSlots; ++d) {
    int16_t type = ClassifyDrive(d);
    if (type != kDriveLocal && type != kDriveRemote && type != kDriveCdRom) continue;
    f.driveNumbers[slot] = d;
    f.driveTypes[slot] = type;
    f.driveNames[slot][0] = static_cast<char>('A' + d);
    f.driveNames[slot][1] = ':';
    f.driveNames[slot][2] = '\0';
    if (type != kDriveCdRom) {
      REGS regs{};
      regs.h.ah = 0x36;
      regs.h.dl = static_cast<uint8_t>(d + 1);
      intdos(&regs, &regs);
      if (regs.x.ax != 0xFFFF) {
        // Formed wider than 32 bits: a 2 GB disk already fills the signed 32-bit range, and a
        // wrapped product would list it with a negative size.
        const int64_t clusterBytes = static_cast<int64_t>(regs.x.cx) * regs.x.ax;
        f.driveSizeKb[slot] = Saturate32(static_cast<int64_t>(regs.x.dx) * clusterBytes / 1024);
        f.driveFreeKb[slot] = Saturate32(static_cast<int64_t>(regs.x.bx) * clusterBytes / 1024);
      }
    }
    ++slot;
  }

  // 3. The temporary drive: where Windows' own choice of temporary file name lands.
  char tempName[144];
  if (GetTempFileName(0, "KRS", 0, tempName) != 0) {
    f.tempDrive[0] = tempName[0];
    f.tempDrive[1] = ':';
    f.tempDrive[2] = '\0';
    dos_remove(tempName);
  }
}
