#include "bench/measure/measurement_set.h"

#include "bench/measure/measurement_windows.h"
#include "platform/kernel/arith16.h"

using arith16::Saturate16;
using arith16::Saturate32;

constinit MeasurementSet measurementSet(currentObservation);

void ClearMeasurementSet() {
  MeasurementSet& m = measurementSet;
  m.cpuIndex = 0;
  m.icompIndex = 0;
  m.nativeCpuIndex = 0;
  m.videoIndex = 0;
  m.diskIndex = 0;
  m.memoryIndex = 0;
  m.memoryTransferRate = 0;
  m.memorySizeIndex = 0;
  m.overallIndex = 0;
  m.int16Index = 0;
  m.floatIndex = 0;
  m.int32Index = 0;
  m.nativeTicks = 0;
  m.int16Ticks = 0;
  m.floatTicks = 0;
  m.int32Ticks = 0;
  m.previousCpuIndex = 0;
  m.previousIcompIndex = 0;
  m.previousNativeCpuIndex = 0;
}

void SetCpuIndexFromSetting(BOOL icompCpuIndex) {
  MeasurementSet& m = measurementSet;
  if (icompCpuIndex) {
    // An iCOMP index above 21757 would wrap negative in 16 bits; it saturates instead.
    m.cpuIndex = Saturate16(static_cast<int32_t>(m.icompIndex) * 250 / 166);
  } else {
    m.cpuIndex = m.nativeCpuIndex;
  }
}

int16_t LimitBarIndex(int16_t& index) {
  if (index > kBarIndexLimit) index = kBarIndexLimit;
  return index;
}

int32_t DisplayLimited(int32_t value, int16_t digits) {
  int32_t limit = 9;
  for (int16_t d = 1; d < digits && limit < 100000000; ++d) limit = limit * 10 + 9;
  return value > limit ? limit : value;
}

ShownCpuRow ShownCpuValues(BOOL icompCpuIndex) {
  const MeasurementSet& m = measurementSet;
  return {m.cpuIndex > kBarIndexLimit ? kBarIndexLimit : m.cpuIndex,
          DisplayLimited(icompCpuIndex ? m.icompIndex : m.nativeCpuIndex, 4)};
}

int16_t WeighOverallIndex(int16_t cpu, int16_t video, int16_t disk, int16_t memory, int16_t memorySize) {
  // A negative index is as untested as 0.
  if (cpu <= 0 || video <= 0 || disk <= 0 || memory <= 0) return 0;
  // The CPU test leaves `cpuIndex` unlimited and the next paint limits it: the bar's value is
  // the one that is saved and compared, so it is the one weighed, whichever comes first.
  auto shown = [](int16_t v) { return static_cast<int32_t>(v > kBarIndexLimit ? kBarIndexLimit : v); };
  int16_t sum = 0;
  sum = Saturate16(static_cast<int32_t>(sum) + shown(cpu) * 40 / 100);
  sum = Saturate16(static_cast<int32_t>(sum) + shown(video) * 20 / 100);
  sum = Saturate16(static_cast<int32_t>(sum) + shown(disk) * 20 / 100);
  sum = Saturate16(static_cast<int32_t>(sum) + shown(memory) * 10 / 100);
  sum = Saturate16(static_cast<int32_t>(sum) + static_cast<int32_t>(memorySize) * 10 / 100);
  return sum;
}

void ComputeOverallIndex(HWND mainWindow) {
  MeasurementSet& m = measurementSet;
  int16_t oldValue = m.overallIndex;
  m.overallIndex = WeighOverallIndex(m.cpuIndex, m.videoIndex, m.diskIndex, m.memoryIndex, m.memorySizeIndex);
  // Also when the index fell back to 0, so the bar never shows a stale value.
  if (m.overallIndex != oldValue) InvalidateBar(mainWindow, kOverallBar);
}

int16_t ComputeMemorySizeIndex(int32_t installedKb) {
  struct Band {
    int32_t widthKb;
    int32_t fullPoints;
    int32_t pointsPerMb;
  };
  static constexpr Band kBands[9] = {{2048, 56, 28}, {1024, 26, 26}, {1024, 24, 24}, {2048, 40, 20}, {2048, 32, 16},
                                     {4096, 48, 12}, {4096, 40, 10}, {8192, 64, 8},  {8192, 48, 6}};
  int32_t r = installedKb > 0 ? installedKb : 0;
  int32_t s = 0;
  for (const Band& band : kBands) {
    if (r > band.widthKb) {
      s += band.fullPoints;
      r -= band.widthKb;
    } else {
      s += r * band.pointsPerMb / 1024;
      r = 0;
    }
  }
  // Formed in 64 bits: R × 4 leaves 32 bits above 512 GB.
  s += Saturate32(static_cast<int64_t>(r) * 4 / 1024);
  // From about 8 GB on the index no longer fits 16 bits; it saturates instead of wrapping.
  return Saturate16(s);
}
