// Rasterisers: each turns a shape into spans (logical coordinates) by Windows 3.1's rules,
// without touching pixels. Outline and interior spans never share a pixel.
#pragma once

#include <cstdint>
#include <span>

#include "platform/gdi/geometry.h"
#include "platform/gdi/spans.h"

namespace gdi {

// Rasterisers skip work outside `limit` (the clip, in logical coordinates) where a shape
// could otherwise cost time in proportion to its area.
inline constexpr Rect kNoLimit{-(1 << 30), -(1 << 30), 1 << 30, 1 << 30};
// Pens wider than this are drawn this wide: such a nib already covers any screen.
inline constexpr int32_t kMaxPenWidth = 1024;

// A one-pixel line from `a` towards `b`; `b` itself only when `includeEnd`. The minor
// coordinate is rounded to nearest, halves to the smaller value.
void AppendLine(Point a, Point b, bool includeEnd, SpanList& out);
// A pen `width` pixels wide: its round nib (a square up to width 2) centred on every pixel of
// the one-pixel line, end point included. Rows and columns from -width/2 to width-1-width/2.
void AppendWideLine(Point a, Point b, int32_t width, SpanList& out, const Rect& limit = kNoLimit);

// Rectangle(l, t, r, b) on a normalised box: the frame centred on the path through the
// pixels l..r-1 and t..b-1, the interior filled inside it, as rectangles that share no pixel
// (the frame as up to four bands, top, left, right, bottom). Pen width 0 means a null pen,
// which fills one pixel less in width and height.
struct RectangleParts {
  Rect interior;  // empty when there is none
  Rect frame[4];
  int32_t frames = 0;
};
RectangleParts RectangleFrame(const Rect& box, int32_t penWidth);

// Ellipse in a normalised box: it touches the columns l and r-1 and the rows t and b-1.
// With a null pen (width 0) the brush fills that whole region.
void EllipseSpans(const Rect& box, int32_t penWidth, SpanList& outline, SpanList& interior);

enum class ArcKind { Arc, Pie, Chord };
// Arc, pie or chord of the ellipse in `box`, counter-clockwise on the screen from the ray
// through `start` to the ray through `end` (start ray included, end ray excluded; equal
// rays mean the whole ellipse). Not `exclusive`, the outline may repeat pixels and the
// interior include some of the outline's: enough for a pen that replaces what it covers.
void ArcSpans(const Rect& box, Point start, Point end, ArcKind kind, int32_t penWidth, SpanList& outline,
              SpanList& interior, const Rect& limit = kNoLimit, bool exclusive = true);

// Interior of a polygon: pixels (x, y) inside it, edges at their left and top included.
void PolygonFillSpans(std::span<const Point> points, bool winding, SpanList& out);

}  // namespace gdi
