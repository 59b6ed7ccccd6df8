#include "bench/video/video_operations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bench/measure/raw_figures.h"
#include "bench/video/rand15.h"
#include "bench/video/video_scores.h"
#include "bench/video/video_test_support.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_layer.h"
#include "platform/kernel/tick_count.h"
#include "platform/machine/clock.h"
#include "platform/pixels/surface.h"

namespace {

class VideoOperations : public video_test::VideoFixture {};

// The first values of Rand15 after start, and where R(n) of the iterations puts the figures.
constexpr int16_t kFirstRand15[30] = {346,   130,   10982, 1090,  11656, 7117,  17595, 6415,  22948, 31126,
                                      9004,  14558, 3571,  22879, 18492, 1360,  5412,  26721, 22463, 25047,
                                      27119, 31441, 7190,  13985, 31214, 27509, 30252, 26571, 14779, 19816};

// Rand15 calls each iteration makes: sprites 3 x 2, circles 4 x 2, polygons 2 x (8 + 6),
// rectangles 10 x 4, texts 15 x 2, lines 6 x 2.
TEST_F(VideoOperations, EachIterationDrawsItsCountOfRandomNumbers) {
  ExpectRand15Draws({
      {"bitmaps", DrawBitmapIteration, 6},
      {"ellipses", DrawEllipseIteration, 8},
      {"polygons", DrawPolygonIteration, 28},
      {"rectangles", DrawRectangleIteration, 40},
      {"text", [](HDC dc, const VideoTools&) { DrawTextIteration(dc, 90); }, 30},
      {"moveto", [](HDC dc, const VideoTools&) { MoveToIteration(dc); }, 0},
      {"lines", DrawLineIteration, 12},
  });
}

TEST_F(VideoOperations, BitmapIterationCopiesThePictureAndMergesTheSpritesAtRand15Places) {
  DrawBitmapIteration(actual_.dc(), tools_);

  const HDC dc = expected_.dc();
  SelectObject(tools_.memoryDC, tools_.largeBitmap);
  BitBlt(dc, 4, 4, 350, 250, tools_.memoryDC, 0, 0, SRCCOPY);
  const struct {
    HBITMAP sprite;
    int16_t x, y;
  } sprites[] = {{tools_.ballBitmap, 7, 4}, {tools_.cubeBitmap, 99, 10}, {tools_.pyramidBitmap, 105, 44}};
  for (const auto& s : sprites) {
    SelectObject(tools_.memoryDC, s.sprite);
    BitBlt(dc, s.x, s.y, 64, 64, tools_.memoryDC, 0, 0, SRCPAINT);
  }
  ExpectSamePicture();
}

TEST_F(VideoOperations, EllipseIterationDrawsFourGrowingCirclesBlueAndYellow) {
  DrawEllipseIteration(actual_.dc(), tools_);

  const HDC dc = expected_.dc();
  const struct {
    HPEN pen;
    HBRUSH brush;
    int16_t x, y, s;
  } circles[] = {{tools_.bluePen, tools_.blueBrush, 7, 4, 50},
                 {tools_.yellowPen, tools_.yellowBrush, 96, 9, 75},
                 {tools_.bluePen, tools_.blueBrush, 92, 36, 100},
                 {tools_.yellowPen, tools_.yellowBrush, 124, 28, 125}};
  for (const auto& c : circles) {
    SelectObject(dc, c.pen);
    SelectObject(dc, c.brush);
    Ellipse(dc, c.x, c.y, static_cast<int16_t>(c.x + c.s), static_cast<int16_t>(c.y + c.s));
  }
  ExpectSamePicture();
}

TEST_F(VideoOperations, PolygonIterationDrawsRedFourAndGreenThreePointPolygonsTwice) {
  DrawPolygonIteration(actual_.dc(), tools_);

  const HDC dc = expected_.dc();
  const POINT red1[] = {{7, 4}, {121, 12}, {128, 58}, {191, 52}};
  const POINT green1[] = {{249, 241}, {100, 115}, {42, 178}};
  const POINT red2[] = {{201, 14}, {61, 207}, {243, 195}, {293, 243}};
  const POINT green2[] = {{80, 110}, {337, 213}, {327, 206}};
  SelectObject(dc, tools_.redPen);
  SelectObject(dc, tools_.redBrush);
  Polygon(dc, red1, 4);
  SelectObject(dc, tools_.greenPen);
  SelectObject(dc, tools_.greenBrush);
  Polygon(dc, green1, 3);
  SelectObject(dc, tools_.redPen);
  SelectObject(dc, tools_.redBrush);
  Polygon(dc, red2, 4);
  SelectObject(dc, tools_.greenPen);
  SelectObject(dc, tools_.greenBrush);
  Polygon(dc, green2, 3);
  ExpectSamePicture();
}

TEST_F(VideoOperations, RectangleIterationDrawsUnsortedCornersInDrawingOrder) {
  DrawRectangleIteration(actual_.dc(), tools_);

  const HDC dc = expected_.dc();
  const RECT boxes[10] = {{7, 4, 121, 12},     {128, 58, 191, 52},  {249, 241, 100, 115}, {42, 178, 201, 14},
                          {61, 207, 243, 195}, {293, 243, 80, 110}, {337, 213, 327, 206}, {161, 155, 235, 153},
                          {196, 184, 43, 105}, {46, 171, 170, 126}};
  for (int i = 0; i < 10; ++i) {
    const bool blue = i % 2 == 0;
    SelectObject(dc, blue ? tools_.bluePen : tools_.yellowPen);
    SelectObject(dc, blue ? tools_.blueBrush : tools_.yellowBrush);
    Rectangle(dc, boxes[i].left, boxes[i].top, boxes[i].right, boxes[i].bottom);
  }
  ExpectSamePicture();
}

TEST_F(VideoOperations, LineIterationDrawsTenRedThenTenGreenLinesFromTheFixedPoints) {
  DrawLineIteration(actual_.dc(), tools_);

  const HDC dc = expected_.dc();
  const POINT starts[10] = {{4, 4},   {4, 253},   {353, 4},   {353, 253}, {179, 4},
                            {4, 129}, {353, 129}, {179, 253}, {179, 129}, {204, 204}};
  const POINT ends[6] = {{7, 4}, {121, 12}, {128, 58}, {191, 52}, {249, 241}, {100, 115}};
  for (int i = 0; i < 6; ++i) {
    SelectObject(dc, i % 2 == 0 ? tools_.redPen : tools_.greenPen);
    for (const POINT& p : starts) {
      MoveTo(dc, p.x, p.y);
      LineTo(dc, ends[i].x, ends[i].y);
    }
  }
  ExpectSamePicture();
  // The last MoveTo of the iteration is the tenth fixed point, and its LineTo moved on.
  EXPECT_EQ(GetCurrentPosition(actual_.dc()), GetCurrentPosition(dc));
}

TEST_F(VideoOperations, TextIterationOutputsClippedTitlesInTheOrderABABB) {
  const uint16_t w = LOWORD(GetTextExtent(actual_.dc(), kVideoTestText, kVideoTestTextLength));
  ASSERT_GT(w, 7);
  DrawTextIteration(actual_.dc(), w);

  const HDC dc = expected_.dc();
  int next = 0;
  const auto value = [&] { return static_cast<int32_t>(kFirstRand15[next++]); };
  for (char kind : std::string("ABABBABABBABABB")) {
    const auto left = static_cast<int16_t>(value() * (350 - w) / 32768 + 4);
    const auto top = static_cast<int16_t>(value() * (kind == 'A' ? 230 : 234) / 32768 + 4);
    const RECT clip = {left, top, static_cast<int16_t>(left + (kind == 'A' ? 120 : 100)),
                       static_cast<int16_t>(top + 16)};
    if (kind == 'A') {
      SetTextJustification(dc, 15, 1);
      ExtTextOut(dc, static_cast<int16_t>(left - w / 7), top, ETO_CLIPPED, &clip, "Kestrune 3.20", 13, nullptr);
      SetTextJustification(dc, 0, 0);
    } else {
      ExtTextOut(dc, left, top, ETO_CLIPPED, &clip, "Kestrune 3.20", 13, nullptr);
    }
  }
  ExpectSamePicture();
}

TEST_F(VideoOperations, MoveToIterationDrawsNothingAndEndsAt200) {
  MoveToIteration(actual_.dc());
  EXPECT_EQ(video_test::PixelsNot(actual_.surface(), video_test::kBlank), 0);
  EXPECT_EQ(GetCurrentPosition(actual_.dc()), MAKELONG(200, 200));
}

// A tick count that moves `stepUs` microseconds at every reading.
uint64_t stepNowUs = 0;
uint64_t stepUs = 0;
DWORD SteppingTicks() {
  const DWORD now = static_cast<DWORD>(stepNowUs / 1000);
  stepNowUs += stepUs;
  return now;
}

TEST(TimedLoop, CountsIterationsEndingWithinTheWindowAndRatesThem) {
  struct Case {
    DWORD start;
    uint64_t stepUs;
    DWORD window;
    int32_t count, drawn;
    DWORD ms;
    int32_t cap;
    double rateOf4;  // four calls an iteration
  };
  constexpr int32_t kLargest = kLargestTimedCap;
  // clang-format off
  const Case cases[] = {
      {0, 1000, 3000, 3000, 3001, 3000, 10000, 4000},
      {0, 1000000, 3000, 3, 4, 3000, 10000, 4},  // 12 / 3
      {0, 3000000, 3000, 1, 2, 3000, 10000, 1},  // ends exactly at the end of the window: counts
      {0, 3001000, 3000, 0, 1, 3000, 10000, 0},  // 1 ms after: does not
      {0, 1000000, 2000, 2, 3, 2000, 10000, 4},
      {0, 10, 2000, 10000, 10000, 100, 10000, 400000},  // capped after 100 ms: long enough
      // Capped after 50 ms: run again with twice the cap, rated over the 100 ms of that run.
      {0, 5, 2000, 20000, 30000, 100, 20000, 800000},
      // 10, 20, 40 and 80 ms are too short; 160 ms are not.
      {0, 1, 2000, 160000, 310000, 160, 160000, 4000000},
      // The fifth run's window runs out first: rated over the window, as the period rates.
      {0, 1, 150, 150995, 300996, 150, 160000, 4026533},
      // The clock stands still: the cap doubled as far as it goes, rated over 1 ms.
      {0, 0, 2000, kLargest, 2 * kLargest - 10000, 1, kLargest, 4000.0 * kLargest},
      {0xFFFFFF00u, 1000, 20000, 10000, 10000, 10000, 10000, 4000},  // capped after 10 s, across the wrap
      {0xFFFFFF00u, 1000, 2000, 2000, 2001, 2000, 10000, 4000},      // the tick count wraps inside the window
  };
  // clang-format on
  for (const Case& c : cases) {
    stepNowUs = static_cast<uint64_t>(c.start) * 1000;
    stepUs = c.stepUs;
    int32_t drawn = 0;
    const TimedLoop loop = RunTimedLoop(SteppingTicks, c.window, [&] { ++drawn; });
    EXPECT_EQ(loop.count, c.count) << c.stepUs << " " << c.window;
    EXPECT_EQ(drawn, c.drawn) << c.stepUs << " " << c.window;
    EXPECT_EQ(loop.ms, c.ms) << c.stepUs << " " << c.window;
    EXPECT_EQ(loop.cap, c.cap) << c.stepUs << " " << c.window;
    EXPECT_EQ(TimedRate(loop, 4), c.rateOf4) << c.stepUs << " " << c.window;
  }
}

TEST(TimedLoop, RatesInThePeriodsIntegerArithmetic) {
  struct Case {
    TimedLoop loop;
    int32_t calls;
    double rate;
  };
  const Case cases[] = {
      {{100, 3000}, 4, 133},  // 400 / 3 truncated
      {{75, 2000}, 15, 562},  // 1125 / 2 truncated
      {{9, 1000}, 1000, 9000},
      {{10000, 37}, 1000, 270270270},     // capped after 37 ms: 10^10 / 37, beyond 32 bits
      {{10000, 1}, 1000, 10000000000.0},  // capped within one tick
      {{10000, 2000}, 60, 300000},        // the cap reached just at the window's end
  };
  for (const Case& c : cases) EXPECT_EQ(TimedRate(c.loop, c.calls), c.rate) << c.loop.count << " " << c.loop.ms;
}

TEST_F(VideoOperations, RunTimesTheSevenOperationsInTheirOrder) {
  // Loop k of the seven counts k iterations, so each rate shows which loop it came from.
  video_test::ScriptLoops(7, 5000, [](int32_t k) { return k; });
  StatRecord block{};
  RunVideoOperations(actual_.dc(), tools_, video_test::ScriptedTicks, block);

  EXPECT_EQ(video_test::scriptedNext, video_test::scriptedTicks.size());
  const DWORD windows[7] = {3000, 2000, 2000, 2000, 2000, 1000, 2000};
  for (int32_t k = 0; k < 7; ++k) {
    EXPECT_EQ(rawFigures.video[k].count, k + 1);
    EXPECT_EQ(rawFigures.video[k].ms, windows[k]);
    EXPECT_EQ(rawFigures.video[k].cap, 10000);
  }
  EXPECT_EQ(block.blitRate, 1);  // 4 / 3 truncated
  EXPECT_EQ(block.ellipseRate, 4);
  EXPECT_EQ(block.polygonRate, 6);
  EXPECT_EQ(block.rectangleRate, 20);
  EXPECT_EQ(block.textRate, 37);  // 75 / 2 truncated
  EXPECT_EQ(block.moveToRate, 6000);
  EXPECT_DOUBLE_EQ(block.lineRate, 210 * (210.0 / 6000 + 1));
  EXPECT_NEAR(block.wordProcessingIndex, 7.142561773232369, 1e-9);
  EXPECT_NEAR(block.cadIndex, 8.340687751956464, 1e-9);
  EXPECT_NEAR(block.spreadsheetIndex, 9.502865581167114, 1e-9);
  EXPECT_NEAR(block.paintDrawIndex, 5.4354131945253945, 1e-9);
  EXPECT_NEAR(block.videoScore, 7.849748736391878, 1e-9);
  EXPECT_EQ(block.videoIndex, 7);

  // Every loop also drew the iteration that ended it: 2 x 6 + 3 x 8 + 4 x 28 + 5 x 40 + 6 x 30 + 8 x 12.
  uint32_t expected = 1;
  for (int32_t i = 0; i < 624; ++i) expected = expected * 22695477u + 1u;
  EXPECT_EQ(rand15State, expected);

  // The window ends on the clean picture.
  SelectObject(tools_.memoryDC, tools_.largeBitmap);
  BitBlt(expected_.dc(), 4, 4, 350, 250, tools_.memoryDC, 0, 0, SRCCOPY);
  const pixels::Surface& a = actual_.surface();
  const pixels::Surface& e = expected_.surface();
  for (int32_t y = 4; y < 254; ++y)
    for (int32_t x = 4; x < 354; ++x) ASSERT_EQ(a.At(x, y), e.At(x, y)) << x << ", " << y;
}

TEST_F(VideoOperations, AMoveToLoopThatCountsNothingLeavesTheLineRateUncorrected) {
  // The MoveTo loop's first iteration ends too late.
  video_test::ScriptLoops(7, 5000, [](int32_t k) { return k == 6 ? 0 : 1; });
  StatRecord block{};
  RunVideoOperations(actual_.dc(), tools_, video_test::ScriptedTicks, block);
  EXPECT_EQ(block.moveToRate, 0);
  EXPECT_EQ(block.lineRate, 30);
  EXPECT_TRUE(std::isfinite(block.videoScore));
}

TEST_F(VideoOperations, LoopsStoppedByTheCapAreRatedOverTheTimeThatPassed) {
  // 50 us a reading: the cap is reached after 500 ms, long enough to be rated as it stands (the
  // shorter runs that go again with a doubled cap are the TimedLoop test's).
  StatRecord block{};
  video_test::RunOnTinyDCWithCapClock(
      50000, [&](HDC dc) { RunVideoOperations(dc, tools_, video_test::TestClockTicks, block); });

  EXPECT_EQ(video_test::capReadings, 7 * 10001);
  EXPECT_EQ(block.blitRate, 80000);  // 10000 x 4 in 0.5 s, not 10000 x 4 / 3
  EXPECT_EQ(block.ellipseRate, 80000);
  EXPECT_EQ(block.polygonRate, 80000);
  EXPECT_EQ(block.rectangleRate, 200000);
  EXPECT_EQ(block.textRate, 300000);
  EXPECT_EQ(block.moveToRate, 20000000);
  EXPECT_DOUBLE_EQ(block.lineRate, 1200000 * (1200000.0 / 20000000 + 1));
  for (const VideoLoopFigures& f : rawFigures.video) {
    EXPECT_EQ(f.count, 10000);
    EXPECT_EQ(f.ms, 500u);
    EXPECT_EQ(f.cap, 10000);
  }
  StatRecord expected = block;
  ComputeVideoComponents(expected);
  EXPECT_EQ(block.videoScore, expected.videoScore);
  EXPECT_EQ(block.videoIndex, INT16_MAX);
}

}  // namespace
