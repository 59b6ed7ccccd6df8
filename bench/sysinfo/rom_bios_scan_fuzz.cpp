// Any bytes as a ROM BIOS segment: the scan must stay inside it and leave texts that are
// empty or one of the listed names, each ended by a NUL inside its field.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "bench/sysinfo/bios_scan.h"
#include "bench/sysinfo/scan_fuzz_input.h"

namespace {

bool Listed(const char* text, NameList list) {
  if (text[0] == '\0') return true;
  for (int16_t i = 0; i < list.count; ++i)
    if (std::strcmp(text, list.names[i]) == 0) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto rom = std::make_unique<RomSegment>();
  const BOOL totalScan = SegmentFromFuzzInput(data, size, *rom);
  StatRecord r;
  std::memset(&r, 0x5A, sizeof r);
  ScanRomBiosSegment(*rom, totalScan, r);
  if (!std::memchr(r.biosMaker, 0, sizeof r.biosMaker) || !std::memchr(r.biosName, 0, sizeof r.biosName)) std::abort();
  if (!Listed(r.biosName, BiosMakers())) std::abort();
  if (!Listed(r.biosMaker, ComputerMakers()) && std::strcmp(r.biosMaker, r.biosName) != 0) std::abort();
  return 0;
}
