/*
 * Loads a stat file for comparison into one linked chain of entries, with three null-ended pointer
 * arrays giving the same entries by name, by performance and by price. The chain and arrays live
 * in the shared compareState, and freeing the chain invalidates all three orders. Loading sorts by
 * name first, derives the other orders from that, then recomputes the values that the performance
 * sort reads. A change of icompOn needs RecomputeCompareValues and then SortByPerformance; a
 * change of measure needs only the sort.
 */
#include "bench/shell/compare_entries.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "bench/measure/measurement_set.h"
#include "bench/results/stat_file.h"
#include "platform/kernel/arith16.h"

using arith16::Low16;
using arith16::Saturate16;

CompareState compareState{{}, kMeasureOverall, kSortByName, 0, nullptr, {}, {}, {}, 0};

namespace {

// A zero native or iCOMP index counts as absent and is derived from the CPU index. Returns null
// when memory runs out.
CompareEntry* MakeEntry(const StatRecord& record) {
  auto* entry = new (std::nothrow) CompareEntry{};
  if (!entry) return nullptr;
  entry->formatVersion = record.formatVersion;
  std::memcpy(entry->systemName, record.systemName, sizeof entry->systemName);
  entry->shownCpu = record.cpuIndex;
  entry->nativeCpu = record.nativeCpuIndex != 0 ? record.nativeCpuIndex : record.cpuIndex;
  // For a CPU index of 250 the product is 41500, too large for 16 bits, and the result 166.
  entry->icomp = record.icompIndex != 0 ? record.icompIndex : Low16(static_cast<int32_t>(entry->shownCpu) * 166 / 250);
  entry->video = record.videoIndex;
  entry->disk = record.diskIndex;
  entry->memory = record.memoryIndex;
  entry->memorySize = record.memorySizeIndex;
  entry->overall = record.overallIndex;
  entry->price = record.price;
  entry->link = nullptr;
  return entry;
}

// The rows of `order` before its null.
CompareEntry** RowsEnd(CompareOrder& order) { return order.data() + compareState.entryCount; }

}  // namespace

// Folds only ASCII letters, so "abc" sorts before "ABD"; other bytes compare by unsigned value.
// Both names must be null-terminated, as nothing else stops the loop.
int16_t CompareSystemNames(const char* a, const char* b) {
  auto fold = [](unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c; };
  for (size_t i = 0;; ++i) {
    const unsigned char ca = fold(static_cast<unsigned char>(a[i]));
    const unsigned char cb = fold(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
}

// Any unlisted measure selects the overall index.
int16_t& MeasureValue(CompareEntry& entry, int16_t measure) {
  switch (measure) {
    case kMeasureCpu: return entry.shownCpu;
    case kMeasureVideo: return entry.video;
    case kMeasureDisk: return entry.disk;
    case kMeasureMemory: return entry.memory;
    default: return entry.overall;
  }
}

const CompareOrder& ShownOrder() {
  switch (compareState.sortKind) {
    case kSortByPerformance: return compareState.byPerformance;
    case kSortByPrice: return compareState.byPrice;
    default: return compareState.byName;
  }
}

void FreeCompareEntries() {
  CompareState& c = compareState;
  DeleteChain(c.entries);
  // The arrays only borrow the entries, so their pointers must go with the chain.
  c.byName.fill(nullptr);
  c.byPerformance.fill(nullptr);
  c.byPrice.fill(nullptr);
  c.entryCount = 0;
}

// The neighbour swaps of a bubble sort that swaps only a strictly greater pair leave equal
// keys in their order: a stable sort gives the same rows in far fewer steps.
void LoadCompareFile() {
  CompareState& c = compareState;
  FreeCompareEntries();

  CompareEntry* tail = nullptr;
  int16_t count = 0;
  ReadStatRecords(c.compareFile, [&](const StatRecordImage&, const StatRecord& record) -> BOOL {
    CompareEntry* entry = MakeEntry(record);
    // Without memory for another entry the chart shows those it has.
    if (!entry) return FALSE;
    (tail ? tail->link : c.entries) = entry;
    tail = entry;
    c.byName[static_cast<size_t>(count++)] = entry;
    // Later records are never shown, so they are not read.
    return count < kMaxCompareRows ? TRUE : FALSE;
  });
  c.entryCount = count;
  // With kMaxCompareRows entries the null lands at that index, one past the last row.
  c.byName[static_cast<size_t>(count)] = nullptr;

  std::stable_sort(c.byName.data(), RowsEnd(c.byName), [](const CompareEntry* a, const CompareEntry* b) {
    return CompareSystemNames(a->systemName, b->systemName) < 0;
  });
  // Starting from the name order makes systems of equal price stay sorted by name.
  c.byPerformance = c.byName;
  c.byPrice = c.byName;
  std::stable_sort(c.byPrice.data(), RowsEnd(c.byPrice),
                   [](const CompareEntry* a, const CompareEntry* b) { return a->price < b->price; });

  // Must precede the performance sort, which may read shownCpu or overall.
  RecomputeCompareValues();
  SortByPerformance();
}

void RecomputeCompareValues() {
  const CompareState& c = compareState;
  for (CompareEntry* e = c.entries; e; e = e->link) {
    // An iCOMP index above 21757 would wrap negative in 16 bits; it saturates instead.
    e->shownCpu = c.icompOn ? Saturate16(static_cast<int32_t>(e->icomp) * 250 / 166) : e->nativeCpu;
    // Replaces the overall index taken from the record, so that it follows the CPU figure now
    // shown.
    e->overall = WeighOverallIndex(e->shownCpu, e->video, e->disk, e->memory, e->memorySize);
  }
}

void SortByPerformance() {
  CompareState& c = compareState;
  const int16_t measure = c.measure;
  // Highest first. Ties keep the order already in the array: by name after a load, otherwise as
  // the previous sort left them.
  std::stable_sort(c.byPerformance.data(), RowsEnd(c.byPerformance), [measure](CompareEntry* a, CompareEntry* b) {
    return MeasureValue(*a, measure) > MeasureValue(*b, measure);
  });
}
