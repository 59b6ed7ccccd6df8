// Scripts are files users write: no input may crash the parser or the player.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/display/script.h"
#include "platform/display/script_player.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  display::Script s;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!display::ParseScript(text, "fuzz", s).empty()) return 0;
  (void)display::CheckScriptFits(s, 640, 480);
  for (const auto& line : s.lines) (void)display::EventsForLine(line, 0, 0);
  return 0;
}
