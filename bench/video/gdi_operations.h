// The eighteen timed calls of the detailed GDI test, one iteration each, and the run of all
// eighteen into the observation block's `gdiRates`. Where an iteration is the standard video
// test's, it is that test's own routine.
#pragma once

#include <cstdint>

#include "bench/results/stat_record.h"
#include "bench/video/timed_loop.h"
#include "bench/video/video_operations.h"
#include "platform/kernel/win16.h"

// The `gdiRates` slot of each operation.
enum GdiSlot : int16_t {
  kGdiBitBlt,
  kGdiSelectObject,
  kGdiMoveTo,
  kGdiLineTo,
  kGdiInvalidateRect,
  kGdiExtTextOut,
  kGdiSetPixel,
  kGdiEllipse,
  kGdiRectangle,
  kGdiPolygon,
  kGdiSetTextJustification,
  kGdiSetBkMode,
  kGdiSetTextColor,
  kGdiTextOut,
  kGdiArc,
  kGdiChord,
  kGdiPie,
  kGdiGetCharWidth,
  kGdiOperations
};

// What the detailed iterations draw with beyond the standard test's tools.
struct GdiTools {
  VideoTools video;
  HPEN darkGreyPen = 0;  // selected again after the SelectObject loop
  HWND mainWindow = 0;   // whose hint line the InvalidateRect loop marks
  RECT hintRect{};
};

// A bounding box for Pie, Arc and Chord, its corners as drawn: right and bottom may lie left
// of and above left and top.
struct ArcBox {
  int16_t left, top, right, bottom;
};
// Shape A (a 75-pixel box near (79, 79)) or shape B (100 pixels near (104, 104)); four Rand15
// values, for left, top and the signs of the width and the height.
ArcBox RandomArcBox(bool shapeB);

// 50 passes of four times green pen, green brush, red pen, red brush, blue pen.
void SelectObjectIteration(HDC dc, const VideoTools& tools);
// Blue A, yellow B, blue B, yellow A, from each box's top-left to its bottom-right corner.
void DrawPieIteration(HDC dc, const VideoTools& tools);
// Ten invalidations, erasing, of `rect` in `window`.
void InvalidateRectIteration(HWND window, const RECT& rect);
// Ten random crosses of 13 black pixels.
void SetPixelIteration(HDC dc);
// The standard test's circles, red and green.
void DrawGdiEllipseIteration(HDC dc, const VideoTools& tools);
// Fifteen blue and yellow rectangle pairs.
void DrawGdiRectangleIteration(HDC dc, const VideoTools& tools);
// 100 passes of five pairs (10, 5) and (0, 0).
void SetTextJustificationIteration(HDC dc);
// Fifteen outputs of the title at random places; `titleWidth` is its measured width.
void TextOutIteration(HDC dc, uint16_t titleWidth);
// 100 passes of five pairs TRANSPARENT and OPAQUE.
void SetBkModeIteration(HDC dc);
// Eight arcs, blue and yellow, in the boxes of the pies.
void DrawArcIteration(HDC dc, const VideoTools& tools);
// 40 passes of five pairs red and blue.
void SetTextColorIteration(HDC dc);
// Red A, green B, red B, green A.
void DrawChordIteration(HDC dc, const VideoTools& tools);
// 40 passes of ten widths of "I" to "S".
void GetCharWidthIteration(HDC dc);

// Runs the eighteen operations in their order on `dc` and writes slots 0 to 17 of `gdiRates`
// (the LineTo rate corrected by the MoveTo rate measured just before it).
void RunGdiOperations(HDC dc, const GdiTools& tools, TickSource tickCount, StatRecord& block);
