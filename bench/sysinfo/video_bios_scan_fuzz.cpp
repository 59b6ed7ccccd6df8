// Any bytes as a video BIOS segment: the scan must stay inside it and leave a listed maker
// and model or empty texts, and a version of at most 7 characters, each ended by a NUL.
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
  ScanVideoBiosSegment(*rom, totalScan, r);
  for (const char* text : {r.videoBiosMaker, r.videoModel})
    if (!std::memchr(text, 0, 16)) std::abort();
  if (!std::memchr(r.videoVersion, 0, sizeof r.videoVersion)) std::abort();
  if (!Listed(r.videoBiosMaker, VideoAdapterMakers()) || !Listed(r.videoModel, VideoAdapterModels())) std::abort();
  for (const char* c = r.videoVersion; *c; ++c)
    if (*c == ' ' || *c == ',') std::abort();
  return 0;
}
