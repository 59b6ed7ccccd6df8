// Turns parsed glyph tables into the C++ definitions declared in platform/gdi/font_data.h.
#pragma once

#include <string>
#include <vector>

#include "tools/fontc/glyph_table.h"

namespace fontc {

struct NamedTable {
  std::string symbol;  // the FontFace's C++ name, e.g. kSystemFont
  std::string source;  // the table's file name, for the generated file's header comment
  GlyphTable table;
};

std::string EmitFontSource(const std::vector<NamedTable>& fonts);

}  // namespace fontc
