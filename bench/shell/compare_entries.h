// The compare window's data: one stat file read into compact entries, the three row orders
// (by name, by the chosen measure, by price) and the CPU and Overall values worked out again
// for the window's own choice of CPU scale. Nothing here writes the file.
#pragma once

#include <array>
#include <cstdint>

#include "platform/kernel/win16.h"

// The most rows the chart shows; later records of a file are not shown.
inline constexpr int16_t kMaxCompareRows = 999;
// `compareFile` holds a DOS 8.3 name.
inline constexpr int16_t kCompareFileMaxChars = 12;

enum CompareMeasure : int16_t {
  kMeasureCpu = 1,
  kMeasureVideo = 2,
  kMeasureDisk = 3,
  kMeasureOverall = 4,
  kMeasureMemory = 5,
};

enum CompareSort : int16_t {
  kSortByName = 0,
  kSortByPerformance = 1,
  kSortByPrice = 2,
};

struct CompareEntry {
  int16_t formatVersion;
  char systemName[65];
  // The CPU value of the bar and of the Overall value, on the native scale.
  int16_t shownCpu;
  int16_t nativeCpu;
  int16_t icomp;
  int16_t video;
  int16_t disk;
  int16_t memory;
  int16_t memorySize;
  int16_t overall;
  int32_t price;
  // The next entry in file order.
  CompareEntry* link;
};

// A row order: at most kMaxCompareRows entries, then a null.
using CompareOrder = std::array<CompareEntry*, kMaxCompareRows + 1>;

struct CompareState {
  char compareFile[kCompareFileMaxChars + 1];
  int16_t measure;
  int16_t sortKind;
  // The CPU measure on the iCOMP scale. Kept between openings of the window.
  int16_t icompOn;
  CompareEntry* entries;
  CompareOrder byName;
  CompareOrder byPerformance;
  CompareOrder byPrice;
  int16_t entryCount;
};
extern CompareState compareState;

// Frees the entries, then reads `compareFile`: every record of a readable format becomes an
// entry, the first kMaxCompareRows in file order are sorted into the three orders, and the CPU
// and Overall values are worked out. A file that cannot be opened gives no entries.
void LoadCompareFile();
void FreeCompareEntries();

// `shownCpu` from the iCOMP index (moved onto the native scale) or the native index, as
// `icompOn` chooses, and `overall` from it and the other indices, for every entry.
void RecomputeCompareValues();

// `byPerformance` ordered larger values first by the current measure, equal values keeping
// the order they had.
void SortByPerformance();

// The entry's field that the measure charts (`shownCpu` for CPU).
int16_t& MeasureValue(CompareEntry& entry, int16_t measure);

// The order `sortKind` chooses.
const CompareOrder& ShownOrder();

// Name order: byte by byte, with the letters a to z taken as capitals. Negative, 0 or
// positive as `a` sorts before, with or after `b`.
int16_t CompareSystemNames(const char* a, const char* b);
