// The five-step rating of an index, with the bitmap and the word that show it.
#pragma once

#include <cstdint>

enum class Rating : int16_t { Poor, OK, Good, Great, Superb };

Rating RateIndex(int16_t index);

// "STRPOOR" ... "STRSUPERB", the main window's and the compare chart's bitmaps.
const char* RatingBitmapName(Rating rating);
// "(Poor)" ... "(Superb)", as written in text.
const char* RatingWord(Rating rating);
