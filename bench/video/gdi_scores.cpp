/*
 * Turns measured GDI rates into scores in which an operation at its reference rate gets 130.
 * ComputeGdiIndices scales each rate, weights it per application, divides by the weight totals and
 * mixes the four means into the overall index; StoreGdiIndices writes the five results into the
 * record the rates came from. GdiOperationIndex scores a single operation against the same
 * references. The reference and weight tables are both indexed by rate slot, so their entries must
 * stay in the same order.
 */
#include "bench/video/gdi_scores.h"

const double kGdiReferenceRates[kGdiOperations] = {80, 44800, 133500, 2108,  850,  1410, 12090, 74, 639,
                                                   78, 80000, 127500, 35400, 1567, 326,  92,    92, 30400};

namespace {

struct ApplicationWeights {
  double wordProcessing, cad, spreadsheet, paintDraw;
};

// By slot; InvalidateRect and SetPixel are measured and shown but weigh in no index.
constexpr ApplicationWeights kWeights[kGdiOperations] = {
    {219, 9, 171, 82},    {1642, 6028, 2840, 6317}, {829, 954, 1470, 0}, {1641, 999, 2128, 186},
    {0, 0, 0, 0},         {1936, 0, 0, 0},          {0, 0, 0, 0},        {0, 1792, 0, 296},
    {249, 61, 332, 1675}, {0, 0, 463, 142},         {975, 0, 0, 0},      {0, 0, 883, 0},
    {0, 17, 862, 70},     {0, 16, 258, 59},         {0, 86, 0, 0},       {0, 0, 0, 72},
    {0, 0, 0, 72},        {589, 0, 0, 0},
};

// Multiplying before dividing keeps whole-number inputs exact: at its reference, BitBlt gives 80 x
// 130 x 219 / 80 = 28470, which is 130 x 219 without rounding.
double Term(double rate, double weight, double reference) { return rate * 130 * weight / reference; }

}  // namespace

double GdiOperationIndex(int16_t slot, double rate) {
  if (slot < 0 || slot >= kGdiOperations) return 0;
  return rate * 130 / kGdiReferenceRates[slot];
}

GdiIndices ComputeGdiIndices(const double (&rates)[kGdiRateSlots]) {
  ApplicationWeights sum{0, 0, 0, 0};
  // The totals are summed from the weights themselves, 8080 for word processing, so a changed
  // weight needs no second constant. Each column needs at least one weight above 0, or the
  // division below has a zero divisor.
  ApplicationWeights divisor{0, 0, 0, 0};
  for (int16_t slot = 0; slot < kGdiOperations; ++slot) {
    const ApplicationWeights& w = kWeights[slot];
    const double reference = kGdiReferenceRates[slot];
    sum.wordProcessing += Term(rates[slot], w.wordProcessing, reference);
    sum.cad += Term(rates[slot], w.cad, reference);
    sum.spreadsheet += Term(rates[slot], w.spreadsheet, reference);
    sum.paintDraw += Term(rates[slot], w.paintDraw, reference);
    divisor.wordProcessing += w.wordProcessing;
    divisor.cad += w.cad;
    divisor.spreadsheet += w.spreadsheet;
    divisor.paintDraw += w.paintDraw;
  }
  GdiIndices indices;
  indices.wordProcessing = sum.wordProcessing / divisor.wordProcessing;
  indices.cad = sum.cad / divisor.cad;
  indices.spreadsheet = sum.spreadsheet / divisor.spreadsheet;
  indices.paintDraw = sum.paintDraw / divisor.paintDraw;
  indices.overall =
      (12 * indices.wordProcessing + 6 * indices.spreadsheet + 2 * indices.cad + 1 * indices.paintDraw) / 21;
  return indices;
}

void StoreGdiIndices(StatRecord& block) {
  const GdiIndices indices = ComputeGdiIndices(block.gdiRates);
  block.gdiWordProcessingIndex = indices.wordProcessing;
  block.gdiCadIndex = indices.cad;
  block.gdiSpreadsheetIndex = indices.spreadsheet;
  block.gdiPaintDrawIndex = indices.paintDraw;
  block.gdiOverallIndex = indices.overall;
}
