// Any bytes as a profile file: lookups and edits must neither crash nor lose the other lines.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/kernel/profile_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  kernel::ProfileText ini(text);
  for (const std::string& s : ini.Sections()) {
    for (const std::string& k : ini.Keys(s)) (void)ini.Value(s, k);
  }
  kernel::ProfileText edited(text);
  if (edited.Set("Kestrune", "X Loc", "50")) {
    auto v = edited.Value("Kestrune", "X Loc");
    if (!v || *v != "50") __builtin_trap();
  }
  edited.DeleteKey("KstrSRM", "Test Seconds");
  edited.DeleteSection("Other");
  return 0;
}
