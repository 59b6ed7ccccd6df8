/*
 * Reads and writes whole numbers in a private profile and limits a window's starting position so
 * that its caption stays within reach.
 */
#include "kit/profile_numbers.h"

#include <algorithm>
#include <cstdio>

#include "platform/kernel/profile.h"

namespace kit {

int16_t ReadProfileInt16(const char* section, const char* key, int16_t defaultValue, const char* file) {
  return static_cast<int16_t>(GetPrivateProfileInt(section, key, defaultValue, file));
}

void WriteProfileNumber(const char* section, const char* key, int32_t value, const char* file) {
  char text[16];
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
  WritePrivateProfileString(section, key, text, file);
}

WindowOrigin WithCaptionOnScreen(WindowOrigin origin, int16_t outerWidth, const ScreenMetrics& screen) {
  // With a caption of 19 the grip is 38, so a window 300 wide on a 640 screen may start from x
  // -262 to 602. A window narrower than the grip must fit whole.
  const int32_t grip = std::min<int32_t>(2 * int32_t{screen.captionHeight}, outerWidth);
  const int32_t leftmost = grip - int32_t{outerWidth};
  // std::clamp needs its lower bound no greater than its upper, which a very small screen would
  // break.
  const int32_t rightmost = std::max<int32_t>(int32_t{screen.screenWidth} - grip, leftmost);
  const int32_t lowest =
      std::max<int32_t>(int32_t{screen.screenHeight} - screen.borderHeight - screen.captionHeight, 0);
  return {static_cast<int16_t>(std::clamp<int32_t>(origin.x, leftmost, rightmost)),
          static_cast<int16_t>(std::clamp<int32_t>(origin.y, 0, lowest))};
}

}  // namespace kit
