// From Windows colours (COLORREF 0x00BBGGRR) to device pixels (0x00RRGGBB), mapped to what
// the display mode can show.
#pragma once

#include <cstdint>

#include "platform/gdi/raster_op.h"

#include "platform/kernel/win16.h"

namespace gdi {

constexpr uint32_t PixelFromColorRef(COLORREF c) { return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu); }
constexpr COLORREF ColorRefFromPixel(uint32_t p) { return PixelFromColorRef(p); }

// Black or white, by luminance: what a monochrome device shows.
uint32_t MonoPixel(uint32_t rgb);

// A solid colour (pen, brush, text, background, SetPixel) as the display shows it: black or
// white on a monochrome target, the nearest of the 16 VGA colours in 16-colour mode, the
// nearest of the 20 static colours in 256-colour mode. Solid brushes are dithered instead
// (BrushPixels); GetNearestColor still answers with this.
uint32_t SolidPixel(COLORREF c, bool monoTarget);

// A solid brush realised for a target: one of the device's pure colours stays solid; any other
// colour becomes an ordered 8 x 8 mixture of device colours.
struct BrushPattern {
  bool solid = true;
  PatternCells pixels{};
};
BrushPattern BrushPixels(COLORREF c, bool monoTarget);

// A bitmap pixel (0x00RRGGBB) as a display-compatible bitmap holds it.
uint32_t ImagePixel(uint32_t rgb);

}  // namespace gdi
