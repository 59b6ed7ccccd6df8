/*
 * Checks the index arithmetic against worked values, and the conversion of numbers for display.
 * The score tests build on AtReference, where each index is 130, and then change a single rate, so
 * a shift in the result can be traced to that operation's weights. The display test needs no rates
 * and covers truncation and limits alone.
 */
#include "bench/video/gdi_scores.h"

#include <gtest/gtest.h>

#include <cmath>

#include "bench/video/gdi_results_table.h"

namespace {

// Slots beyond the operations get 0, since some callers pass an uninitialised array.
void AtReference(double (&rates)[kGdiRateSlots]) {
  for (int16_t slot = 0; slot < kGdiRateSlots; ++slot)
    rates[slot] = slot < kGdiOperations ? kGdiReferenceRates[slot] : 0;
}

TEST(GdiScores, RatesAtTheirReferencesScore130Everywhere) {
  double rates[kGdiRateSlots];
  AtReference(rates);
  const GdiIndices i = ComputeGdiIndices(rates);
  // Exact comparison works because the terms are whole numbers far below 2^53: their sum is 130 x
  // 8080 for word processing, and the division gives 130 exactly.
  EXPECT_EQ(i.wordProcessing, 130);
  EXPECT_EQ(i.cad, 130);
  EXPECT_EQ(i.spreadsheet, 130);
  EXPECT_EQ(i.paintDraw, 130);
  EXPECT_EQ(i.overall, 130);
  for (int16_t slot = 0; slot < kGdiOperations; ++slot) EXPECT_EQ(GdiOperationIndex(slot, rates[slot]), 130) << slot;
}

TEST(GdiScores, EachIndexWeighsItsOwnOperations) {
  struct Case {
    GdiSlot slot;
    double factor;  // its rate, in multiples of its reference; the others at reference
    double wordProcessing, cad, spreadsheet, paintDraw;
  };
  // Doubling an operation adds 130 x its weight / the divisor to each index it weighs in.
  const Case cases[] = {
      {kGdiSelectObject, 2, 130.0 * (8080 + 1642) / 8080, 130.0 * (9962 + 6028) / 9962, 130.0 * (9407 + 2840) / 9407,
       130.0 * (8971 + 6317) / 8971},
      {kGdiInvalidateRect, 10, 130, 130, 130, 130},  // measured, weighs in nothing
      {kGdiSetPixel, 0, 130, 130, 130, 130},
      {kGdiLineTo, 2, 130.0 * (8080 + 1641) / 8080, 130.0 * (9962 + 999) / 9962, 130.0 * (9407 + 2128) / 9407,
       130.0 * (8971 + 186) / 8971},
      {kGdiGetCharWidth, 0, 130.0 * (8080 - 589) / 8080, 130, 130, 130},
      {kGdiPie, 3, 130, 130, 130, 130.0 * (8971 + 2 * 72) / 8971},
  };
  for (const Case& c : cases) {
    double rates[kGdiRateSlots];
    AtReference(rates);
    // A factor of 0 takes away the operation's whole share: without GetCharWidth, word processing
    // keeps 130 x 7491 / 8080, about 120.5.
    rates[c.slot] *= c.factor;
    const GdiIndices i = ComputeGdiIndices(rates);
    EXPECT_NEAR(i.wordProcessing, c.wordProcessing, 1e-9) << c.slot;
    EXPECT_NEAR(i.cad, c.cad, 1e-9) << c.slot;
    EXPECT_NEAR(i.spreadsheet, c.spreadsheet, 1e-9) << c.slot;
    EXPECT_NEAR(i.paintDraw, c.paintDraw, 1e-9) << c.slot;
    EXPECT_NEAR(i.overall, (12 * c.wordProcessing + 6 * c.spreadsheet + 2 * c.cad + c.paintDraw) / 21, 1e-9) << c.slot;
  }
}

TEST(GdiScores, SelectObjectAtTwiceItsReferenceRaisesWordProcessingTo156) {
  double rates[kGdiRateSlots];
  AtReference(rates);
  // Twice the reference of 44800, so word processing becomes 130 x (8080 + 1642) / 8080, about
  // 156.42.
  rates[kGdiSelectObject] = 89600;
  const GdiIndices i = ComputeGdiIndices(rates);
  EXPECT_NEAR(i.wordProcessing, 156.4, 0.05);
  EXPECT_GT(i.overall, 130);
}

TEST(GdiScores, StoredIndicesComeFromTheBlocksRatesAndNoRatesGiveZero) {
  StatRecord block{};
  // An all-zero record gives 0 rather than NaN because the divisors come from the weights, not
  // from the rates.
  StoreGdiIndices(block);
  EXPECT_EQ(block.gdiOverallIndex, 0);
  AtReference(block.gdiRates);
  // Twice the reference of 80; BitBlt weighs in all four application indices, so the overall one
  // must rise above 130.
  block.gdiRates[kGdiBitBlt] = 160;
  StoreGdiIndices(block);
  const GdiIndices i = ComputeGdiIndices(block.gdiRates);
  EXPECT_EQ(block.gdiWordProcessingIndex, i.wordProcessing);
  EXPECT_EQ(block.gdiCadIndex, i.cad);
  EXPECT_EQ(block.gdiSpreadsheetIndex, i.spreadsheet);
  EXPECT_EQ(block.gdiPaintDrawIndex, i.paintDraw);
  EXPECT_EQ(block.gdiOverallIndex, i.overall);
  EXPECT_GT(block.gdiOverallIndex, 130);
}

TEST(GdiResultsNumbers, ShownTruncatedAndHeldToTheFieldsReach) {
  struct Case {
    double value;
    int32_t limit, shown;
  };
  // INFINITY and 1e10 must meet the limit before the conversion to int32_t, which could not hold
  // them.
  const Case cases[] = {
      {99.9, kMaxShownIndex, 99},    {1234567.8, kMaxShownRate, 1234567}, {0, kMaxShownRate, 0},
      {12000, kMaxShownIndex, 9999}, {1e10, kMaxShownRate, 999999999},    {NAN, kMaxShownRate, 0},
      {-5, kMaxShownIndex, 0},       {INFINITY, kMaxShownIndex, 9999},
  };
  for (const Case& c : cases) EXPECT_EQ(WholeForDisplay(c.value, c.limit), c.shown) << c.value;
}

}  // namespace
