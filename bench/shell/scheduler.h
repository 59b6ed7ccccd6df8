// The idle-time scheduling of tests: what the application's idle action and the clicks on the
// main window's bars run, and when.
#pragma once

#include <cstdint>

#include "platform/kernel/win16.h"

class TWindow;
class TMainWindow;

struct SchedulerState {
  BOOL cpuTestRequested;
  BOOL cpuTestBegun;
  BOOL launchTestsDone;
  BOOL closeVideoWindowRequested;
  HCURSOR savedCursor;
  DWORD firstPaintTime;
  DWORD lastTwoSecondTick;
  DWORD lastCpuTestTime;
  DWORD lastRaiseTime;
  DWORD lastDiskTestTime;
  TWindow* videoTestWindow;
};
extern SchedulerState scheduler;

// An interval has passed when the tick count is greater than its start plus its length,
// compared as unsigned 32-bit numbers.
BOOL IntervalPassed(DWORD start, DWORD length);

// Makes the "Video Tests" window, whose first paint runs the standard video test; the idle
// action deletes it once the test has finished. Nothing happens while one is still there.
void StartVideoTest(TMainWindow& mainWindow);
// The clock the video test counts its iterations by: the tick count, or a test's.
extern DWORD (*videoTestTickCount)();

// The application's idle action, in its order: video window clean-up, cursor, launch tests,
// the two-second duties, the CPU test when due, "Float on Top" on Windows 3.00.
void RunIdleAction(TMainWindow& mainWindow);
// The idle action's first duty: a video test window whose test has finished goes.
void CloseFinishedVideoWindow();

// How long the idle action has nothing to do unless input comes: until the next of its timed
// duties falls due (0 when one is due now), so that the loop sleeps between them.
int32_t MsUntilNextIdleDuty();

// The CPU test of the variant "Use Windows Clock" chooses; when it changed what the CPU bar or
// LED shows, the CPU bar is repainted and the Overall index recomputed (and its bar repainted
// if it changed).
void RunScheduledCpuTest(TMainWindow& mainWindow);

// End of every normal paint: the memory and disk tests once, after the first CPU test, when
// "Test All at Launch" is on.
void RunLaunchCheck(TMainWindow& mainWindow);

// The sequence of a click on the Overall bar: the CPU, memory and disk tests, then the video
// test's window, whose first paint runs it. `starting`, when given, hears each test's name as
// it begins.
void RunAllTests(TMainWindow& mainWindow, void (*starting)(const char* test));

// A click at (x, y) of the main window's client area.
void RunBarClick(TMainWindow& mainWindow, int16_t x, int16_t y);
