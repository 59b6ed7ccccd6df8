// Any bytes as a stat file in the compare window: loading must not crash, at most 999 rows are
// kept, each order holds every row once and is sorted by its key, and every chart row can be
// made for every measure on both CPU scales.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/measure/measurement_set.h"
#include "bench/results/fuzz_stat_file.h"
#include "bench/results/stat_record.h"
#include "bench/shell/compare_entries.h"
#include "bench/shell/compare_window.h"

namespace {
std::string hostFile;  // C:\FUZZ.KRS on the host

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckOrders() {
  const CompareState& c = compareState;
  Check(c.entryCount >= 0 && c.entryCount <= kMaxCompareRows);
  for (const CompareOrder* order : {&c.byName, &c.byPerformance, &c.byPrice}) {
    Check((*order)[static_cast<size_t>(c.entryCount)] == nullptr);
    for (int16_t i = 0; i < c.entryCount; ++i) Check((*order)[static_cast<size_t>(i)] != nullptr);
  }
  for (int16_t i = 1; i < c.entryCount; ++i) {
    const CompareEntry* a = c.byName[static_cast<size_t>(i - 1)];
    const CompareEntry* b = c.byName[static_cast<size_t>(i)];
    Check(CompareSystemNames(a->systemName, b->systemName) <= 0);
    Check(c.byPrice[static_cast<size_t>(i - 1)]->price <= c.byPrice[static_cast<size_t>(i)]->price);
    Check(MeasureValue(*c.byPerformance[static_cast<size_t>(i - 1)], c.measure) >=
          MeasureValue(*c.byPerformance[static_cast<size_t>(i)], c.measure));
  }
  int16_t listed = 0;
  for (const CompareEntry* e = c.entries; e; e = e->link, ++listed) {
    Check(std::memchr(e->systemName, 0, sizeof e->systemName) != nullptr);
    Check(e->formatVersion >= kLowestReadableFormat && e->formatVersion <= kHighestReadableFormat);
    // A drawn Overall bar limits the value to 9999 in the entry.
    const int16_t weighed = WeighOverallIndex(e->shownCpu, e->video, e->disk, e->memory, e->memorySize);
    Check(e->overall == weighed || (e->overall == 9999 && weighed > 9999));
  }
  Check(listed == c.entryCount);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  hostFile = PrepareFuzzStatFile("krs-compare-fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Short inputs are repeated to whole records, so that the record paths are reached; the
  // first byte chooses the CPU scale.
  std::string bytes(reinterpret_cast<const char*>(data), size);
  while (!bytes.empty() && bytes.size() < 3 * kStatRecordSize) bytes += bytes;
  std::FILE* f = std::fopen(hostFile.c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);

  CompareState& c = compareState;
  std::strcpy(c.compareFile, "C:\\FUZZ.KRS");
  c.icompOn = size > 0 && (data[0] & 1) ? 1 : 0;
  c.measure = kMeasureOverall;
  LoadCompareFile();
  CheckOrders();
  for (int16_t measure = kMeasureCpu; measure <= kMeasureMemory; ++measure) {
    c.measure = measure;
    SortByPerformance();
    CheckOrders();
    for (int16_t i = 0; i < c.entryCount; ++i) {
      const CompareChartRow r = MakeChartRow(*c.byName[static_cast<size_t>(i)], i);
      Check(r.value <= 9999 && r.name.size() <= 26);
      Check(r.value <= 0 || (r.barRight > 217 - 1 && r.barRight <= 412));
    }
  }
  c.icompOn = c.icompOn ? 0 : 1;
  RecomputeCompareValues();
  SortByPerformance();
  CheckOrders();
  FreeCompareEntries();
  return 0;
}
