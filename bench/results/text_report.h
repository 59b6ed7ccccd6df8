// The text report: the readable record of a save, appended to a ".krt" file, one report a save,
// each ending with a line of dashes.
#pragma once

#include <cstdint>
#include <string>

#include "bench/results/stat_record.h"
#include "platform/kernel/win16.h"

inline constexpr const char* DefaultTextFile = "kestrune.krt";

// What the save takes of the measurement set when it starts: the values the report and the
// saved record show, whatever later tests do.
struct SaveSnapshot {
  int32_t icompCpuIndex;  // the "iCOMP CPU Index" setting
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

// The digits of `value` grouped by commas in threes, then `suffix`, padded with spaces to
// `width` (before the text when right-aligned), at most 24 of them.
std::string GroupedNumber(uint32_t value, int16_t width, BOOL rightAligned, const char* suffix);

// The processor as the report and the main window name it: "286" ... "586DX".
const char* ReportProcessorName(const StatRecord& facts);

// One report, its lines ending in a line feed. `record` gives the facts, comments, price and
// detailed GDI results; the snapshot the indices.
std::string FormatTextReport(const SaveSnapshot& snapshot, const StatRecord& record, const char* systemName,
                             const char* saveTimeText, const char* saveDateText, BOOL useWindowsClock);

// Appends `report` to the text file `path` in text mode (each line feed stored as a carriage
// return and line feed). FALSE when the file cannot be opened or written.
BOOL AppendTextReport(const char* path, const std::string& report);
