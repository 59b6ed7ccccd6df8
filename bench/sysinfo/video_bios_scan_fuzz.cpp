// Any bytes as a video BIOS segment: the scan must stay inside it and leave a listed maker
// and model or empty texts, and a version of at most 7 characters, each ended by a NUL.
#include <cstdlib>
#include <cstring>

#include "bench/sysinfo/bios_scan.h"
#include "bench/sysinfo/scan_fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const StatRecord r = ScanOfFuzzInput(data, size, ScanVideoBiosSegment);
  for (const char* text : {r.videoBiosMaker, r.videoModel})
    if (!std::memchr(text, 0, 16)) std::abort();
  if (!std::memchr(r.videoVersion, 0, sizeof r.videoVersion)) std::abort();
  if (!EmptyOrListed(r.videoBiosMaker, VideoAdapterMakers()) || !EmptyOrListed(r.videoModel, VideoAdapterModels()))
    std::abort();
  for (const char* c = r.videoVersion; *c; ++c)
    if (*c == ' ' || *c == ',') std::abort();
  return 0;
}
