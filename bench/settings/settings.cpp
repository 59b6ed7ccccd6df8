#include "bench/settings/settings.h"

#include "kit/profile_numbers.h"
#include "platform/kernel/arith16.h"
#include "platform/kernel/profile.h"

BenchSettings benchSettings{};

namespace {

int16_t ReadInt16(const char* key, int16_t defaultValue) {
  return kit::ReadProfileInt16(kSettingsSection, key, defaultValue, kSettingsFile);
}

void WriteNumber(const char* key, int32_t value) {
  kit::WriteProfileNumber(kSettingsSection, key, value, kSettingsFile);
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

  WriteNumber("Start Iconic", s.startIconic);
  WriteNumber("iCOMP CPU Index", s.icompCpuIndex);
  WriteNumber("Test All at Launch", s.testAllAtLaunch);
  WriteNumber("Float on Top", s.floatOnTop);
  WriteNumber("Wave Logo", s.waveLogo);
  WriteNumber("Total BIOS Scan", s.totalBiosScan);
  WriteNumber("Dates DD/MM/YY", s.datesDayFirst);
  WriteNumber("Disk Reset", s.diskReset);
  WriteNumber("SmartDrive Commit", s.smartDriveCommit);
  WriteNumber("Use Windows Clock", s.useWindowsClock);
  WriteNumber("Force Mono", s.forceMono);
  WriteNumber("Test Seconds", s.testSeconds);
  WriteNumber("CPU Test Length (MS)", s.cpuTestLengthMs);
  WriteNumber("X Loc", s.windowX);
  WriteNumber("Y Loc", s.windowY);
}

void SaveWindowPosition(int16_t x, int16_t y) {
  // Client origin back to window origin: a one-pixel border and a 20-pixel caption.
  benchSettings.windowX = arith16::Saturate16(static_cast<int32_t>(x) - 1);
  benchSettings.windowY = arith16::Saturate16(static_cast<int32_t>(y) - 20);
  WriteNumber("X Loc", benchSettings.windowX);
  WriteNumber("Y Loc", benchSettings.windowY);
}

void SaveOptionSettings() {
  const BenchSettings& s = benchSettings;
  WriteNumber("Use Windows Clock", s.useWindowsClock);
  WriteNumber("iCOMP CPU Index", s.icompCpuIndex);
  WriteNumber("Test All at Launch", s.testAllAtLaunch);
  WriteNumber("Float on Top", s.floatOnTop);
  WriteNumber("Force Mono", s.forceMono);
  WriteNumber("Total BIOS Scan", s.totalBiosScan);
  WriteNumber("Test Seconds", s.testSeconds);
  WriteNumber("CPU Test Length (MS)", s.cpuTestLengthMs);
}
