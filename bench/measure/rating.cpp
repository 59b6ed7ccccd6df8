/*
 * Grades an index into five steps by fixed thresholds, then gives a step's bitmap name or
 * bracketed word.
 */
#include "bench/measure/rating.h"

// Each bound belongs to the lower step: 30 is still Poor and 31 OK, 450 Great and 451 Superb;
// negatives are Poor.
Rating RateIndex(int16_t index) {
  Rating rating = Rating::Poor;
  if (index > 30) {
    rating = Rating::OK;
    if (index > 90) {
      rating = Rating::Good;
      if (index > 210) {
        rating = Rating::Great;
        if (index > 450) rating = Rating::Superb;
      }
    }
  }
  return rating;
}

const char* RatingBitmapName(Rating rating) {
  switch (rating) {
    case Rating::Poor: return "STRPOOR";
    case Rating::OK: return "STROK";
    case Rating::Good: return "STRGOOD";
    case Rating::Great: return "STRGREAT";
    case Rating::Superb: return "STRSUPERB";
  }
  // Reached only by a value outside the enumerators, which falls back to Poor.
  return "STRPOOR";
}

const char* RatingWord(Rating rating) {
  switch (rating) {
    case Rating::Poor: return "(Poor)";
    case Rating::OK: return "(OK)";
    case Rating::Good: return "(Good)";
    case Rating::Great: return "(Great)";
    case Rating::Superb: return "(Superb)";
  }
  return "(Poor)";
}
