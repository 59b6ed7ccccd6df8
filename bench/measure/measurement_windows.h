// Where the measurement set is shown: the main window's five bars and the windows that show
// the current observation. Those windows are built above this folder; the main window
// installs the hooks when it is created, and until then there is nothing on screen to update.
#pragma once

#include "bench/results/stat_record.h"
#include "platform/kernel/win16.h"

enum BarRow : int16_t { kCpuBar, kVideoBar, kDiskBar, kMemoryBar, kOverallBar, kBarRows };

// Bar rectangles in the main window's client area, by row.
inline constexpr RECT kBarRect[kBarRows] = {
    {46, 38, 232, 61}, {46, 76, 232, 99}, {46, 114, 232, 137}, {46, 152, 232, 175}, {46, 190, 232, 213}};

struct MeasurementWindowHooks {
  // USER's InvalidateRect.
  void (*invalidateRect)(HWND window, const RECT* rect, BOOL erase) = nullptr;
  // Invalidates, erasing, the whole client area of each open information window and of the
  // detailed video results window, and closes an open Save window by deleting its object.
  void (*refreshOpenWindows)() = nullptr;
};

extern MeasurementWindowHooks measurementWindowHooks;

// The live observation while the results review shows stored ones in the current block.
extern StatRecord savedObservation;

void SaveCurrentObservation();
void RestoreCurrentObservation(HWND mainWindow);
void RefreshMeasurementWindows();

// Invalidates one bar of the main window, erasing.
void InvalidateBar(HWND mainWindow, BarRow row);
