/*
 * Copies the loop counts, the test length and the iCOMP choice out of the benchmark's settings
 * value for value, so any substitution between counts must already have been made there.
 */
#include "bench/shell/cpu_test_settings.h"

CpuTestSettings CpuTestSettingsFrom(const BenchSettings& s) {
  CpuTestSettings c{};
  c.krsLoops = s.krsLoops;
  c.i2ILoops = s.i2ILoops;
  c.i2LLoops = s.i2LLoops;
  c.i2FLoops = s.i2FLoops;
  c.i2NFLoops = s.i2NFLoops;
  c.i3ILoops = s.i3ILoops;
  c.i3SXLLoops = s.i3SXLLoops;
  c.i3LLoops = s.i3LLoops;
  c.i3FLoops = s.i3FLoops;
  c.i3NFLoops = s.i3NFLoops;
  c.i4ILoops = s.i4ILoops;
  c.i4LLoops = s.i4LLoops;
  c.i4FLoops = s.i4FLoops;
  c.i4NFLoops = s.i4NFLoops;
  c.cpuTestLengthMs = s.cpuTestLengthMs;
  c.icompCpuIndex = s.icompCpuIndex;
  return c;
}
