#include "bench/results/review_state.h"

int16_t reviewActive = 0;
char loadedStatFile[13] = "";
char reviewName[64] = "";
ObservationList reviewList;
