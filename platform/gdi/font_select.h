// Which of the layer's bitmap fonts a logical font or a stock font stands for.
#pragma once

#include "platform/gdi/font_data.h"
#include "platform/gdi/gdi.h"

namespace gdi {

// The 12-pixel modern font for a 12-pixel request of the modern family, else the system font.
const FontFace& FaceForLogFont(const LOGFONT& log);
// The face of a stock font index, or null when the index names no font.
const FontFace* StockFontFace(int16_t index);
const FontFace& SystemFace();

}  // namespace gdi
