/*
 * Moves the program's options between the settings file and the global benchSettings, which the
 * rest of the program reads. LoadBenchSettings fills every field from its key or a default, then
 * writes fifteen of them back, so a first start leaves an editable file. The two save functions
 * later write smaller groups from the same global. "Long Tests" and the loop counts are read but
 * not written here, so they appear in the file only if put there by other means.
 */
#include "bench/settings/settings.h"

#include "kit/profile_numbers.h"
#include "platform/kernel/arith16.h"
#include "platform/kernel/profile.h"

// All zero until LoadBenchSettings runs, which is not the same as the defaults: "Wave Logo" would
// read as off.
BenchSettings benchSettings{};

namespace {
constexpr kit::SettingsSection kSection{kSettingsSection};
}  // namespace

void LoadBenchSettings() {
  BenchSettings& s = benchSettings;
  s.startIconic = kSection.ReadInt16("Start Iconic", 0);
  s.icompCpuIndex = kSection.ReadInt16("iCOMP CPU Index", 0);
  s.testAllAtLaunch = kSection.ReadInt16("Test All at Launch", 0);
  s.floatOnTop = kSection.ReadInt16("Float on Top", 0);
  s.waveLogo = kSection.ReadInt16("Wave Logo", 1);
  s.totalBiosScan = kSection.ReadInt16("Total BIOS Scan", 0);
  s.datesDayFirst = kSection.ReadInt16("Dates DD/MM/YY", 0);
  s.diskReset = kSection.ReadInt16("Disk Reset", 1);
  s.smartDriveCommit = kSection.ReadInt16("SmartDrive Commit", 0);
  s.useWindowsClock = kSection.ReadInt16("Use Windows Clock", 0);
  s.forceMono = kSection.ReadInt16("Force Mono", 0);
  s.longTests = kSection.ReadInt16("Long Tests", 1);
  // Read without ReadInt16 because the field is 32 bits wide: 40000 stays 40000, where an int16_t
  // would hold -25536.
  s.testSeconds = static_cast<int32_t>(GetPrivateProfileInt(kSettingsSection, "Test Seconds", 2, kSettingsFile));
  s.cpuTestLengthMs = kSection.ReadInt16("CPU Test Length (MS)", 200);
  s.windowX = kSection.ReadInt16("X Loc", 50);
  s.windowY = kSection.ReadInt16("Y Loc", 50);

  s.krsLoops = kSection.ReadInt16("KRSLoops", 1070);
  s.i2ILoops = kSection.ReadInt16("I2ILoops", 1530);
  s.i2LLoops = kSection.ReadInt16("I2LLoops", 420);
  s.i2FLoops = kSection.ReadInt16("I2FLoops", 130);
  s.i2NFLoops = kSection.ReadInt16("I2NFLoops", 40);
  // This default must equal the number compared below. A file that says 1530 therefore counts as
  // untuned, just like a missing key, and leaves i2ILoops alone.
  s.i3ILoops = kSection.ReadInt16("I3ILoops", 1530);
  s.i3SXLLoops = kSection.ReadInt16("I3SXLLoops", 420);
  s.i3LLoops = kSection.ReadInt16("I3LLoops", 365);
  s.i3FLoops = kSection.ReadInt16("I3FLoops", 130);
  s.i3NFLoops = kSection.ReadInt16("I3NFLoops", 40);
  s.i4ILoops = kSection.ReadInt16("I4ILoops", 1315);
  s.i4LLoops = kSection.ReadInt16("I4LLoops", 360);
  s.i4FLoops = kSection.ReadInt16("I4FLoops", 130);
  s.i4NFLoops = kSection.ReadInt16("I4NFLoops", 32);

  // A tuned 386 integer count also serves the 286.
  if (s.i3ILoops != 1530) s.i2ILoops = s.i3ILoops;

  // On a first start this order becomes the order of the keys in the file. Keys already there keep
  // their places.
  kSection.WriteNumber("Start Iconic", s.startIconic);
  kSection.WriteNumber("iCOMP CPU Index", s.icompCpuIndex);
  kSection.WriteNumber("Test All at Launch", s.testAllAtLaunch);
  kSection.WriteNumber("Float on Top", s.floatOnTop);
  kSection.WriteNumber("Wave Logo", s.waveLogo);
  kSection.WriteNumber("Total BIOS Scan", s.totalBiosScan);
  kSection.WriteNumber("Dates DD/MM/YY", s.datesDayFirst);
  kSection.WriteNumber("Disk Reset", s.diskReset);
  kSection.WriteNumber("SmartDrive Commit", s.smartDriveCommit);
  kSection.WriteNumber("Use Windows Clock", s.useWindowsClock);
  kSection.WriteNumber("Force Mono", s.forceMono);
  kSection.WriteNumber("Test Seconds", s.testSeconds);
  kSection.WriteNumber("CPU Test Length (MS)", s.cpuTestLengthMs);
  kSection.WriteNumber("X Loc", s.windowX);
  kSection.WriteNumber("Y Loc", s.windowY);
}

void SaveWindowPosition(int16_t x, int16_t y) {
  // Client origin back to window origin: a one-pixel border and a 20-pixel caption.
  benchSettings.windowX = arith16::Saturate16(static_cast<int32_t>(x) - 1);
  // Subtracting in 32 bits and then saturating keeps extreme positions from wrapping: -32768 - 20
  // gives -32768, not a large positive number.
  benchSettings.windowY = arith16::Saturate16(static_cast<int32_t>(y) - 20);
  kSection.WriteNumber("X Loc", benchSettings.windowX);
  kSection.WriteNumber("Y Loc", benchSettings.windowY);
}

// Writes what benchSettings holds now, so new choices must be stored there first.
void SaveOptionSettings() {
  const BenchSettings& s = benchSettings;
  kSection.WriteNumber("Use Windows Clock", s.useWindowsClock);
  kSection.WriteNumber("iCOMP CPU Index", s.icompCpuIndex);
  kSection.WriteNumber("Test All at Launch", s.testAllAtLaunch);
  kSection.WriteNumber("Float on Top", s.floatOnTop);
  kSection.WriteNumber("Force Mono", s.forceMono);
  kSection.WriteNumber("Total BIOS Scan", s.totalBiosScan);
  kSection.WriteNumber("Test Seconds", s.testSeconds);
  kSection.WriteNumber("CPU Test Length (MS)", s.cpuTestLengthMs);
}
