#include "bench/video/gdi_operations.h"

#include "bench/measure/raw_figures.h"
#include "bench/video/rand15.h"
#include "bench/video/video_scores.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace {

// Rand15() x range / 32768 + offset.
int16_t Scaled(int32_t range, int32_t offset) {
  return static_cast<int16_t>(static_cast<int32_t>(Rand15()) * range / 32768 + offset);
}

// +d when Rand15() x 2 / 32768 is 0, -d when it is 1.
int16_t PlusOrMinus(int16_t from, int16_t d) { return static_cast<int16_t>(Scaled(2, 0) == 0 ? from + d : from - d); }

enum class ArcCall { Pie, Arc, Chord };

void DrawInBox(HDC dc, ArcCall call, const ArcBox& b) {
  switch (call) {
    case ArcCall::Pie: Pie(dc, b.left, b.top, b.right, b.bottom, b.left, b.top, b.right, b.bottom); break;
    case ArcCall::Arc: Arc(dc, b.left, b.top, b.right, b.bottom, b.left, b.top, b.right, b.bottom); break;
    case ArcCall::Chord: Chord(dc, b.left, b.top, b.right, b.bottom, b.left, b.top, b.right, b.bottom); break;
  }
}

// One figure: which of the two colours, which box shape.
struct ArcFigure {
  bool secondColour;
  bool shapeB;
};

template <size_t N>
void DrawArcFigures(HDC dc, ArcCall call, const ArcFigure (&figures)[N], HPEN penA, HBRUSH brushA, HPEN penB,
                    HBRUSH brushB) {
  for (const ArcFigure& f : figures) {
    if (f.secondColour) {
      SelectPenAndBrush(dc, penB, brushB);
    } else {
      SelectPenAndBrush(dc, penA, brushA);
    }
    DrawInBox(dc, call, RandomArcBox(f.shapeB));
  }
}

// The state calls' iterations: `passes` passes of five pairs of calls.
template <class Pair>
void PassesOfFivePairs(int16_t passes, Pair&& pair) {
  for (int16_t pass = 0; pass < passes; ++pass) {
    for (int16_t k = 0; k < 5; ++k) pair();
  }
}

}  // namespace

ArcBox RandomArcBox(bool shapeB) {
  ArcBox b;
  if (shapeB) {
    b.left = Scaled(150, 104);
    b.top = Scaled(50, 104);
    b.right = PlusOrMinus(b.left, 100);
    b.bottom = PlusOrMinus(b.top, 100);
  } else {
    b.left = Scaled(200, 79);
    b.top = Scaled(100, 79);
    b.right = PlusOrMinus(b.left, 75);
    b.bottom = PlusOrMinus(b.top, 75);
  }
  return b;
}

void SelectObjectIteration(HDC dc, const VideoTools& tools) {
  for (int16_t pass = 0; pass < 50; ++pass) {
    for (int16_t repetition = 0; repetition < 4; ++repetition) {
      SelectObject(dc, tools.greenPen);
      SelectObject(dc, tools.greenBrush);
      SelectObject(dc, tools.redPen);
      SelectObject(dc, tools.redBrush);
      SelectObject(dc, tools.bluePen);
    }
  }
}

void DrawPieIteration(HDC dc, const VideoTools& tools) {
  static constexpr ArcFigure kPies[4] = {{false, false}, {true, true}, {false, true}, {true, false}};
  DrawArcFigures(dc, ArcCall::Pie, kPies, tools.bluePen, tools.blueBrush, tools.yellowPen, tools.yellowBrush);
}

void InvalidateRectIteration(HWND window, const RECT& rect) {
  for (int16_t call = 0; call < 10; ++call) InvalidateRect(window, &rect, TRUE);
}

void SetPixelIteration(HDC dc) {
  static constexpr POINT kCross[13] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, -10}, {-10, -10}, {-10, 0},
                                       {0, 5}, {5, 5},  {5, 0},   {0, -5}, {-5, -5}, {-5, 0}};
  for (int16_t pass = 0; pass < 10; ++pass) {
    const int16_t x = Scaled(320, 14);
    const int16_t y = Scaled(220, 14);
    for (const POINT& d : kCross)
      SetPixel(dc, static_cast<int16_t>(x + d.x), static_cast<int16_t>(y + d.y), 0x00000000);
  }
}

void DrawGdiEllipseIteration(HDC dc, const VideoTools& tools) {
  DrawCircles(dc, tools.redPen, tools.redBrush, tools.greenPen, tools.greenBrush);
}

void DrawGdiRectangleIteration(HDC dc, const VideoTools& tools) { DrawRectanglePasses(dc, tools, 15); }

void SetTextJustificationIteration(HDC dc) {
  PassesOfFivePairs(100, [dc] {
    SetTextJustification(dc, 10, 5);
    SetTextJustification(dc, 0, 0);
  });
}

void TextOutIteration(HDC dc, uint16_t titleWidth) {
  const int32_t xRange = 350 - static_cast<int32_t>(titleWidth);
  for (int16_t call = 0; call < 15; ++call) {
    const int16_t x = Scaled(xRange, 4);
    const int16_t y = Scaled(234, 4);
    TextOut(dc, x, y, kVideoTestText, kVideoTestTextLength);
  }
}

void SetBkModeIteration(HDC dc) {
  PassesOfFivePairs(100, [dc] {
    SetBkMode(dc, TRANSPARENT);
    SetBkMode(dc, OPAQUE);
  });
}

void DrawArcIteration(HDC dc, const VideoTools& tools) {
  static constexpr ArcFigure kArcs[8] = {{false, false}, {true, true},  {false, true}, {true, false},
                                         {false, true},  {true, false}, {false, true}, {true, false}};
  DrawArcFigures(dc, ArcCall::Arc, kArcs, tools.bluePen, tools.blueBrush, tools.yellowPen, tools.yellowBrush);
}

void SetTextColorIteration(HDC dc) {
  PassesOfFivePairs(40, [dc] {
    SetTextColor(dc, kVideoRed);
    SetTextColor(dc, kVideoBlue);
  });
}

void DrawChordIteration(HDC dc, const VideoTools& tools) {
  static constexpr ArcFigure kChords[4] = {{false, false}, {true, true}, {false, true}, {true, false}};
  DrawArcFigures(dc, ArcCall::Chord, kChords, tools.redPen, tools.redBrush, tools.greenPen, tools.greenBrush);
}

void GetCharWidthIteration(HDC dc) {
  int16_t widths[11];
  for (int16_t pass = 0; pass < 40; ++pass) {
    for (int16_t call = 0; call < 10; ++call) GetCharWidth(dc, 73, 83, widths);
  }
}

void RunGdiOperations(HDC dc, const GdiTools& tools, TickSource tickCount, StatRecord& block) {
  const VideoTools& v = tools.video;
  double* rate = block.gdiRates;
  // One operation: its loop timed over `windowMs`, its rate into its slot, its figures kept.
  const auto time = [&](GdiSlot slot, DWORD windowMs, int32_t calls, auto&& iteration) {
    return rate[slot] = RecordedRate(RunTimedLoop(tickCount, windowMs, iteration), calls, rawFigures.gdi[slot]);
  };

  time(kGdiBitBlt, 10000, 4, [&] { DrawBitmapIteration(dc, v); });
  time(kGdiMoveTo, 2000, 1000, [&] { MoveToIteration(dc); });
  time(kGdiLineTo, 5000, 60, [&] { DrawLineIteration(dc, v); });
  rate[kGdiLineTo] = CorrectLineRate(rate[kGdiLineTo], rate[kGdiMoveTo]);
  time(kGdiSelectObject, 5000, 1000, [&] { SelectObjectIteration(dc, v); });
  SelectObject(dc, tools.darkGreyPen);
  time(kGdiPie, 10000, 4, [&] { DrawPieIteration(dc, v); });
  time(kGdiInvalidateRect, 2000, 10, [&] { InvalidateRectIteration(tools.mainWindow, tools.hintRect); });
  const uint16_t titleWidth = LOWORD(GetTextExtent(dc, kVideoTestText, kVideoTestTextLength));
  time(kGdiExtTextOut, 2000, 15, [&] { DrawTextIteration(dc, titleWidth); });
  time(kGdiSetPixel, 2000, 130, [&] { SetPixelIteration(dc); });
  time(kGdiEllipse, 10000, 4, [&] { DrawGdiEllipseIteration(dc, v); });
  time(kGdiRectangle, 10000, 30, [&] { DrawGdiRectangleIteration(dc, v); });
  time(kGdiPolygon, 10000, 4, [&] { DrawPolygonIteration(dc, v); });
  time(kGdiSetTextJustification, 2000, 1000, [&] { SetTextJustificationIteration(dc); });
  time(kGdiTextOut, 2000, 15, [&] { TextOutIteration(dc, titleWidth); });
  time(kGdiSetBkMode, 2000, 1000, [&] { SetBkModeIteration(dc); });
  time(kGdiArc, 4000, 8, [&] { DrawArcIteration(dc, v); });
  time(kGdiSetTextColor, 2000, 400, [&] { SetTextColorIteration(dc); });
  time(kGdiChord, 10000, 4, [&] { DrawChordIteration(dc, v); });
  time(kGdiGetCharWidth, 2000, 400, [&] { GetCharWidthIteration(dc); });
}
