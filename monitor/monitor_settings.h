// The monitor's settings: section "KstrSRM" of "KESTRUNE.INI", read once at start-up.
#pragma once

#include <cstdint>

#include "kit/profile_numbers.h"
#include "platform/kernel/win16.h"

inline constexpr const char* kMonitorSettingsFile = kit::kSettingsFile;
inline constexpr const char* kMonitorSettingsSection = "KstrSRM";

struct MonitorSettings {
  int16_t alarmEnabled;
  int16_t startIconic;
  int16_t floatOnTop;
  int16_t resourceAccounting;
  int16_t logfileActive;
  int16_t testSeconds;
  int16_t globalMemoryAlarm;  // K
  int16_t userHeapAlarm;      // percent
  int16_t gdiHeapAlarm;
  int16_t menuHeapAlarm;
  int16_t stringHeapAlarm;
  int16_t xLoc;
  int16_t yLoc;
};

extern MonitorSettings monitorSettings;

// Reads the thirteen keys and writes back all but "Logfile Active" (the main window's
// constructor, before anything else reads the settings).
void LoadMonitorSettings();

// What the options dialog writes when confirmed, in its order.
void SaveMonitorOptions();
