// Any bytes as a stat file: loading must not crash, every loaded record must be readable as
// text, and each record must come back unchanged from its own image.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/results/stat_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int fd = ::memfd_create("krs", 0);
  if (fd < 0) return 0;
  // Padded to whole records, so that short inputs reach the record paths; an odd first byte
  // leaves a part-record at the end.
  std::string bytes(reinterpret_cast<const char*>(data), size);
  bytes.resize((size + kStatRecordSize - 1) / kStatRecordSize * kStatRecordSize, '\0');
  if (size > 0 && (data[0] & 1)) bytes.append(bytes.substr(0, size % kStatRecordSize));
  if (!bytes.empty() && ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    ::close(fd);
    return 0;
  }
  std::string path = "/proc/self/fd/" + std::to_string(fd);
  ObservationList list;
  int16_t loaded = LoadStatFile(path.c_str(), list);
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
  ::close(fd);
  return 0;
}
