// Whole-number keys of a private profile as both programs keep their settings: read back as
// 16 bits (a larger value wraps, as the value always has), written in plain decimal.
#pragma once

#include <cstdint>

#include "kit/screen_metrics.h"

namespace kit {

int16_t ReadProfileInt16(const char* section, const char* key, int16_t defaultValue, const char* file);
void WriteProfileNumber(const char* section, const char* key, int32_t value, const char* file);

// A window's top-left corner.
struct WindowOrigin {
  int16_t x;
  int16_t y;
};

// The "X Loc" and "Y Loc" a main window starts at, moved just far enough that its caption can
// be reached on the screen: its top edge on the screen with the border and caption above the
// bottom, and a grip of two caption heights (the system menu box and as much caption to drag
// by) between the screen's edges. A hand-edited position far off the screen would otherwise
// leave the window where no one can move it, with its client area past the 16-bit range.
// A position that keeps the caption reachable is returned as it stands.
WindowOrigin WithCaptionOnScreen(WindowOrigin origin, int16_t outerWidth, const ScreenMetrics& screen);

// The file both programs keep their settings in, and one program's section of it.
inline constexpr const char* kSettingsFile = "KESTRUNE.INI";
struct SettingsSection {
  const char* section;
  int16_t ReadInt16(const char* key, int16_t defaultValue) const {
    return ReadProfileInt16(section, key, defaultValue, kSettingsFile);
  }
  void WriteNumber(const char* key, int32_t value) const { WriteProfileNumber(section, key, value, kSettingsFile); }
};

}  // namespace kit
