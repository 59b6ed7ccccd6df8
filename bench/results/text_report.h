// The text report: the readable account of one save, appended to a ".krt" file. It is made
// from the save window's snapshot of the measurements, the current observation and the
// window's own texts, formatted as a whole and then appended whole or not at all.
#pragma once

#include <cstdint>
#include <string>

#include "bench/results/stat_record.h"
#include "platform/kernel/win16.h"

// What the save window copies when it opens: the figures the report and the record take.
struct SaveSnapshot {
  int32_t icompCpuIndex;
  int32_t cpuIndex;
  int32_t icompIndex;
  int32_t nativeCpuIndex;
  int32_t videoIndex;
  int32_t diskIndex;
  int32_t memoryIndex;
  int32_t overallIndex;
  int32_t int16Index;
  int32_t floatIndex;
  int32_t int32Index;
  int16_t int16Ticks;
  int16_t floatTicks;
  int16_t int32Ticks;
  int16_t nativeTicks;
  double wordProcessingIndex;
  double cadIndex;
  double spreadsheetIndex;
  double paintDrawIndex;
};

// What the save window itself gives the report.
struct ReportTexts {
  const char* systemName;
  const char* timeText;
  const char* dateText;
  BOOL useWindowsClock;
};

// Appends `value` with a comma before the last six and before the last three digits (when it
// has more), then `suffix`, padded with spaces to `width` (before the text when right-aligned,
// after it otherwise; at most 24 spaces).
void WriteGroupedNumber(std::string& out, uint32_t value, int16_t width, BOOL rightAlign, const char* suffix);

// The report's lines, each ended by a line feed.
std::string FormatTextReport(const StatRecord& observation, const SaveSnapshot& snapshot, const ReportTexts& texts);

// Appends `report` to the text file in DOS text mode (each line feed stored as CR LF), making
// the file when it does not exist. A report that cannot be written whole is cut away again, so
// the file keeps what it held. TRUE when the report is in the file.
BOOL AppendTextReport(const char* dosPath, const std::string& report);
