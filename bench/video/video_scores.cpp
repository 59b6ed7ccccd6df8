/*
 * Turns drawing rates into four weighted component indices, one blended score and a 16-bit index.
 * ComputeVideoComponents reads the rates from the record and writes its results back there. It
 * does not call CorrectLineRate, so the line rate must be corrected beforehand. The scaling makes
 * the reference rates score 130.
 */
#include "bench/video/video_scores.h"

#include <cmath>

double CorrectLineRate(double rawLineRate, double moveToRate) {
  if (moveToRate <= 0) return rawLineRate;
  return rawLineRate * (rawLineRate / moveToRate + 1);
}

namespace {

struct ComponentWeights {
  double wordProcessing;
  double cad;
  double spreadsheet;
  double paintDraw;
};

// Yields 130 times the weight at the reference rate: a text rate of 1410 adds 130 x 1936 to word
// processing.
double Term(double rate, double weight, double reference) { return rate * 130 * weight / reference; }

}  // namespace

void ComputeVideoComponents(StatRecord& block) {
  struct Row {
    double rate;
    double reference;
    ComponentWeights weights;
  };
  const Row rows[] = {
      {block.textRate, 1410, {1936, 0, 0, 0}},         {block.lineRate, 2108, {1641, 999, 2128, 186}},
      {block.moveToRate, 133500, {829, 954, 1470, 0}}, {block.rectangleRate, 639, {249, 61, 332, 1675}},
      {block.blitRate, 80, {219, 9, 171, 82}},         {block.ellipseRate, 74, {0, 1792, 0, 296}},
      {block.polygonRate, 78, {0, 0, 463, 142}},
  };
  ComponentWeights sum{0, 0, 0, 0};
  for (const Row& row : rows) {
    sum.wordProcessing += Term(row.rate, row.weights.wordProcessing, row.reference);
    sum.cad += Term(row.rate, row.weights.cad, row.reference);
    sum.spreadsheet += Term(row.rate, row.weights.spreadsheet, row.reference);
    sum.paintDraw += Term(row.rate, row.weights.paintDraw, row.reference);
  }
  // Each divisor is its column's weight total, here 1936 + 1641 + 829 + 249 + 219 = 4874, so
  // changing a weight means changing the divisor.
  block.wordProcessingIndex = sum.wordProcessing / 4874;
  block.cadIndex = sum.cad / 3815;
  block.spreadsheetIndex = sum.spreadsheet / 4564;
  block.paintDrawIndex = sum.paintDraw / 2381;

  block.videoScore =
      (12 * block.wordProcessingIndex + 6 * block.spreadsheetIndex + 2 * block.cadIndex + 1 * block.paintDrawIndex) /
      21;
  block.videoIndex = VideoIndexFromScore(block.videoScore);
}

int16_t VideoIndexFromScore(double videoScore) {
  // NaN fails both comparisons below and would reach the cast, where converting it is undefined.
  if (std::isnan(videoScore)) return 0;
  if (videoScore >= INT16_MAX) return INT16_MAX;
  if (videoScore <= INT16_MIN) return INT16_MIN;
  return static_cast<int16_t>(std::trunc(videoScore));
}
