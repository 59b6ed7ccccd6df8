#include "monitor/monitor_settings.h"

#include "kit/profile_numbers.h"
#include "platform/kernel/profile.h"

MonitorSettings monitorSettings{};

namespace {

int16_t ReadInt16(const char* key, int16_t defaultValue) {
  return kit::ReadProfileInt16(kMonitorSettingsSection, key, defaultValue, kMonitorSettingsFile);
}

void WriteNumber(const char* key, int32_t value) {
  kit::WriteProfileNumber(kMonitorSettingsSection, key, value, kMonitorSettingsFile);
}

// The sampling time and the five alarm levels, written together at start-up and by the options.
void WriteTimingAndAlarms(const MonitorSettings& s) {
  WriteNumber("Test Seconds", s.testSeconds);
  WriteNumber("Global Memory Alarm", s.globalMemoryAlarm);
  WriteNumber("User Heap Alarm %", s.userHeapAlarm);
  WriteNumber("GDI Heap Alarm %", s.gdiHeapAlarm);
  WriteNumber("Menu Heap Alarm %", s.menuHeapAlarm);
  WriteNumber("String Heap Alarm %", s.stringHeapAlarm);
}

}  // namespace

void LoadMonitorSettings() {
  MonitorSettings& s = monitorSettings;
  s.alarmEnabled = ReadInt16("Alarm Enabled", 1);
  s.startIconic = ReadInt16("Start Iconic", 0);
  s.floatOnTop = ReadInt16("Float on Top", 1);
  s.resourceAccounting = ReadInt16("Resource Accounting", 1);
  s.logfileActive = ReadInt16("Logfile Active", 0);
  s.testSeconds = ReadInt16("Test Seconds", 2);
  s.globalMemoryAlarm = ReadInt16("Global Memory Alarm", 300);
  s.userHeapAlarm = ReadInt16("User Heap Alarm %", 80);
  s.gdiHeapAlarm = ReadInt16("GDI Heap Alarm %", 80);
  s.menuHeapAlarm = ReadInt16("Menu Heap Alarm %", 80);
  s.stringHeapAlarm = ReadInt16("String Heap Alarm %", 80);
  s.xLoc = ReadInt16("X Loc", 50);
  s.yLoc = ReadInt16("Y Loc", 50);

  WriteNumber("Alarm Enabled", s.alarmEnabled);
  WriteNumber("Start Iconic", s.startIconic);
  WriteNumber("Float on Top", s.floatOnTop);
  WriteNumber("Resource Accounting", s.resourceAccounting);
  WriteTimingAndAlarms(s);
  WriteNumber("X Loc", s.xLoc);
  WriteNumber("Y Loc", s.yLoc);
}

void SaveMonitorOptions() {
  const MonitorSettings& s = monitorSettings;
  WriteNumber("Alarm Enabled", s.alarmEnabled);
  WriteNumber("Resource Accounting", s.resourceAccounting);
  WriteNumber("Float on Top", s.floatOnTop);
  WriteTimingAndAlarms(s);
}
