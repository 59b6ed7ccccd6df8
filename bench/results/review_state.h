// The results review's program-wide state: whether it is showing stored observations in the
// current block (while it is, the tests and the drive-table refresh leave the block alone),
// and what other windows ask of it: the file it has open and the observation it shows.
#pragma once

#include <cstdint>

#include "bench/results/stat_file.h"

extern int16_t reviewActive;
// The loaded stat file, at most 12 characters; empty when the chosen file could not be opened.
extern char loadedStatFile[13];
// The system name of the observation shown, at most 63 characters; empty for a placeholder.
extern char reviewName[64];
// The loaded file's observations; `current` is the one shown, or null.
extern ObservationList reviewList;
