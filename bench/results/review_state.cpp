/*
 * Holds the review's state, initially with nothing loaded or shown, and parses typed prices.
 */
#include "bench/results/review_state.h"

int16_t reviewActive = 0;
char loadedStatFile[kLoadedStatFileMaxChars + 1] = "";
char reviewName[kReviewNameMaxChars + 1] = "";
ObservationList reviewList;
int16_t lastShownIndex = -1;

int32_t PriceFromText(const char* text) {
  int32_t price = 0;
  // "1234567" gives 12345, "12x" gives 12, null gives 0.
  for (int16_t i = 0; text && i < 5 && text[i] >= '0' && text[i] <= '9'; ++i) price = price * 10 + (text[i] - '0');
  return price;
}
