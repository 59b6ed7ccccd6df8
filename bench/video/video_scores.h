// From the seven drawing rates to the four application-mix components and the video index.
#pragma once

#include <cstdint>

#include "bench/results/stat_record.h"

// Each counted line also paid for one MoveTo: L x (L / M + 1). With no MoveTo rate (its loop
// counted nothing) the correction is unknown and the raw rate is kept.
double CorrectLineRate(double rawLineRate, double moveToRate);

// The components and `videoScore` from the block's seven rates (the line rate corrected), and
// `videoIndex` from the score.
void ComputeVideoComponents(StatRecord& block);

// The score truncated toward zero; a score beyond 16 bits saturates instead of wrapping.
int16_t VideoIndexFromScore(double videoScore);
