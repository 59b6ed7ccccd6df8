// Specimen sheets: every glyph of a table in a grid plus sample lines, for reviewing a design.
#pragma once

#include <string_view>

#include "platform/pixels/surface.h"
#include "tools/fontc/glyph_table.h"

namespace fontc {

// Draws `text` with its top-left at (x, y), `scale` screen pixels to a font pixel; characters
// outside the table draw its default character. Returns the advance in font pixels.
int DrawSample(pixels::Surface& s, const GlyphTable& t, int x, int y, std::string_view text, uint32_t ink,
               int scale = 1);

// The sheet at three times its size, with the same sheet at its true size below it.
pixels::Surface RenderSpecimen(const GlyphTable& t);

}  // namespace fontc
