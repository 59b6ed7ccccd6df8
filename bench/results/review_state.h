// The results review's program-wide state: whether it is showing stored observations in the
// current block (the tests and the drive-table refresh then leave the block alone), the loaded
// file's records and which of them is shown. The save dialog and the compare window read it.
#pragma once

#include <cstdint>

#include "bench/results/stat_file.h"

extern int16_t reviewActive;

// The longest file name the review loads (a DOS 8.3 name) and the longest name list entry.
inline constexpr int16_t kLoadedStatFileMaxChars = 12;
inline constexpr int16_t kReviewNameMaxChars = 63;

struct ReviewState {
  // The loaded file's records; `current` is the one shown, or null.
  ObservationList observations;
  // Empty when the selected file could not be opened.
  char loadedStatFile[kLoadedStatFileMaxChars + 1];
  // The selected name list entry, empty while a placeholder is selected.
  char reviewName[kReviewNameMaxChars + 1];
  // The name list entry last shown, -1 for none.
  int16_t lastShownIndex;
};
extern ReviewState review;

// A typed price: at most its first five characters, leading digits only; none gives 0.
int32_t PriceFromText(const char* text);
