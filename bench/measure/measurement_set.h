// The measurement set: every index on the common larger-is-faster scale, and the raw CPU
// figures behind them. The fields kept in the observation record are the current observation
// block's own fields, so whatever the block holds is what the bars and displays show.
#pragma once

#include <cstdint>

#include "bench/results/observation_block.h"
#include "platform/kernel/win16.h"

inline constexpr int16_t kBarIndexLimit = 9999;

struct MeasurementSet {
  constexpr explicit MeasurementSet(StatRecord& block)
      : cpuIndex(block.cpuIndex),
        icompIndex(block.icompIndex),
        nativeCpuIndex(block.nativeCpuIndex),
        videoIndex(block.videoIndex),
        diskIndex(block.diskIndex),
        memoryIndex(block.memoryIndex),
        memoryTransferRate(block.memoryTransferRate),
        memorySizeIndex(block.memorySizeIndex),
        overallIndex(block.overallIndex) {}
  MeasurementSet(const MeasurementSet&) = delete;
  MeasurementSet& operator=(const MeasurementSet&) = delete;

  // Kept in the observation record.
  int16_t& cpuIndex;
  int16_t& icompIndex;
  int16_t& nativeCpuIndex;
  int16_t& videoIndex;
  int16_t& diskIndex;
  int16_t& memoryIndex;
  int32_t& memoryTransferRate;
  int16_t& memorySizeIndex;
  int16_t& overallIndex;

  // Not kept: copied by the Save window for the text report.
  int32_t int16Index = 0;
  int32_t floatIndex = 0;
  int32_t int32Index = 0;
  int16_t nativeTicks = 0;
  int16_t int16Ticks = 0;
  int16_t floatTicks = 0;
  int16_t int32Ticks = 0;
  int32_t previousCpuIndex = 0;
  int32_t previousIcompIndex = 0;
  int32_t previousNativeCpuIndex = 0;
};

extern MeasurementSet measurementSet;

// Every index and the transfer rate back to 0 (not tested), as at start-up.
void ClearMeasurementSet();

// `cpuIndex` as the CPU bar uses it: the iCOMP index moved onto the native scale when the
// "iCOMP CPU Index" setting is on, else the native index.
void SetCpuIndexFromSetting(BOOL icompCpuIndex);

// A bar shows at most 9999; the limited value is stored back, so it is what is saved.
int16_t LimitBarIndex(int16_t& index);

// What a display of `digits` decimal digits shows for `value`: the value, or the display's
// limit (9999 for four digits) when the value is beyond its reach, never its last digits.
int32_t DisplayLimited(int32_t value, int16_t digits);

// The CPU row as the main window shows it: the bar's value and the CPU LED's, each limited to
// what it can show.
struct ShownCpuRow {
  int16_t bar;
  int32_t led;
  friend bool operator==(const ShownCpuRow&, const ShownCpuRow&) = default;
};
ShownCpuRow ShownCpuValues(BOOL icompCpuIndex);

// The Overall index from the values as the bars show them, limited to 9999, so it is the same
// whether a paint has limited them in the set yet or not.
void ComputeOverallIndex(HWND mainWindow);
// Its formula: 0 while any of the four test indices is untested (0 or less), else 40 % CPU,
// 20 % video, 20 % disk, 10 % memory and 10 % memory size, each term truncated on its own,
// from the four indices as the bars show them (limited to 9999).
int16_t WeighOverallIndex(int16_t cpu, int16_t video, int16_t disk, int16_t memory, int16_t memorySize);

int16_t ComputeMemorySizeIndex(int32_t installedKb);
