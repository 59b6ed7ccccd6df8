// The sample log "KSTRSRM.LOG" in the current directory: a header when the file is new, then
// one line a sample with the five percentages and used amounts and the GDI item count, and
// with accounting on the modules started and ended. Closed between samples, so it can be read
// or copied while the monitor runs.
#pragma once

#include <ctime>
#include <string>

#include "platform/kernel/win16.h"

inline constexpr const char* kLogFileName = "KSTRSRM.LOG";

// The entry line for one sample, without its line end.
std::string FormatLogEntry(const char time[9], const int32_t usedAmounts[5]);

// Appends the sample taken at `sampleTime` (with its task lines). File errors skip the entry
// without a message.
void AppendLogEntry(time_t sampleTime, const int32_t usedAmounts[5]);
