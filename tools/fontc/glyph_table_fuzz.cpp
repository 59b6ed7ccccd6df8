// Any bytes either parse into a whole table or give errors; never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tools/fontc/emit.h"
#include "tools/fontc/glyph_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fontc::GlyphTable table;
  std::vector<std::string> errors;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (fontc::ParseGlyphTable(text, "fuzz.glyphs", table, errors)) {
    fontc::NamedTable named{"kFuzz", "fuzz.glyphs", table};
    (void)fontc::EmitFontSource({named});
  } else if (errors.empty()) {
    __builtin_trap();  // a rejected table must say why
  }
  return 0;
}
