// For tests: stat files built by hand, record by record, as the compare window reads them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/results/stat_record.h"

namespace compare_testing {

using Bytes = std::vector<uint8_t>;

struct Machine {
  const char* name;
  int16_t cpu;
  int16_t native;
  int16_t icomp;
  int16_t video;
  int16_t disk;
  int16_t memory;
  int16_t memorySize;
  int32_t price;
  int16_t overall = 0;
  int16_t formatVersion = kStatFormatVersion;
};

inline StatRecord RecordOf(const Machine& m) {
  StatRecord r{};
  r.formatVersion = m.formatVersion;
  SetFieldText(r.systemName, m.name);
  r.cpuIndex = m.cpu;
  r.nativeCpuIndex = m.native;
  r.icompIndex = m.icomp;
  r.videoIndex = m.video;
  r.diskIndex = m.disk;
  r.memoryIndex = m.memory;
  r.memorySizeIndex = m.memorySize;
  r.overallIndex = m.overall;
  r.price = m.price;
  r.cpuClass = 4;
  return r;
}

inline void AppendRecord(Bytes& bytes, const Machine& m) {
  const StatRecordImage image = StatRecordToImage(RecordOf(m));
  bytes.insert(bytes.end(), image.begin(), image.end());
}

inline Bytes FileOf(const std::vector<Machine>& machines) {
  Bytes bytes;
  for (const Machine& m : machines) AppendRecord(bytes, m);
  return bytes;
}

// `count` system names: `prefix` and a number counting down from `first`, so that a file of them
// is in reverse name order and its sort has the most work to do.
inline std::vector<std::string> CountdownNames(const char* prefix, int first, int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    char name[24];
    std::snprintf(name, sizeof name, "%s%d", prefix, first - i);
    names.emplace_back(name);
  }
  return names;
}

inline void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A dozen machines of the period, names in no order, some without a price or a test.
inline std::vector<Machine> DozenMachines() {
  return {
      {"Office 486DX2-66 Tower", 250, 250, 166, 180, 150, 200, 178, 2495},
      {"accounting 386SX-16", 40, 40, 27, 35, 20, 30, 56, 0},
      {"Compact Deskpro 486/33", 180, 180, 120, 220, 160, 170, 178, 3100},
      {"Home 386DX-40 with a very long descriptive system name", 90, 90, 60, 70, 80, 60, 106, 1199},
      {"Lab Pentium-90", 800, 800, 560, 900, 700, 750, 266, 12999},
      {"Laptop 486SX-25", 110, 110, 74, 60, 0, 90, 106, 1899},
      {"Notebook 386SL-25", 70, 70, 47, 40, 45, 55, 56, 0},
      {"Server 486DX-50 EISA", 300, 300, 200, 150, 450, 320, 378, 61234},
      {"Tower 486DX4-100", 420, 420, 290, 380, 260, 400, 266, 4200},
      {"Workstation P60", 600, 600, 410, 760, 500, 620, 378, 8950},
      {"XT-class 286-12", 20, 20, 13, 15, 10, 12, 17, 499},
      {"Graphics 486DX2-66 VLB", 260, 0, 0, 768, 170, 210, 178, 2890},
  };
}

}  // namespace compare_testing
