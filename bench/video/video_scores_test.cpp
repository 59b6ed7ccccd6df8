/*
 * Checks the random generator behind the drawing coordinates, the line rate correction, and the
 * path from seven rates through components and score to the index. The generator keeps its state
 * in the global rand15State, so each test that draws from it sets that state first and does not
 * depend on test order. The component tests start from ReferenceRates and alter some rates, which
 * makes the expected figures simple ratios of weight totals.
 */
#include "bench/video/video_scores.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "bench/video/rand15.h"

namespace {

// From state 1 the next state is 22695478, and 22695478 / 65536 rounds down to 346, the first
// value.
TEST(Rand15, FirstValuesAfterStartAreAlwaysTheSame) {
  rand15State = 1;
  const int16_t expected[] = {346, 130, 10982, 1090, 11656, 7117, 17595, 6415};
  for (int16_t value : expected) EXPECT_EQ(Rand15(), value);
}

TEST(Rand15, StateWrapsModulo32BitsAndValuesStayIn15Bits) {
  rand15State = 0xFFFFFFFFu;
  EXPECT_EQ(Rand15(), 32421);
  // Unsigned arithmetic reduces this product modulo 2^32, so the expected state wraps without a
  // mask.
  EXPECT_EQ(rand15State, 0xFFFFFFFFu * 22695477u + 1u);
  for (int i = 0; i < 1000; ++i) {
    const int16_t v = Rand15();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 32767);
  }
}

// Each expected value is the scaled quotient plus an offset of 4: 3 + 4 = 7, 0 + 4 = 4 and 346 + 4
// = 350.
TEST(Rand15, RandomCoordinateScalesIntoTheDrawingArea) {
  struct Case {
    uint32_t state;  // the state before the call
    int16_t n;
    int16_t expected;
  };
  // 346 x 286 / 32768 = 3; 130 x 250 / 32768 = 0; 32421 x 350 / 32768 = 346.
  const Case cases[] = {{1, 286, 7}, {22695478u, 250, 4}, {0xFFFFFFFFu, 350, 350}};
  for (const Case& c : cases) {
    rand15State = c.state;
    EXPECT_EQ(RandomCoordinate(c.n), c.expected) << "state " << c.state;
  }
  rand15State = 1;
  for (int i = 0; i < 2000; ++i) {
    const int16_t v = RandomCoordinate(350);
    // The smallest draw, 0, gives the bare offset 4; the largest, 32767 x 350 / 32768 = 349, gives
    // 353.
    ASSERT_GE(v, 4);
    ASSERT_LE(v, 353);
  }
}

TEST(VideoLineCorrection, AddsTheMoveToCostOfEachLine) {
  struct Case {
    double raw, moveTo, expected;
  };
  const Case cases[] = {
      {1000, 100000, 1010},
      {2000, 1000, 6000},
      {0, 133500, 0},
      {1000, 0, 1000},  // no MoveTo rate: kept uncorrected instead of dividing by zero
  };
  for (const Case& c : cases) {
    const double corrected = CorrectLineRate(c.raw, c.moveTo);
    EXPECT_TRUE(std::isfinite(corrected));
    EXPECT_DOUBLE_EQ(corrected, c.expected) << c.raw << " / " << c.moveTo;
  }
}

// The rates equal the reference column in ComputeVideoComponents, so every component and the score
// come out at 130. The other fields start at zero.
StatRecord ReferenceRates() {
  StatRecord block{};
  block.textRate = 1410;
  block.lineRate = 2108;
  block.moveToRate = 133500;
  block.rectangleRate = 639;
  block.blitRate = 80;
  block.ellipseRate = 74;
  block.polygonRate = 78;
  return block;
}

TEST(VideoComponents, ComeFromGivenRates) {
  struct Case {
    const char* name;
    void (*change)(StatRecord&);
    double wordProcessing, cad, spreadsheet, paintDraw, score;
    int16_t index;
  };
  // Doubling one rate adds its weight once more to each column: text gives 4874 + 1936 = 6810 for
  // word processing, ellipses 3815 + 1792 = 5607 for CAD and 2381 + 296 = 2677 for paint and draw.
  const Case cases[] = {
      {"reference machine", [](StatRecord&) {}, 130, 130, 130, 130, 130, 130},
      {"text twice as fast", [](StatRecord& b) { b.textRate = 2820; }, 130.0 * 6810 / 4874, 130, 130, 130,
       159.50700509994726, 159},
      {"ellipses twice as fast", [](StatRecord& b) { b.ellipseRate = 148; }, 130, 130.0 * 5607 / 3815, 130,
       130.0 * 2677 / 2381, 136.5852246257827, 136},
      {"nothing measured",
       [](StatRecord& b) {
         b.textRate = b.lineRate = b.moveToRate = b.rectangleRate = b.blitRate = b.ellipseRate = b.polygonRate = 0;
       },
       0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    StatRecord block = ReferenceRates();
    c.change(block);
    ComputeVideoComponents(block);
    EXPECT_NEAR(block.wordProcessingIndex, c.wordProcessing, 1e-9) << c.name;
    EXPECT_NEAR(block.cadIndex, c.cad, 1e-9) << c.name;
    EXPECT_NEAR(block.spreadsheetIndex, c.spreadsheet, 1e-9) << c.name;
    EXPECT_NEAR(block.paintDrawIndex, c.paintDraw, 1e-9) << c.name;
    EXPECT_NEAR(block.videoScore, c.score, 1e-9) << c.name;
    EXPECT_EQ(block.videoIndex, c.index) << c.name;
  }
}

TEST(VideoComponents, AFastMachineSaturatesTheIndexInsteadOfWrapping) {
  StatRecord block = ReferenceRates();
  // Components are linear in the rates, so scaling all seven by 300 scales the score as well: 130
  // x 300 = 39000, above the 16-bit limit of 32767.
  for (double* rate : {&block.textRate, &block.lineRate, &block.moveToRate, &block.rectangleRate, &block.blitRate,
                       &block.ellipseRate, &block.polygonRate}) {
    *rate *= 300;
  }
  ComputeVideoComponents(block);
  EXPECT_NEAR(block.videoScore, 39000, 1e-6);
  EXPECT_EQ(block.videoIndex, INT16_MAX);
}

TEST(VideoIndexFromScore, TruncatesTowardZeroWithin16Bits) {
  struct Case {
    double score;
    int16_t expected;
  };
  // 32766.9 is still below the limit and truncates, while 32767.5 already saturates; -3.7 becomes
  // -3, where rounding down would give -4.
  const Case cases[] = {{129.99, 129},    {130, 130},        {0.5, 0},   {32766.9, 32766},
                        {32767.5, 32767}, {1e12, INT16_MAX}, {-3.7, -3}, {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const Case& c : cases) EXPECT_EQ(VideoIndexFromScore(c.score), c.expected) << c.score;
}

}  // namespace
