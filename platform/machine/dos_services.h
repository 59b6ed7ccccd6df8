// DOS (interrupt 21h), the CD-ROM extension (2Fh) and the BIOS memory size (12h) of the
// virtual PC, on the host's drives and the session's settings.
#pragma once

#include "platform/machine/dos.h"

namespace machine {

// Runs one interrupt. `buffers` may be null when the function uses no address.
void DosInterrupt(int interruptNumber, const REGS& in, REGS& out, DOSBUFFERS* buffers);

int CurrentDosDrive();  // 0 = A:; C: until a program selects another

// Free-space geometry of a host file system as DOS function 36h reports it, in 16-bit
// registers. Each field is what the register holds.
struct DiskGeometry {
  uint16_t sectorsPerCluster, availableClusters, bytesPerSector, totalClusters;
};
DiskGeometry GeometryFor(uint64_t totalBytes, uint64_t freeBytes);

// Whether interrupts are enabled (for tests of _disable/_enable pairing).
bool InterruptsEnabled();

// Throws away the devices' state (the timer's programming, the CMOS RAM, the current drive),
// so that the next access builds them afresh on the current clock and settings.
void ResetMachineForTesting();

}  // namespace machine
