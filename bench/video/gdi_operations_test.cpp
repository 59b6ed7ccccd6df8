#include "bench/video/gdi_operations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "bench/measure/raw_figures.h"
#include "bench/video/rand15.h"
#include "bench/video/video_scores.h"
#include "bench/video/video_test_support.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_layer.h"
#include "platform/kernel/tick_count.h"
#include "platform/machine/clock.h"

namespace {

class GdiOperations : public video_test::VideoFixture {};

// The generator as the test expects it to run, from the state the fixture starts with.
class Sequence {
 public:
  int32_t Next() {
    state_ = state_ * 22695477u + 1u;
    return static_cast<int32_t>((state_ >> 16) & 0x7FFF);
  }
  int16_t Scaled(int32_t range, int32_t offset) { return static_cast<int16_t>(Next() * range / 32768 + offset); }

 private:
  uint32_t state_ = 1;
};

// Left, top, then the signs of the width and the height, each below 16384 for plus.
ArcBox ExpectedBox(Sequence& s, bool shapeB) {
  const int16_t d = shapeB ? 100 : 75;
  ArcBox b;
  b.left = shapeB ? s.Scaled(150, 104) : s.Scaled(200, 79);
  b.top = shapeB ? s.Scaled(50, 104) : s.Scaled(100, 79);
  b.right = static_cast<int16_t>(s.Next() < 16384 ? b.left + d : b.left - d);
  b.bottom = static_cast<int16_t>(s.Next() < 16384 ? b.top + d : b.top - d);
  return b;
}

// Rand15 calls each iteration makes: four values a box, two a cross, circle or output, four a
// rectangle; the state calls none.
TEST_F(GdiOperations, EachIterationDrawsItsCountOfRandomNumbers) {
  ExpectRand15Draws({
      {"SelectObject", SelectObjectIteration, 0},
      {"Pie", DrawPieIteration, 16},
      {"SetPixel", [](HDC dc, const VideoTools&) { SetPixelIteration(dc); }, 20},
      {"Ellipse", DrawGdiEllipseIteration, 8},
      {"Rectangle", DrawGdiRectangleIteration, 120},
      {"SetTextJustification", [](HDC dc, const VideoTools&) { SetTextJustificationIteration(dc); }, 0},
      {"TextOut", [](HDC dc, const VideoTools&) { TextOutIteration(dc, 90); }, 30},
      {"SetBkMode", [](HDC dc, const VideoTools&) { SetBkModeIteration(dc); }, 0},
      {"Arc", DrawArcIteration, 32},
      {"SetTextColor", [](HDC dc, const VideoTools&) { SetTextColorIteration(dc); }, 0},
      {"Chord", DrawChordIteration, 16},
      {"GetCharWidth", [](HDC dc, const VideoTools&) { GetCharWidthIteration(dc); }, 0},
  });
}

TEST_F(GdiOperations, PiesArcsAndChordsRunFromTheBoxsTopLeftToItsBottomRightCorner) {
  enum Kind { kPie, kArc, kChord };
  struct Figure {
    bool second;  // the second colour of the call
    bool shapeB;
  };
  struct Case {
    const char* name;
    Kind kind;
    std::function<void(HDC, const VideoTools&)> iteration;
    std::vector<Figure> figures;
    bool redAndGreen;
  };
  const Case cases[] = {
      {"pies", kPie, DrawPieIteration, {{false, false}, {true, true}, {false, true}, {true, false}}, false},
      {"arcs",
       kArc,
       DrawArcIteration,
       // clang-format off
       {{false, false}, {true, true}, {false, true}, {true, false}, {false, true}, {true, false}, {false, true},
        // clang-format on
        {true, false}},
       false},
      {"chords", kChord, DrawChordIteration, {{false, false}, {true, true}, {false, true}, {true, false}}, true},
  };
  bool sawMinus = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rand15State = 1;
    for (HDC dc : {actual_.dc(), expected_.dc()}) PatBlt(dc, 0, 0, 358, 258, WHITENESS);
    c.iteration(actual_.dc(), tools_);

    const HDC dc = expected_.dc();
    Sequence s;
    for (const Figure& f : c.figures) {
      if (c.redAndGreen) {
        SelectObject(dc, f.second ? tools_.greenPen : tools_.redPen);
        SelectObject(dc, f.second ? tools_.greenBrush : tools_.redBrush);
      } else {
        SelectObject(dc, f.second ? tools_.yellowPen : tools_.bluePen);
        SelectObject(dc, f.second ? tools_.yellowBrush : tools_.blueBrush);
      }
      const ArcBox b = ExpectedBox(s, f.shapeB);
      sawMinus = sawMinus || b.right < b.left || b.bottom < b.top;
      switch (c.kind) {
        case kPie: Pie(dc, b.left, b.top, b.right, b.bottom, b.left, b.top, b.right, b.bottom); break;
        case kArc: Arc(dc, b.left, b.top, b.right, b.bottom, b.left, b.top, b.right, b.bottom); break;
        case kChord: Chord(dc, b.left, b.top, b.right, b.bottom, b.left, b.top, b.right, b.bottom); break;
      }
    }
    EXPECT_EQ(video_test::Difference(actual_.surface(), expected_.surface()), "");
    EXPECT_GT(video_test::PixelsNot(actual_.surface(), 0x00FFFFFF), 0);
  }
  EXPECT_TRUE(sawMinus) << "no box of the first figures has a minus side";
}

TEST_F(GdiOperations, SetPixelIterationDrawsTenCrossesOfThirteenBlackPixels) {
  SetPixelIteration(actual_.dc());
  Sequence s;
  const int16_t offsets[13][2] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, -10}, {-10, -10}, {-10, 0},
                                  {0, 5}, {5, 5},  {5, 0},   {0, -5}, {-5, -5}, {-5, 0}};
  for (int i = 0; i < 10; ++i) {
    const int16_t x = s.Scaled(320, 14);
    const int16_t y = s.Scaled(220, 14);
    for (const auto& d : offsets)
      SetPixel(expected_.dc(), static_cast<int16_t>(x + d[0]), static_cast<int16_t>(y + d[1]), 0);
  }
  ExpectSamePicture();
  EXPECT_EQ(video_test::PixelsNot(actual_.surface(), video_test::kBlank), 130);
}

TEST_F(GdiOperations, EllipsesAreTheStandardCirclesInRedAndGreen) {
  DrawGdiEllipseIteration(actual_.dc(), tools_);
  rand15State = 1;
  DrawCircles(expected_.dc(), tools_.redPen, tools_.redBrush, tools_.greenPen, tools_.greenBrush);
  ExpectSamePicture();
  // The first circle is red: 50 pixels from R(300), R(200) = (7, 4).
  EXPECT_EQ(actual_.surface().At(7 + 25, 4 + 25), 0x00FF0000u);
}

TEST_F(GdiOperations, RectanglesAreFifteenBlueAndYellowPairs) {
  DrawGdiRectangleIteration(actual_.dc(), tools_);
  const HDC dc = expected_.dc();
  Sequence s;
  for (int i = 0; i < 30; ++i) {
    SelectObject(dc, i % 2 == 0 ? tools_.bluePen : tools_.yellowPen);
    SelectObject(dc, i % 2 == 0 ? tools_.blueBrush : tools_.yellowBrush);
    const int16_t left = s.Scaled(350, 4), top = s.Scaled(250, 4), right = s.Scaled(350, 4), bottom = s.Scaled(250, 4);
    Rectangle(dc, left, top, right, bottom);
  }
  ExpectSamePicture();
}

TEST_F(GdiOperations, TextOutIterationWritesTheTitleFifteenTimesXBeforeY) {
  const uint16_t w = LOWORD(GetTextExtent(actual_.dc(), kVideoTestText, kVideoTestTextLength));
  TextOutIteration(actual_.dc(), w);
  Sequence s;
  for (int i = 0; i < 15; ++i) {
    const int16_t x = s.Scaled(350 - w, 4);
    const int16_t y = s.Scaled(234, 4);
    TextOut(expected_.dc(), x, y, "Kestrune 3.20", 13);
  }
  ExpectSamePicture();
}

TEST_F(GdiOperations, StateIterationsDrawNothingAndLeaveTheLastState) {
  const HDC dc = actual_.dc();
  SelectObject(dc, tools_.yellowBrush);
  SelectObjectIteration(dc, tools_);
  // The last calls of a pass selected the red brush and the blue pen.
  EXPECT_EQ(SelectObject(dc, tools_.greenPen), static_cast<HGDIOBJ>(tools_.bluePen));
  EXPECT_EQ(SelectObject(dc, tools_.greenBrush), static_cast<HGDIOBJ>(tools_.redBrush));

  SetBkModeIteration(dc);
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
  SetTextColorIteration(dc);
  EXPECT_EQ(SetTextColor(dc, 0), kVideoBlue);

  // Justification is taken off again: the title draws as it does without any.
  SetTextJustification(expected_.dc(), 0, 0);
  SetBkMode(dc, OPAQUE);
  SetTextColor(dc, 0);
  SetTextJustificationIteration(dc);
  GetCharWidthIteration(dc);
  EXPECT_EQ(video_test::PixelsNot(actual_.surface(), video_test::kBlank), 0);
  TextOut(dc, 10, 10, "a b c d e f", 11);
  TextOut(expected_.dc(), 10, 10, "a b c d e f", 11);
  ExpectSamePicture();
}

GdiTools MakeGdiTools(const VideoTools& video, HPEN darkGrey) {
  GdiTools tools;
  tools.video = video;
  tools.darkGreyPen = darkGrey;
  tools.mainWindow = 0x7777;  // no window: nothing to invalidate
  tools.hintRect = {9, 225, 295, 241};
  return tools;
}

TEST_F(GdiOperations, RunTimesTheEighteenCallsInTheirOrderIntoTheirSlots) {
  // Run k of the eighteen counts k iterations, so each rate shows which run it came from.
  video_test::ScriptLoops(18, 20000, [](int32_t k) { return k; });
  const HPEN darkGrey = CreatePen(PS_SOLID, 1, kVideoDarkGrey);
  // The pen selected when the Pie loop takes its first reading, 3 + 4 + 5 + 6 readings in,
  // after the SelectObject loop.
  HGDIOBJ penAtPie = 0;
  const HDC dc = actual_.dc();
  video_test::beforeReading = [&](size_t reading) {
    if (reading != 18) return;
    penAtPie = SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, penAtPie);
  };
  StatRecord block{};
  block.gdiRates[18] = 7;  // slots 18 and 19 are never written
  RunGdiOperations(dc, MakeGdiTools(tools_, darkGrey), video_test::ScriptedTicks, block);
  video_test::beforeReading = nullptr;
  EXPECT_EQ(video_test::scriptedNext, video_test::scriptedTicks.size());
  EXPECT_EQ(rawFigures.gdi[kGdiPie].count, 5);
  EXPECT_EQ(rawFigures.gdi[kGdiPie].ms, 10000u);
  EXPECT_EQ(rawFigures.gdi[kGdiPie].cap, 10000);
  // The SelectObject loop ends with the dark-grey pen selected again.
  EXPECT_EQ(penAtPie, static_cast<HGDIOBJ>(darkGrey));
  SelectObject(actual_.dc(), tools_.greenPen);
  DeleteObject(darkGrey);

  // Run, slot, calls an iteration, window in seconds.
  struct Expected {
    int32_t run;
    GdiSlot slot;
    int32_t calls, seconds;
  };
  const Expected expected[] = {
      // clang-format off
      {1, kGdiBitBlt, 4, 10},           {2, kGdiMoveTo, 1000, 2},   {4, kGdiSelectObject, 1000, 5},
      {5, kGdiPie, 4, 10},              {6, kGdiInvalidateRect, 10, 2}, {7, kGdiExtTextOut, 15, 2},
      {8, kGdiSetPixel, 130, 2},        {9, kGdiEllipse, 4, 10},    {10, kGdiRectangle, 30, 10},
      {11, kGdiPolygon, 4, 10},         {12, kGdiSetTextJustification, 1000, 2}, {13, kGdiTextOut, 15, 2},
      {14, kGdiSetBkMode, 1000, 2},     {15, kGdiArc, 8, 4},        {16, kGdiSetTextColor, 400, 2},
      {17, kGdiChord, 4, 10},           {18, kGdiGetCharWidth, 400, 2},
      // clang-format on
  };
  for (const Expected& e : expected) EXPECT_EQ(block.gdiRates[e.slot], e.run * e.calls / e.seconds) << "run " << e.run;
  // LineTo, run 3: 3 x 60 / 5 = 36 a second, each line also paying for a MoveTo at 1000.
  EXPECT_DOUBLE_EQ(block.gdiRates[kGdiLineTo], 36 * (36.0 / 1000 + 1));
  EXPECT_EQ(block.gdiRates[18], 7);
  EXPECT_EQ(block.gdiRates[19], 0);
}

TEST_F(GdiOperations, LoopsStoppedByTheCapAreRatedOverTheTimeThatPassed) {
  // 50 us a reading: the cap is reached after 500 ms, long enough to be rated as it stands.
  const HPEN darkGrey = CreatePen(PS_SOLID, 1, kVideoDarkGrey);
  StatRecord block{};
  video_test::RunOnTinyDCWithCapClock(
      50000, [&](HDC dc) { RunGdiOperations(dc, MakeGdiTools(tools_, darkGrey), video_test::TestClockTicks, block); });
  DeleteObject(darkGrey);

  EXPECT_EQ(video_test::capReadings, 18 * 10001);
  // 10000 iterations in 0.5 s: 20000 iterations a second, not 10000 over the whole window.
  const int32_t calls[kGdiOperations] = {4, 1000, 1000, 60, 10, 15, 130, 4, 30, 4, 1000, 1000, 400, 15, 8, 4, 4, 400};
  for (int16_t slot = 0; slot < kGdiOperations; ++slot) {
    EXPECT_EQ(rawFigures.gdi[slot].count, 10000) << "slot " << slot;
    EXPECT_EQ(rawFigures.gdi[slot].ms, 500u) << "slot " << slot;
    EXPECT_EQ(rawFigures.gdi[slot].cap, 10000) << "slot " << slot;
    if (slot == kGdiLineTo) continue;
    EXPECT_EQ(block.gdiRates[slot], 20000.0 * calls[slot]) << "slot " << slot;
  }
  EXPECT_DOUBLE_EQ(block.gdiRates[kGdiLineTo], 1200000 * (1200000.0 / 20000000 + 1));
}

}  // namespace
