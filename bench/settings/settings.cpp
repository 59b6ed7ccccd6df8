#include "bench/settings/settings.h"

#include <cstdio>

#include "platform/kernel/arith16.h"
#include "platform/kernel/profile.h"

BenchSettings benchSettings{};

namespace {

int16_t ReadInt16(const char* key, int16_t defaultValue) {
  return static_cast<int16_t>(GetPrivateProfileInt(kSettingsSection, key, defaultValue, kSettingsFile));
}

void WriteInt16(const char* key, int16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  WritePrivateProfileString(kSettingsSection, key, text, kSettingsFile);
}

void WriteInt32(const char* key, int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
  WritePrivateProfileString(kSettingsSection, key, text, kSettingsFile);
}

}  // namespace

void LoadBenchSettings() {
  BenchSettings& s = benchSettings;
  s.startIconic = ReadInt16("Start Iconic", 0);
  s.icompCpuIndex = ReadInt16("iCOMP CPU Index", 0);
  s.testAllAtLaunch = ReadInt16("Test All at Launch", 0);
  s.floatOnTop = ReadInt16("Float on Top", 0);
  s.waveLogo = ReadInt16("Wave Logo", 1);
  s.totalBiosScan = ReadInt16("Total BIOS Scan", 0);
  s.datesDayFirst = ReadInt16("Dates DD/MM/YY", 0);
  s.diskReset = ReadInt16("Disk Reset", 1);
  s.smartDriveCommit = ReadInt16("SmartDrive Commit", 0);
  s.useWindowsClock = ReadInt16("Use Windows Clock", 0);
  s.forceMono = ReadInt16("Force Mono", 0);
  s.longTests = ReadInt16("Long Tests", 1);
  s.testSeconds = static_cast<int32_t>(GetPrivateProfileInt(kSettingsSection, "Test Seconds", 2, kSettingsFile));
  s.cpuTestLengthMs = ReadInt16("CPU Test Length (MS)", 200);
  s.windowX = ReadInt16("X Loc", 50);
  s.windowY = ReadInt16("Y Loc", 50);

  s.krsLoops = ReadInt16("KRSLoops", 1070);
  s.i2ILoops = ReadInt16("I2ILoops", 1530);
  s.i2LLoops = ReadInt16("I2LLoops", 420);
  s.i2FLoops = ReadInt16("I2FLoops", 130);
  s.i2NFLoops = ReadInt16("I2NFLoops", 40);
  s.i3ILoops = ReadInt16("I3ILoops", 1530);
  s.i3SXLLoops = ReadInt16("I3SXLLoops", 420);
  s.i3LLoops = ReadInt16("I3LLoops", 365);
  s.i3FLoops = ReadInt16("I3FLoops", 130);
  s.i3NFLoops = ReadInt16("I3NFLoops", 40);
  s.i4ILoops = ReadInt16("I4ILoops", 1315);
  s.i4LLoops = ReadInt16("I4LLoops", 360);
  s.i4FLoops = ReadInt16("I4FLoops", 130);
  s.i4NFLoops = ReadInt16("I4NFLoops", 32);

  // A tuned 386 integer count also serves the 286.
  if (s.i3ILoops != 1530) s.i2ILoops = s.i3ILoops;

  WriteInt16("Start Iconic", s.startIconic);
  WriteInt16("iCOMP CPU Index", s.icompCpuIndex);
  WriteInt16("Test All at Launch", s.testAllAtLaunch);
  WriteInt16("Float on Top", s.floatOnTop);
  WriteInt16("Wave Logo", s.waveLogo);
  WriteInt16("Total BIOS Scan", s.totalBiosScan);
  WriteInt16("Dates DD/MM/YY", s.datesDayFirst);
  WriteInt16("Disk Reset", s.diskReset);
  WriteInt16("SmartDrive Commit", s.smartDriveCommit);
  WriteInt16("Use Windows Clock", s.useWindowsClock);
  WriteInt16("Force Mono", s.forceMono);
  WriteInt32("Test Seconds", s.testSeconds);
  WriteInt16("CPU Test Length (MS)", s.cpuTestLengthMs);
  WriteInt16("X Loc", s.windowX);
  WriteInt16("Y Loc", s.windowY);
}

void SaveWindowPosition(int16_t x, int16_t y) {
  // Client origin back to window origin: a one-pixel border and a 20-pixel caption.
  benchSettings.windowX = arith16::Saturate16(static_cast<int32_t>(x) - 1);
  benchSettings.windowY = arith16::Saturate16(static_cast<int32_t>(y) - 20);
  WriteInt16("X Loc", benchSettings.windowX);
  WriteInt16("Y Loc", benchSettings.windowY);
}

void SaveOptionSettings() {
  const BenchSettings& s = benchSettings;
  WriteInt16("Use Windows Clock", s.useWindowsClock);
  WriteInt16("iCOMP CPU Index", s.icompCpuIndex);
  WriteInt16("Test All at Launch", s.testAllAtLaunch);
  WriteInt16("Float on Top", s.floatOnTop);
  WriteInt16("Force Mono", s.forceMono);
  WriteInt16("Total BIOS Scan", s.totalBiosScan);
  WriteInt32("Test Seconds", s.testSeconds);
  WriteInt16("CPU Test Length (MS)", s.cpuTestLengthMs);
}
