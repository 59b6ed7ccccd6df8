// The table of drives kept among the system facts: up to six fixed, network and CD-ROM
// drives with their sizes, and the drive Windows makes temporary files on.
#pragma once

#include <cstdint>

// 1 a CD-ROM drive, 0 not one, -1 no CD-ROM extension installed (drive 0 = A:).
int16_t IsCdRomDrive(int16_t drive);

// 9 for a CD-ROM drive, else GetDriveType's 0 (none), 2 (removable), 3 (fixed), 4 (remote).
int16_t ClassifyDrive(int16_t drive);

// Rebuilds the drive table and `tempDrive` of the current observation block. Does nothing
// while a review is active.
void RefreshDriveTable();
