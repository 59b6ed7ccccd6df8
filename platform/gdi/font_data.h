// Compiled form of the layer's bitmap fonts. The glyph tables are authored as text in
// platform/gdi/fonts/ and turned into this form at build time.
#pragma once

#include <cstdint>

namespace gdi {

struct FontGlyph {
  uint8_t width;    // advance and ink width in pixels, at most 16
  uint32_t offset;  // index of the glyph's first row in FontFace::rows
};

struct FontFace {
  const char* name;  // "System", "Modern", "Fixed8x16"
  uint8_t height;    // cell height in pixels (every glyph has this many rows)
  uint8_t ascent;    // rows above the base line, included in height
  uint8_t internalLeading;
  uint8_t firstChar;    // 0x20
  uint8_t lastChar;     // 0xFF; codes without a glyph of their own share the default's
  uint8_t defaultChar;  // drawn for characters outside first..last
  uint8_t maxWidth;
  uint8_t avgWidth;
  bool fixedPitch;
  const FontGlyph* glyphs;  // lastChar - firstChar + 1 entries
  const uint16_t* rows;     // one word a row, bit 15 is the leftmost pixel
};

// The layer's fonts: the system font, the 12-pixel modern font and the 8 x 16 fixed set
// from which the programs' character-set bitmaps are drawn.
extern const FontFace kSystemFont;
extern const FontFace kModernFont;
extern const FontFace kFixedFont8x16;

}  // namespace gdi
