// The main window's five bars, where the measurement set is shown: the tests and the video
// test invalidate the bars whose values they changed.
#pragma once

#include "platform/kernel/win16.h"

enum BarRow : int16_t { kCpuBar, kVideoBar, kDiskBar, kMemoryBar, kOverallBar, kBarRows };

// Bar rectangles in the main window's client area, by row.
inline constexpr RECT kBarRect[kBarRows] = {
    {46, 38, 232, 61}, {46, 76, 232, 99}, {46, 114, 232, 137}, {46, 152, 232, 175}, {46, 190, 232, 213}};

// Invalidates, erasing, the bar of `row` in the main window.
void InvalidateBar(HWND mainWindow, BarRow row);
