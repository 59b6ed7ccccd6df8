// Any bytes as a stat file: loading must not crash, every loaded record must be readable as
// text, and each record must come back unchanged from its own image. A rewrite of the list
// as loaded gives back every whole record of the file, byte for byte.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/results/fuzz_stat_file.h"
#include "bench/results/stat_file.h"

namespace {
std::string hostFile;  // C:\FUZZ.KRS on the host
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  hostFile = PrepareFuzzStatFile("krs-fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Padded to whole records, so that short inputs reach the record paths; an odd first byte
  // leaves a part-record at the end.
  std::string bytes(reinterpret_cast<const char*>(data), size);
  bytes.resize((size + kStatRecordSize - 1) / kStatRecordSize * kStatRecordSize, '\0');
  if (size > 0 && (data[0] & 1)) bytes.append(bytes.substr(0, size % kStatRecordSize));
  std::FILE* f = std::fopen(hostFile.c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);

  ObservationList list;
  int16_t loaded = LoadStatFile("C:\\FUZZ.KRS", list);
  if (loaded < 0) std::abort();
  int16_t count = 0;
  for (StatRecord* e = list.head; e; e = e->link, ++count) {
    if (e->formatVersion > kHighestReadableFormat) std::abort();
    if (std::strlen(e->systemName) >= sizeof e->systemName) std::abort();
    StatRecordImage image = StatRecordToImage(*e);
    StatRecord again{};
    ReadStatRecordImage(image, again);
    if (StatRecordToImage(again) != image) std::abort();
  }
  if (count != loaded) std::abort();

  if (!RewriteStatFile("C:\\FUZZ.KRS", list)) std::abort();
  f = std::fopen(hostFile.c_str(), "rb");
  if (!f) std::abort();
  std::string after(bytes.size() + 1, '\0');
  after.resize(std::fread(after.data(), 1, after.size(), f));
  std::fclose(f);
  if (after != bytes.substr(0, bytes.size() / kStatRecordSize * kStatRecordSize)) std::abort();
  return 0;
}
