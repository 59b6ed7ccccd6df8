// The pixel primitives: every write to a surface goes through these few functions, so each
// fast path lives in one place where a benchmark can see it. Rectangles given here are
// already clipped to the destination surface.
#pragma once

#include <cstdint>

#include <cstddef>  // surface.h uses size_t

#include "platform/gdi/geometry.h"
#include "platform/gdi/raster_op.h"
#include "platform/pixels/surface.h"

namespace gdi {

void FillRect(pixels::Surface& s, const Rect& r, SolidMasks m);
void FillSpan(pixels::Surface& s, int32_t y, int32_t x0, int32_t x1, SolidMasks m);
// One pixel (SetPixel). Inline, as the next one is: they are called a pixel or a glyph row at
// a time, where a call would cost more than the write.
inline void FillPixel(pixels::Surface& s, int32_t x, int32_t y, SolidMasks m) {
  uint32_t& p = s.Row(y)[x];
  p = m.apply(p);
}
// One row of a 16-pixel bit mask (most significant bit leftmost) laid at column x: the set
// bits in columns [first, last) of the mask become `pixel`, the clear ones are left alone
// (glyphs, which draw whatever the DC's raster operation).
inline void FillBits(pixels::Surface& s, int32_t y, int32_t x, uint16_t bits, int32_t first, int32_t last,
                     uint32_t pixel) {
  if (!bits) return;
  uint32_t* row = s.Row(y) + x;
  for (int32_t c = first; c < last; ++c)
    if (bits & (0x8000u >> c)) row[c] = pixel;
}
// A one-pixel line by the rule of AppendLine (shapes.h), from `a` towards `b` in surface
// coordinates, `b` itself only when `includeEnd`: only its pixels inside `clip` (which lies
// inside the surface) are written, stepped straight through the rows without a span list.
void FillLine(pixels::Surface& s, Point a, Point b, bool includeEnd, const Rect& clip, SolidMasks m);
// Patterned fills: each pixel takes the masks of its pattern cell, picked by its own surface
// coordinates, so neighbouring fills join without a seam.
void FillRect(pixels::Surface& s, const Rect& r, const PatternMasks& m);
void FillSpan(pixels::Surface& s, int32_t y, int32_t x0, int32_t x1, const PatternMasks& m);

// How source pixels are read. A monochrome source gives `monoBlack` for its black pixels and
// `monoWhite` for its white ones (the destination's text and background colours); a colour
// source into a monochrome destination gives white where it equals `colorKey` (the source
// DC's background colour) and black elsewhere.
enum class SourceConvert { None, MonoToColor, ColorToMono };

struct BlitSource {
  const pixels::Surface* surface = nullptr;
  Point origin;  // source pixel that lands on the destination rectangle's top-left
  SourceConvert convert = SourceConvert::None;
  uint32_t monoBlack = 0;
  uint32_t monoWhite = kPixelMask;
  uint32_t colorKey = kPixelMask;
};

// Source rectangle must lie inside the source surface.
void BlitRect(pixels::Surface& dst, const Rect& r, const BlitSource& src, uint8_t rop, uint32_t pattern);
// The same with a patterned brush.
void BlitRect(pixels::Surface& dst, const Rect& r, const BlitSource& src, uint8_t rop, const PatternCells& pattern);

}  // namespace gdi
