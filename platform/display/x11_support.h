// Pieces both X11 processes use: a program's display and the shared desktop's keeper.
// Included after our own headers only, as it brings in Xlib's macros.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pixels/surface.h"

#include <X11/Xlib.h>

namespace display::x11 {

// Tells the window manager the window has this one size, and where it is when `at` is given.
struct HintPlace {
  int x, y;
};
void SetFixedSize(::Display* x, ::Window xw, int width, int height, const HintPlace* at = nullptr);

// The window takes input, opens in its normal state and is classed under `name`.
void SetInputAndClass(::Display* x, ::Window xw, const char* name);

// WM_NAME in the Windows character set (Latin-1, as STRING is) and _NET_WM_NAME in UTF-8.
void SetNames(::Display* x, ::Window xw, const std::string& latin1);

// A program's icon art, as its desktop entry shows it: NAME.png in share/pixmaps beside the
// folder of the installed program, or next to the program in the build tree; empty for none.
std::string FindProgramIcon();
// _NET_WM_ICON from the PNG at `path`; nothing when it cannot be read.
std::vector<unsigned long> NetWmIconFromPng(const std::string& path);
void SetNetWmIcon(::Display* x, ::Window xw, const std::vector<unsigned long>& icon);

// One colour channel of a true-colour visual.
struct Channel {
  int shift = 0;  // of the channel's lowest bit
  int bits = 0;
  explicit Channel(unsigned long mask = 0);
  unsigned long From8(uint32_t v) const {
    return bits >= 8 ? static_cast<unsigned long>(v) << (shift + bits - 8)
                     : static_cast<unsigned long>(v >> (8 - bits)) << shift;
  }
};
// The pixel value of 0x00RRGGBB in a true-colour visual.
unsigned long PixelOf(const Visual* visual, uint32_t rgb);

// Requests whose failure is expected (a window another client destroyed meanwhile) run between
// these; Caught() says whether one failed, and which error it was.
class ErrorTrap {
 public:
  explicit ErrorTrap(::Display* x);
  ~ErrorTrap();
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;
  // Waits for the server's answers to everything sent so far.
  int Caught();

 private:
  ::Display* x_;
  XErrorHandler old_;
};

}  // namespace display::x11
