/*
 * Settings pass between the profile section and the global monitorSettings, which the rest of the
 * monitor reads directly. Loading fills every field, using a default for a missing key, and writes
 * twelve of them back, so a first start leaves a complete section to edit. Saving from the options
 * writes nine keys and leaves the start state, the window position and the logfile key as they
 * stand in the file.
 */
#include "monitor/monitor_settings.h"

#include "kit/profile_numbers.h"
#include "platform/kernel/profile.h"

MonitorSettings monitorSettings{};

namespace {

constexpr kit::SettingsSection kSection{kMonitorSettingsSection};

// The sampling time and the five alarm levels, written together at start-up and by the options.
void WriteTimingAndAlarms(const MonitorSettings& s) {
  kSection.WriteNumber("Test Seconds", s.testSeconds);
  kSection.WriteNumber("Global Memory Alarm", s.globalMemoryAlarm);
  kSection.WriteNumber("User Heap Alarm %", s.userHeapAlarm);
  kSection.WriteNumber("GDI Heap Alarm %", s.gdiHeapAlarm);
  kSection.WriteNumber("Menu Heap Alarm %", s.menuHeapAlarm);
  kSection.WriteNumber("String Heap Alarm %", s.stringHeapAlarm);
}

}  // namespace

void LoadMonitorSettings() {
  MonitorSettings& s = monitorSettings;
  s.alarmEnabled = kSection.ReadInt16("Alarm Enabled", 1);
  s.startIconic = kSection.ReadInt16("Start Iconic", 0);
  s.floatOnTop = kSection.ReadInt16("Float on Top", 1);
  s.resourceAccounting = kSection.ReadInt16("Resource Accounting", 1);
  s.logfileActive = kSection.ReadInt16("Logfile Active", 0);
  s.testSeconds = kSection.ReadInt16("Test Seconds", 2);
  // This level is an amount in K, unlike the four heap levels below, which are percentages. Text
  // beyond the 16-bit range wraps: 40000 is held as -25536.
  s.globalMemoryAlarm = kSection.ReadInt16("Global Memory Alarm", 300);
  s.userHeapAlarm = kSection.ReadInt16("User Heap Alarm %", 80);
  s.gdiHeapAlarm = kSection.ReadInt16("GDI Heap Alarm %", 80);
  s.menuHeapAlarm = kSection.ReadInt16("Menu Heap Alarm %", 80);
  s.stringHeapAlarm = kSection.ReadInt16("String Heap Alarm %", 80);
  s.xLoc = kSection.ReadInt16("X Loc", 50);
  s.yLoc = kSection.ReadInt16("Y Loc", 50);

  // What goes back is the value held in memory, so a stored 40000 becomes -25536 in the file too.
  kSection.WriteNumber("Alarm Enabled", s.alarmEnabled);
  kSection.WriteNumber("Start Iconic", s.startIconic);
  kSection.WriteNumber("Float on Top", s.floatOnTop);
  kSection.WriteNumber("Resource Accounting", s.resourceAccounting);
  WriteTimingAndAlarms(s);
  kSection.WriteNumber("X Loc", s.xLoc);
  kSection.WriteNumber("Y Loc", s.yLoc);
}

void SaveMonitorOptions() {
  const MonitorSettings& s = monitorSettings;
  kSection.WriteNumber("Alarm Enabled", s.alarmEnabled);
  kSection.WriteNumber("Resource Accounting", s.resourceAccounting);
  kSection.WriteNumber("Float on Top", s.floatOnTop);
  WriteTimingAndAlarms(s);
}
