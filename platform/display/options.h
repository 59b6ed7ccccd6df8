// The layer's display options, taken off a program's command line before the program sees it:
//   --display=headless|x11|x11-desktop  --screen=WxH  --colors=2|16|256  --scale=N
//   --screenshot=FILE.png   --script=FILE
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace display {

enum class Backend : uint8_t {
  Automatic,  // x11 when DISPLAY is set and its server answers, else headless
  Headless,
  X11,         // each top-level window an X window of its own, on the real desktop
  X11Desktop,  // the session's virtual screen in one X window, shared by all its programs
};

inline constexpr int32_t kMinScreenSide = 64;
inline constexpr int32_t kMaxScreenSide = 4096;
inline constexpr int32_t kMaxScale = 8;

struct DisplayOptions {
  Backend backend = Backend::Automatic;
  int32_t width = 640;
  int32_t height = 480;
  int32_t colors = 16;  // read by GDI; the display shows whatever pixels it is given
  int32_t scale = 0;    // x11 only; 0 chooses 2 on a screen twice the size, else 1
  // x11 (windows on the real desktop): the screen is the X screen's size divided by the scale,
  // not width x height, which then only choose the automatic scale. --screen clears it.
  bool sizeFromHost = false;
  std::string screenshotPath;  // written when the display closes
  std::string scriptPath;

  // Not on the command line: for tests and tools.
  std::string xDisplayName;   // empty: $DISPLAY
  bool xSharedMemory = true;  // MIT-SHM when the server offers it
  std::string iconPath;       // the host windows' icon; empty: the program's own, found by name
  // x11-desktop: the session whose programs share the desktop (empty: the user's on the X
  // display), and what the desktop shows where no window is.
  std::string desktopSession;
  uint32_t desktopColour = 0xC0C0C0;
};

// The options with one line of explanation each, for a program's usage text.
const char* DisplayOptionsHelp();

// True when `arg` is one of the options above (by name, whatever its value).
bool IsDisplayOption(std::string_view arg);

// Applies each argument to `options` in order (a later one wins). Returns an empty string, or a
// message naming the first bad argument; `options` is then left as it was.
std::string ParseDisplayOptions(std::span<const std::string> args, DisplayOptions& options);

}  // namespace display
