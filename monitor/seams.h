// Where the monitor's core meets USER and the main window. The window part connects each hook
// (MessageBox, MessageBeep, InvalidateRect on the main window, ...); a hook left null does
// nothing, except errorBox, whose text then goes to stderr so that no report is lost.
#pragma once

#include <ctime>

#include "platform/kernel/win16.h"

// The results of the accounting step of a sample, as the history stores them.
struct AccountingFigures {
  int16_t gdiItemCount;
  char firstStarted[9];
  char firstEnded[9];
};

struct MonitorSeams {
  // MessageBox(0, text, "Error", MB_ICONHAND).
  void (*errorBox)(LPCSTR text);
  // MessageBeep(type).
  void (*beep)(UINT type);
  // InvalidateRect(main window, &r, TRUE).
  void (*requestRepaint)(const RECT& r);
  // Paints the five mini bars of the small history view at once (BeginPaint ... EndPaint).
  void (*paintMiniBars)();
  // Sets the large window's LED displays to the free amounts.
  void (*setLedDisplays)();
  // IsIconic(main window).
  BOOL (*mainIconic)();
  // A sample was taken: the about box, when open, advances its picture.
  void (*aboutBoxSample)();
  // SetWindowPos(main window, HWND_TOP, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE).
  void (*bringToTop)();
  // Resource accounting: the first idle call's task list and GDI counts, and a sample's step.
  void (*startAccounting)();
  void (*accountingStep)(AccountingFigures* results);
  // Appends one log entry for the sample taken at `sampleTime`.
  void (*appendLogEntry)(time_t sampleTime, const int32_t usedAmounts[5]);
};

extern MonitorSeams monitorSeams;

// The three heap reports and any other error box.
void ShowErrorBox(LPCSTR text);
