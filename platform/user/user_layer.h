// USER's side facing the framework, program entry and tests: waiting for input without
// spinning, the display, and putting the window system back to a blank screen.
#pragma once

#include <memory>

#include "platform/display/display.h"

namespace user {

// Shows what changed, then waits until input is ready or `timeoutMs` has passed.
void WaitForInput(int32_t timeoutMs);

// The display the windows are shown on; opened from the layer options on first use.
display::Display& Screen();

// Composes every pending change onto the screen now (screenshots, measurements).
void FlushScreen();

// Tests: forgets every window and class of the program and shows on `d` from now on.
void InstallDisplayForTesting(std::unique_ptr<display::Display> d);
void ResetForTesting();

}  // namespace user
