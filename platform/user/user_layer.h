// USER's side facing the framework, program entry and tests: waiting for input without
// spinning, the display, and putting the window system back to a blank screen.
#pragma once

#include <memory>
#include <string>

#include "platform/display/display.h"
#include "platform/kernel/win16.h"

namespace user {

// Shows what changed, then waits until input is ready or `timeoutMs` has passed.
void WaitForInput(int32_t timeoutMs);

// The display the windows are shown on; opened from the layer options on first use.
display::Display& Screen();

// Composes every pending change onto the screen now (screenshots, measurements).
void FlushScreen();

// Moves the drawing origin of a DC handed out on a window by (dx, dy) device pixels, its clip
// kept: how a scroller makes a window paint in scrolled coordinates. FALSE for other DCs.
bool OffsetWindowDCOrigin(HDC hdc, int32_t dx, int32_t dy);

// Writes one window as it shows on the screen (its outer rectangle) to a PNG file.
bool ScreenshotWindow(HWND hwnd, const std::string& path);

// Tests: forgets every window and class of the program and shows on `d` from now on.
void InstallDisplayForTesting(std::unique_ptr<display::Display> d);
void ResetForTesting();

}  // namespace user
