// The benchmark's settings: section "Kestrune" of "KESTRUNE.INI", read once at start-up.
#pragma once

#include <cstdint>

#include "kit/profile_numbers.h"
#include "platform/kernel/win16.h"

using kit::kSettingsFile;
inline constexpr const char* kSettingsSection = "Kestrune";

struct BenchSettings {
  // Options and window position; flags are on when non-zero.
  int16_t startIconic;
  int16_t icompCpuIndex;
  int16_t testAllAtLaunch;
  int16_t floatOnTop;
  int16_t waveLogo;
  int16_t totalBiosScan;
  int16_t datesDayFirst;
  int16_t diskReset;
  int16_t smartDriveCommit;
  int16_t useWindowsClock;
  int16_t forceMono;
  int16_t longTests;
  int32_t testSeconds;
  int16_t cpuTestLengthMs;
  int16_t windowX;
  int16_t windowY;

  // Inner iteration counts of the CPU test's timed loops, by processor class.
  int16_t krsLoops;
  int16_t i2ILoops;
  int16_t i2LLoops;
  int16_t i2FLoops;
  int16_t i2NFLoops;
  int16_t i3ILoops;
  int16_t i3SXLLoops;
  int16_t i3LLoops;
  int16_t i3FLoops;
  int16_t i3NFLoops;
  int16_t i4ILoops;
  int16_t i4LLoops;
  int16_t i4FLoops;
  int16_t i4NFLoops;
};

extern BenchSettings benchSettings;

// Reads all thirty keys, applies the loop-count rule and writes the start-up copy back.
void LoadBenchSettings();

// The main window moved, its client area now at (x, y) on the screen.
void SaveWindowPosition(int16_t x, int16_t y);

// What the options dialog writes when closed with OK, in its order.
void SaveOptionSettings();
