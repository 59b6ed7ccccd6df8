// Program-wide values set while the benchmark starts: the Windows version flag, the wait
// cursor, the shared text font and the system metrics that size and place its windows.
#pragma once

#include <cstdint>

#include "kit/screen_metrics.h"
#include "platform/kernel/win16.h"

// Windows reports version 3.10.
extern BOOL windows31;
// The system's hourglass, shown around tests.
extern HCURSOR waitCursor;
// Height 12, modern family; the information and save windows write with it.
extern HFONT sharedFont;

extern ScreenMetrics screenMetrics;
