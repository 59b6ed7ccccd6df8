/*
 * Times seven kinds of GDI drawing and turns the counts into rates and scores. RunVideoOperations
 * passes each iteration function to RunTimedLoop, and RecordedRate converts the resulting count to
 * calls per second while keeping the raw count in rawFigures. The iterations draw with the
 * ready-made objects in VideoTools and place their figures through the shared Rand15 state, so the
 * number and order of random draws decide every later picture. The MoveTo loop has to run before
 * the line rate is stored, because that rate is corrected by it.
 */
#include "bench/video/video_operations.h"

#include "bench/measure/raw_figures.h"
#include "bench/video/rand15.h"
#include "bench/video/video_scores.h"
#include "platform/gdi/gdi.h"

// The handles SelectObject returns are dropped, so a caller that wants the DC's former pen and
// brush back must keep them itself.
void SelectPenAndBrush(HDC dc, HPEN pen, HBRUSH brush) {
  SelectObject(dc, pen);
  SelectObject(dc, brush);
}

void CreateColouredBrushes(VideoTools& tools) {
  tools.redBrush = CreateSolidBrush(kVideoRed);
  tools.blueBrush = CreateSolidBrush(kVideoBlue);
  tools.greenBrush = CreateSolidBrush(kVideoGreen);
  tools.yellowBrush = CreateSolidBrush(kVideoYellow);
}

void CreateColouredPens(VideoTools& tools) {
  tools.redPen = CreatePen(PS_SOLID, 1, kVideoRed);
  tools.bluePen = CreatePen(PS_SOLID, 1, kVideoBlue);
  tools.greenPen = CreatePen(PS_SOLID, 1, kVideoGreen);
  tools.yellowPen = CreatePen(PS_SOLID, 1, kVideoYellow);
}

// None of the eight may still be selected in a DC here. The handles in `tools` keep their old
// values afterwards and must not be used again.
void DeleteColouredPensAndBrushes(const VideoTools& tools) {
  for (HGDIOBJ object : {tools.redBrush, tools.blueBrush, tools.greenBrush, tools.yellowBrush}) DeleteObject(object);
  for (HGDIOBJ object : {tools.redPen, tools.bluePen, tools.greenPen, tools.yellowPen}) DeleteObject(object);
}

void CopyLargeBitmap(HDC dc, const VideoTools& tools) {
  // Selected on every call, because the sprites take its place in the shared memory DC.
  SelectObject(tools.memoryDC, tools.largeBitmap);
  BitBlt(dc, 4, 4, 350, 250, tools.memoryDC, 0, 0, SRCCOPY);
}

namespace {

// The line end points come from these corners, edge centres and inner points.
constexpr POINT kLineStarts[10] = {{4, 4},   {4, 253},   {353, 4},   {353, 253}, {179, 4},
                                   {4, 129}, {353, 129}, {179, 253}, {179, 129}, {204, 204}};

void DrawTenLines(HDC dc, int16_t x, int16_t y) {
  for (const POINT& p : kLineStarts) {
    // LineTo leaves the current position at its end point, so without this every line after the
    // first would start and end at (x, y).
    MoveTo(dc, p.x, p.y);
    LineTo(dc, x, y);
  }
}

}  // namespace

void DrawBitmapIteration(HDC dc, const VideoTools& tools) {
  CopyLargeBitmap(dc, tools);
  for (HBITMAP sprite : {tools.ballBitmap, tools.cubeBitmap, tools.pyramidBitmap}) {
    SelectObject(tools.memoryDC, sprite);
    // 286 is 350 - 64 and 186 is 250 - 64, which keeps a sprite inside the area. With the first
    // draw, 346, x = 346 x 286 / 32768 + 4 = 7.
    const int16_t x = RandomCoordinate(286);
    const int16_t y = RandomCoordinate(186);
    // SRCPAINT ORs the sprite into the picture, so its black pixels leave the background as it
    // was.
    BitBlt(dc, x, y, 64, 64, tools.memoryDC, 0, 0, SRCPAINT);
  }
}

void DrawEllipseIteration(HDC dc, const VideoTools& tools) {
  DrawCircles(dc, tools.bluePen, tools.blueBrush, tools.yellowPen, tools.yellowBrush);
}

void DrawCircles(HDC dc, HPEN penA, HBRUSH brushA, HPEN penB, HBRUSH brushB) {
  struct Circle {
    bool first;
    int16_t xRange, yRange, size;
  };
  // Range plus size is 350 across and 250 down in each row (300 + 50, 200 + 50), so larger circles
  // get less room to move and none leaves the area.
  static constexpr Circle kCircles[4] = {
      {true, 300, 200, 50}, {false, 275, 175, 75}, {true, 250, 150, 100}, {false, 225, 125, 125}};
  for (const Circle& c : kCircles) {
    if (c.first) {
      SelectPenAndBrush(dc, penA, brushA);
    } else {
      SelectPenAndBrush(dc, penB, brushB);
    }
    const int16_t x = RandomCoordinate(c.xRange);
    const int16_t y = RandomCoordinate(c.yRange);
    Ellipse(dc, x, y, static_cast<int16_t>(x + c.size), static_cast<int16_t>(y + c.size));
  }
}

void DrawPolygonIteration(HDC dc, const VideoTools& tools) {
  POINT points[4];
  for (int16_t pass = 0; pass < 2; ++pass) {
    SelectPenAndBrush(dc, tools.redPen, tools.redBrush);
    for (POINT& p : points) {
      p.x = RandomCoordinate(350);
      p.y = RandomCoordinate(250);
    }
    Polygon(dc, points, 4);
    SelectPenAndBrush(dc, tools.greenPen, tools.greenBrush);
    // Only the first three points are replaced; the fourth still holds the red polygon's value and
    // is not passed on.
    for (int16_t i = 0; i < 3; ++i) {
      points[i].x = RandomCoordinate(350);
      points[i].y = RandomCoordinate(250);
    }
    Polygon(dc, points, 3);
  }
}

void DrawRectangleIteration(HDC dc, const VideoTools& tools) { DrawRectanglePasses(dc, tools, 5); }

void DrawRectanglePasses(HDC dc, const VideoTools& tools, int16_t passes) {
  for (int16_t pass = 0; pass < passes; ++pass) {
    for (bool blue : {true, false}) {
      if (blue) {
        SelectPenAndBrush(dc, tools.bluePen, tools.blueBrush);
      } else {
        SelectPenAndBrush(dc, tools.yellowPen, tools.yellowBrush);
      }
      // Separate statements fix the order of the four draws, which argument evaluation would not.
      const int16_t left = RandomCoordinate(350);
      const int16_t top = RandomCoordinate(250);
      const int16_t right = RandomCoordinate(350);
      const int16_t bottom = RandomCoordinate(250);
      Rectangle(dc, left, top, right, bottom);
    }
  }
}

void DrawTextIteration(HDC dc, uint16_t titleWidth) {
  // Leaves room for the title's width: at 90 the range is 260, so left runs from 4 to 263.
  const int32_t xRange = 350 - static_cast<int32_t>(titleWidth);
  const auto outputA = [&] {
    const int16_t left = static_cast<int16_t>(static_cast<int32_t>(Rand15()) * xRange / 32768 + 4);
    const int16_t top = static_cast<int16_t>(static_cast<int32_t>(Rand15()) * 230 / 32768 + 4);
    const RECT clip = {left, top, static_cast<int16_t>(left + 120), static_cast<int16_t>(top + 16)};
    // Adds 15 units to the title's one space. The setting stays in the DC, so it is reset below or
    // outputB would be widened too.
    SetTextJustification(dc, 15, 1);
    // Starts a seventh of the width left of the clip box, so the title's beginning is cut off: 12
    // units at width 90.
    ExtTextOut(dc, static_cast<int16_t>(left - static_cast<uint16_t>(titleWidth / 7)), top, ETO_CLIPPED, &clip,
               kVideoTestText, kVideoTestTextLength, nullptr);
    SetTextJustification(dc, 0, 0);
  };
  const auto outputB = [&] {
    const int16_t left = static_cast<int16_t>(static_cast<int32_t>(Rand15()) * xRange / 32768 + 4);
    const int16_t top = static_cast<int16_t>(static_cast<int32_t>(Rand15()) * 234 / 32768 + 4);
    const RECT clip = {left, top, static_cast<int16_t>(left + 100), static_cast<int16_t>(top + 16)};
    ExtTextOut(dc, left, top, ETO_CLIPPED, &clip, kVideoTestText, kVideoTestTextLength, nullptr);
  };
  for (int16_t pass = 0; pass < 3; ++pass) {
    outputA();
    outputB();
    outputA();
    outputB();
    outputB();
  }
}

void MoveToIteration(HDC dc) {
  // 50 passes of 20 points make the 1000 calls this loop is rated by.
  for (int16_t pass = 0; pass < 50; ++pass) {
    for (int16_t k = 10; k <= 200; k += 10) MoveTo(dc, k, k);
  }
}

void DrawLineIteration(HDC dc, const VideoTools& tools) {
  for (int16_t pass = 0; pass < 3; ++pass) {
    SelectObject(dc, tools.redPen);
    int16_t x = RandomCoordinate(350);
    int16_t y = RandomCoordinate(250);
    DrawTenLines(dc, x, y);
    x = RandomCoordinate(350);
    y = RandomCoordinate(250);
    SelectObject(dc, tools.greenPen);
    DrawTenLines(dc, x, y);
  }
}

void RunVideoOperations(HDC dc, const VideoTools& tools, TickSource tickCount, StatRecord& block) {
  // Loop k of the seven timed over `windowMs`; its figures are kept.
  const auto time = [&](int16_t k, DWORD windowMs, int32_t calls, auto&& iteration) {
    // `calls` must match what one iteration draws: 75 iterations of 15 texts in 2000 ms give 562 a
    // second.
    return RecordedRate(RunTimedLoop(tickCount, windowMs, iteration), calls, rawFigures.video[k]);
  };

  block.blitRate = time(0, 3000, 4, [&] { DrawBitmapIteration(dc, tools); });
  block.ellipseRate = time(1, 2000, 4, [&] { DrawEllipseIteration(dc, tools); });
  block.polygonRate = time(2, 2000, 4, [&] { DrawPolygonIteration(dc, tools); });
  block.rectangleRate = time(3, 2000, 10, [&] { DrawRectangleIteration(dc, tools); });
  // Measured once, outside the timed loop, so that its cost stays out of the text rate.
  const uint16_t titleWidth = LOWORD(GetTextExtent(dc, kVideoTestText, kVideoTestTextLength));
  block.textRate = time(4, 2000, 15, [&] { DrawTextIteration(dc, titleWidth); });
  block.moveToRate = time(5, 1000, 1000, [&] { MoveToIteration(dc); });
  // 60 counts the LineTo calls only; the MoveTo before each is what the correction accounts for.
  // At 210 lines and 6000 moves a second the result is 217.35.
  block.lineRate = CorrectLineRate(time(6, 2000, 60, [&] { DrawLineIteration(dc, tools); }), block.moveToRate);

  CopyLargeBitmap(dc, tools);
  // Comes last because it works from the rates stored above.
  ComputeVideoComponents(block);
}
