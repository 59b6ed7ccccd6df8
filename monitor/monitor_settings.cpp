#include "monitor/monitor_settings.h"

#include <cstdio>

#include "platform/kernel/profile.h"

MonitorSettings monitorSettings{};

namespace {

int16_t ReadInt16(const char* key, int16_t defaultValue) {
  return static_cast<int16_t>(GetPrivateProfileInt(kMonitorSettingsSection, key, defaultValue, kMonitorSettingsFile));
}

void WriteInt16(const char* key, int16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  WritePrivateProfileString(kMonitorSettingsSection, key, text, kMonitorSettingsFile);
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

  WriteInt16("Alarm Enabled", s.alarmEnabled);
  WriteInt16("Start Iconic", s.startIconic);
  WriteInt16("Float on Top", s.floatOnTop);
  WriteInt16("Resource Accounting", s.resourceAccounting);
  WriteInt16("Test Seconds", s.testSeconds);
  WriteInt16("Global Memory Alarm", s.globalMemoryAlarm);
  WriteInt16("User Heap Alarm %", s.userHeapAlarm);
  WriteInt16("GDI Heap Alarm %", s.gdiHeapAlarm);
  WriteInt16("Menu Heap Alarm %", s.menuHeapAlarm);
  WriteInt16("String Heap Alarm %", s.stringHeapAlarm);
  WriteInt16("X Loc", s.xLoc);
  WriteInt16("Y Loc", s.yLoc);
}

void SaveMonitorOptions() {
  const MonitorSettings& s = monitorSettings;
  WriteInt16("Alarm Enabled", s.alarmEnabled);
  WriteInt16("Resource Accounting", s.resourceAccounting);
  WriteInt16("Float on Top", s.floatOnTop);
  WriteInt16("Test Seconds", s.testSeconds);
  WriteInt16("Global Memory Alarm", s.globalMemoryAlarm);
  WriteInt16("User Heap Alarm %", s.userHeapAlarm);
  WriteInt16("GDI Heap Alarm %", s.gdiHeapAlarm);
  WriteInt16("Menu Heap Alarm %", s.menuHeapAlarm);
  WriteInt16("String Heap Alarm %", s.stringHeapAlarm);
}
