// The x11 backends: each top-level window an X window of its own, scaled by a whole factor,
// with its mouse and keyboard mapped back to the virtual screen. On the real desktop (x11) they
// are the root's children; on the shared desktop (x11-desktop, x11_desktop.h) the children of
// one window that every program of the session draws into.
#pragma once

#include <memory>
#include <string>

#include "platform/display/display.h"

namespace display {

// Null and a reason when the X server cannot be reached or cannot show the screen.
std::unique_ptr<Display> OpenX11(const DisplayOptions& options, std::string& why);

// The factor chosen when none is given: 2 on an X screen at least twice the virtual screen
// in both directions, else 1.
int32_t AutomaticScale(int32_t xWidth, int32_t xHeight, int32_t width, int32_t height);

// The Windows virtual-key code of an X keysym, or 0 for keys Windows 3.1 has no code for.
uint16_t VirtualKeyFromKeysym(unsigned long keysym);

}  // namespace display
