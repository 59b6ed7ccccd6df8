/*
 * Requests an erasing repaint of one bar, chosen by row.
 */
#include "bench/measure/measurement_windows.h"

#include "platform/user/user.h"

void InvalidateBar(HWND mainWindow, BarRow row) { InvalidateRect(mainWindow, &kBarRect[row], TRUE); }
