// Any text as the host's mount table: the drive table stays within C: to Z:, each letter once.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/machine/drives.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  auto drives = machine::BuildDriveTable(text, "/c", "1:1", nullptr);
  int last = 1;
  for (const machine::Drive& d : drives) {
    if (d.number <= last || d.number > 25) __builtin_trap();
    last = d.number;
  }
  return 0;
}
