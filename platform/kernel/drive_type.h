// GetDriveType on the virtual PC's drive table.
#pragma once

#include "platform/kernel/win16.h"

inline constexpr UINT DRIVE_REMOVABLE = 2;
inline constexpr UINT DRIVE_FIXED = 3;
inline constexpr UINT DRIVE_REMOTE = 4;

// 0 for a drive that does not exist (0 = A:). CD-ROM drives report DRIVE_REMOTE, as under
// Windows 3.1; the CD-ROM extension (interrupt 2Fh, 150Bh) tells them apart.
UINT GetDriveType(int16_t drive);
