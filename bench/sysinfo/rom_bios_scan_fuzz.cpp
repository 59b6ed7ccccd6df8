// Any bytes as a ROM BIOS segment: the scan must stay inside it and leave texts that are
// empty or one of the listed names, each ended by a NUL inside its field.
#include <cstdlib>
#include <cstring>

#include "bench/sysinfo/bios_scan.h"
#include "bench/sysinfo/scan_fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const StatRecord r = ScanOfFuzzInput(data, size, ScanRomBiosSegment);
  if (!std::memchr(r.biosMaker, 0, sizeof r.biosMaker) || !std::memchr(r.biosName, 0, sizeof r.biosName)) std::abort();
  if (!EmptyOrListed(r.biosName, BiosMakers())) std::abort();
  if (!EmptyOrListed(r.biosMaker, ComputerMakers()) && std::strcmp(r.biosMaker, r.biosName) != 0) std::abort();
  return 0;
}
