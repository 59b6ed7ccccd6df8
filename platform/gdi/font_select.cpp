// The only file that names the font tables, so the compiled font data can change freely.
#include "platform/gdi/font_select.h"

namespace gdi {

const FontFace& FaceForLogFont(const LOGFONT& log) {
  const int height = log.lfHeight < 0 ? -log.lfHeight : log.lfHeight;
  if (height == 12 && (log.lfPitchAndFamily & 0xF0) == FF_MODERN) return kModernFont;
  return kSystemFont;
}

const FontFace* StockFontFace(int16_t index) {
  switch (index) {
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT: return &kFixedFont8x16;
    case ANSI_VAR_FONT: return &kModernFont;
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT: return &kSystemFont;
    default: return nullptr;
  }
}

const FontFace& SystemFace() { return kSystemFont; }

}  // namespace gdi
