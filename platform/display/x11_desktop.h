// The shared desktop (--display=x11-desktop): one X window showing the session's virtual
// screen, into which every program of the session puts its top-level windows as child windows,
// so that they share one z-order. A small keeper process owns the window, so that it outlives
// whichever program made it:
//   - The root window's property _KESTRUNE_DESKTOP_<session> names it (the window and the
//     keeper's token; window 0 while a keeper is being started). It is read and changed under
//     a server grab, and trusted only when the window it names says it is that session's.
//   - A program joins by making an unmapped input-only child of the desktop, its presence: the
//     X server destroys it with the program's connection, however the program ends, and the
//     keeper closes the desktop once it has no child left.
//   - When the user closes the desktop, the keeper tells each program through its presence,
//     and each closes as when its main window is closed.
// Included after our own headers only, as it brings in Xlib's macros.
#pragma once

#include <cstdint>
#include <string>

#include <X11/Xlib.h>

namespace display::x11 {

// What the first program of a session starts its desktop with; the later ones take the size
// and scale of the one they find.
struct DesktopRequest {
  std::string displayName;  // as the program opened it; empty: $DISPLAY
  std::string session;      // the session's name
  int32_t width = 640, height = 480, scale = 1;
  uint32_t colour = 0xC0C0C0;  // what the desktop shows where no window is
  std::string iconPath;        // the desktop's icon art; empty: none
};

struct JoinedDesktop {
  ::Window desktop = 0;
  ::Window presence = 0;  // this program's child of the desktop
  int32_t width = 0, height = 0, scale = 0;
};

// Finds the session's desktop or starts its keeper, then joins it. False and a reason when no
// desktop could be had in a few seconds.
bool JoinDesktop(::Display* x, const DesktopRequest& request, JoinedDesktop& out, std::string& why);

// The message type of the keeper's request that a program close (a ClientMessage to its presence).
inline constexpr const char* kCloseAtom = "_KESTRUNE_DESKTOP_CLOSE";

}  // namespace display::x11
