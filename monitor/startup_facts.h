// Program-wide facts fixed at start-up, before the settings are read.
#pragma once

#include "platform/kernel/win16.h"

// Windows 3.10 exactly (major 3, minor 10).
extern bool windows31;
// GetSystemMetrics(SM_DEBUG): non-zero on the debugging version of Windows.
extern int16_t debugWindows;

// Decides windows31 and debugWindows (the window part adds the other system metrics).
void DecideStartupFacts();

// Program entry's single-instance rule: with a previous instance, shows "Kestrune SRM Already
// Active" and returns true (the program then ends with exit code 0).
bool RefuseSecondInstance(HINSTANCE hPrevInstance);

// Removes "KSTRSRM.LOG" of the current directory, so that each run starts a new log.
void DeleteOldLog();
