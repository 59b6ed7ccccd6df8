// The part of the benchmark's settings that the CPU test reads.
#pragma once

#include "bench/shell/settings.h"
#include "bench/measure/cpu_index.h"

CpuTestSettings CpuTestSettingsFrom(const BenchSettings& settings);
