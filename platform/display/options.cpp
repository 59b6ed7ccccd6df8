/*
 * Turns display arguments into a DisplayOptions. An argument is split at its first '=', its name
 * picks a branch, and the checked value goes into a working copy that replaces the caller's
 * options once the whole list has passed. Errors come back as text, an empty string meaning
 * success. The name table serves recognition and the missing-value message, while the branches
 * apply the values, so a new option needs an entry in both.
 */
#include "platform/display/options.h"

#include <charconv>

namespace display {

namespace {

constexpr std::string_view kNames[] = {"--display", "--screen", "--colors", "--scale", "--screenshot", "--script"};

// A plain decimal number, no sign, no spaces, no trailing characters.
bool ParseCount(std::string_view s, int32_t& out) {
  // Nine digits at most, so the largest input, 999999999, fits int32_t. Leading zeros count
  // towards the limit.
  if (s.empty() || s.size() > 9) return false;
  // Needed before from_chars, which would accept a leading minus for a signed type.
  for (char c : s)
    if (c < '0' || c > '9') return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

std::string ApplyOne(std::string_view arg, DisplayOptions& o) {
  // Without '=' the position is npos and substr then yields the whole argument, so the name is
  // right in both forms.
  auto eq = arg.find('=');
  std::string_view name = arg.substr(0, eq);
  // "--scale" and "--scale=" both end here; a name missing from the table falls through to the
  // second message.
  if (eq == std::string_view::npos || eq + 1 == arg.size()) {
    for (auto n : kNames)
      if (name == n) return std::string(arg) + ": needs a value (" + std::string(n) + "=...)";
    return std::string(arg) + ": not a display option";
  }
  std::string_view value = arg.substr(eq + 1);
  std::string bad = std::string(arg) + ": ";
  if (name == "--display") {
    if (value == "headless") o.backend = Backend::Headless;
    else if (value == "x11") o.backend = Backend::X11;
    else if (value == "x11-desktop") o.backend = Backend::X11Desktop;
    else return bad + "choose headless, x11 or x11-desktop";
  } else if (name == "--screen") {
    // Splits at the first x: "640x480x16" leaves "480x16" as the height, which ParseCount refuses.
    auto x = value.find_first_of("xX");
    int32_t w = 0, h = 0;
    if (x == std::string_view::npos || !ParseCount(value.substr(0, x), w) || !ParseCount(value.substr(x + 1), h))
      return bad + "give the size as WIDTHxHEIGHT, e.g. 640x480";
    // "0x5" has the right shape, 0 by 5, and is stopped here instead.
    if (w < kMinScreenSide || w > kMaxScreenSide || h < kMinScreenSide || h > kMaxScreenSide)
      return bad + "width and height must each lie between " + std::to_string(kMinScreenSide) + " and " +
             std::to_string(kMaxScreenSide);
    o.width = w;
    o.height = h;
    o.sizeFromHost = false;
  } else if (name == "--colors") {
    int32_t c = 0;
    if (!ParseCount(value, c) || (c != 2 && c != 16 && c != 256)) return bad + "choose 2, 16 or 256";
    o.colors = c;
  } else if (name == "--scale") {
    int32_t s = 0;
    // The 0 that means an automatic scale cannot be given here; leaving the option out keeps it.
    if (!ParseCount(value, s) || s < 1 || s > kMaxScale)
      return bad + "give a whole factor from 1 to " + std::to_string(kMaxScale);
    o.scale = s;
  } else if (name == "--screenshot") {
    // Five characters leave at least one before ".png", and the length test first keeps size() - 4
    // from wrapping around. A mixed-case ".Png" is refused.
    if (value.size() < 5 || (value.substr(value.size() - 4) != ".png" && value.substr(value.size() - 4) != ".PNG"))
      return bad + "the screenshot is a PNG file: its name must end in .png";
    o.screenshotPath = std::string(value);
  } else if (name == "--script") {
    o.scriptPath = std::string(value);
  } else {
    return std::string(arg) + ": not a display option";
  }
  return {};
}

}  // namespace

const char* DisplayOptionsHelp() {
  return "  --display=headless|x11|x11-desktop\n"
         "                          where the screen is shown: x11 puts each window on the desktop,\n"
         "                          x11-desktop in one window that all programs of the session share\n"
         "                          (x11 when DISPLAY is set)\n"
         "  --screen=WxH            the virtual screen's size (640x480)\n"
         "  --colors=2|16|256       the display mode's colours (16)\n"
         "  --scale=N               x11: each pixel shown N times as wide and high (2 on large screens)\n"
         "  --screenshot=FILE.png   write the screen to FILE.png when the program ends\n"
         "  --script=FILE           play input from FILE: wait MS, move X Y, click X Y, rclick X Y,\n"
         "                          dblclick X Y, key NAME, type TEXT, shot FILE.png, quit\n";
}

bool IsDisplayOption(std::string_view arg) {
  std::string_view name = arg.substr(0, arg.find('='));
  for (auto n : kNames)
    if (name == n) return true;
  return false;
}

std::string ParseDisplayOptions(std::span<const std::string> args, DisplayOptions& options) {
  // The copy starts from the caller's values, so options not named keep them, and an early return
  // on error discards what earlier arguments had set.
  DisplayOptions o = options;
  for (const auto& a : args) {
    std::string err = ApplyOne(a, o);
    if (!err.empty()) return err;
  }
  options = std::move(o);
  return {};
}

}  // namespace display
