// The seven timed drawing operations of the standard video test, one iteration each, and the
// run of all seven into the observation block. The detailed GDI test repeats several of these
// iterations exactly.
#pragma once

#include <cstdint>

#include "bench/results/stat_record.h"
#include "bench/video/timed_loop.h"
#include "platform/kernel/win16.h"

// The program title, drawn by the text operation.
inline constexpr char kVideoTestText[] = "Kestrune 3.20";
inline constexpr int16_t kVideoTestTextLength = 13;

inline constexpr COLORREF kVideoRed = 0x000000FF;
inline constexpr COLORREF kVideoBlue = 0x00FF0000;
inline constexpr COLORREF kVideoGreen = 0x0000FF00;
inline constexpr COLORREF kVideoYellow = 0x0000FFFF;
inline constexpr COLORREF kVideoDarkGrey = 0x00808080;

// What the iterations draw with: made once before the loops, only selected inside them.
struct VideoTools {
  HDC memoryDC = 0;
  HBITMAP largeBitmap = 0;  // 350 x 250
  HBITMAP ballBitmap = 0;   // 64 x 64 sprites
  HBITMAP cubeBitmap = 0;
  HBITMAP pyramidBitmap = 0;
  HPEN redPen = 0, bluePen = 0, greenPen = 0, yellowPen = 0;
  HBRUSH redBrush = 0, blueBrush = 0, greenBrush = 0, yellowBrush = 0;
};

// The four coloured solid brushes (red, blue, green, yellow), and the four coloured pens of
// width 1 in the same order, as both tests make them before their loops.
void CreateColouredBrushes(VideoTools& tools);
void CreateColouredPens(VideoTools& tools);
// Deletes those eight.
void DeleteColouredPensAndBrushes(const VideoTools& tools);

// LARGEBMP over the drawing area, then the three sprites merged at random places.
void DrawBitmapIteration(HDC dc, const VideoTools& tools);
// Four filled circles of sizes 50, 75, 100 and 125, blue and yellow in turn.
void DrawEllipseIteration(HDC dc, const VideoTools& tools);
// The same four circles, the first and third with pen and brush A, the others with B.
void DrawCircles(HDC dc, HPEN penA, HBRUSH brushA, HPEN penB, HBRUSH brushB);
// Twice a red 4-point and a green 3-point polygon at random points.
void DrawPolygonIteration(HDC dc, const VideoTools& tools);
// Five times a blue and a yellow rectangle with random, unsorted corners.
void DrawRectangleIteration(HDC dc, const VideoTools& tools);
// `passes` times a blue and a yellow rectangle, as above.
void DrawRectanglePasses(HDC dc, const VideoTools& tools, int16_t passes);
// Pen, then brush.
void SelectPenAndBrush(HDC dc, HPEN pen, HBRUSH brush);
// LARGEBMP over the whole drawing area.
void CopyLargeBitmap(HDC dc, const VideoTools& tools);
// Three passes of five clipped outputs of the title; `titleWidth` is its measured width.
void DrawTextIteration(HDC dc, uint16_t titleWidth);
// 50 passes of MoveTo (k, k) for k = 10, 20, ... 200; nothing is drawn.
void MoveToIteration(HDC dc);
// Three passes of ten red lines to one random end point and ten green lines to another.
void DrawLineIteration(HDC dc, const VideoTools& tools);

// Runs the seven operations in their order on `dc`, writes the seven rates (the line rate
// corrected by the MoveTo rate), leaves the clean picture on the drawing area, and fills the
// components, the score and the video index of `block`.
void RunVideoOperations(HDC dc, const VideoTools& tools, TickSource tickCount, StatRecord& block);
