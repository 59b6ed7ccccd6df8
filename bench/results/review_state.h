// The results review's program-wide state: whether it is showing stored observations in the
// current block (while it is, the tests and the drive-table refresh leave the block alone),
// and what other windows ask of it: the file it has open and the observation it shows.
#pragma once

#include <cstdint>

#include "bench/results/stat_file.h"

extern int16_t reviewActive;

// The longest file name the review loads (a DOS 8.3 name) and the longest name list entry.
inline constexpr int16_t kLoadedStatFileMaxChars = 12;
inline constexpr int16_t kReviewNameMaxChars = 63;

// The loaded stat file, at most 12 characters; empty when the chosen file could not be opened.
extern char loadedStatFile[kLoadedStatFileMaxChars + 1];
// The system name of the observation shown, at most 63 characters; empty for a placeholder.
extern char reviewName[kReviewNameMaxChars + 1];
// The loaded file's observations; `current` is the one shown, or null.
extern ObservationList reviewList;
// The name list entry last shown, -1 for none.
extern int16_t lastShownIndex;

// A typed price: at most its first five characters, leading digits only; none gives 0.
int32_t PriceFromText(const char* text);
